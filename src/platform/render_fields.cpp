// What content files may set on the drawing, light, sound and animation
// components, and how their content names (meshes, pictures, sounds) turn
// into loaded things.
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/blur_effect.h"
#include "platform/camera.h"
#include "platform/light.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_system.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/trail_renderer.h"

#include <filesystem>
#include <map>

namespace vk {

// ---------------------------------------------------------------- loading by name

namespace {

// Loaded once per run and shared, like the templates.
template <class T>
std::map<std::string, std::shared_ptr<T>, std::less<>>& Cache() {
  // Each T gets a map of its own, since a static inside a function template exists once per
  // instantiation. std::less<> lets find take a string_view without building a std::string first.
  // The map holds a strong reference, so a loaded thing stays alive until the program ends even
  // when no one else uses it.
  static std::map<std::string, std::shared_ptr<T>, std::less<>> cache;
  return cache;
}

}  // namespace

// Returns the shared mesh for a primitive or model name, or null when neither can be had. The
// outcome is cached either way, so a bad name warns once and later calls return null without
// touching the disk; a file added or mended during the run is not picked up.
std::shared_ptr<const Mesh> LoadMeshResource(std::string_view name) {
  PrimitiveType type{};
  // Primitive names are tried first, so an .obj file with the same name as a primitive is never
  // reached.
  if (ParsePrimitiveType(name, &type)) return PrimitiveMesh(type);
  auto& cache = Cache<const Mesh>();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<const Mesh> mesh;
  const auto file = Resources::Resolve(name, ".obj");
  std::error_code ec;
  // The error_code overload reports trouble by returning false instead of throwing, so an
  // unreadable path ends in the same warning as a missing file.
  if (file && std::filesystem::exists(*file, ec)) {
    auto m = std::make_shared<Mesh>();
    std::string error;
    // The mesh is handed on only after a full load; on failure the partly filled one is dropped
    // and null goes into the cache.
    if (LoadObjMesh(*file, m.get(), &error)) mesh = std::move(m);
    else LogWarning("Cannot load the model {}: {}", name, error);
  } else {
    LogWarning("No model or primitive named '{}'", name);
  }
  cache.emplace(std::string(name), mesh);
  return mesh;
}

// Brings mainTexture in line with the name in texture. An empty name leaves mainTexture as it is,
// while a name that cannot be loaded sets it to null, replacing any earlier picture.
void Material::ResolveTexture() {
  if (texture.empty() || (mainTexture && mainTexture->name == texture)) return;
  auto& cache = Cache<Texture>();
  if (auto it = cache.find(texture); it != cache.end()) {
    mainTexture = it->second;
    return;
  }
  std::shared_ptr<Texture> pic;
  if (const auto file = Resources::Resolve(texture, ".png")) {
    auto t = std::make_shared<Texture>();
    std::string error;
    if (Texture::Load(*file, t.get(), &error)) {
      // The early return at the top compares this name with the material's, so it must be the
      // exact string asked for. Without it every call would go on to the cache lookup.
      t->name = texture;
      pic = std::move(t);
    } else {
      LogWarning("Cannot load the picture {}: {}", texture, error);
    }
  }
  // A null is stored too: the next call for this name finds it and neither reads the disk nor
  // warns again.
  cache.emplace(texture, pic);
  mainTexture = pic;
}

// Returns the shared clip for a bare sound name, or null when the name is refused, not found or
// fails to load. Callers with the same name get the same clip object, so a change made through one
// pointer shows for all of them.
std::shared_ptr<AudioClip> SoundClip(std::string_view name) {
  auto& cache = Cache<AudioClip>();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  // A sound is named by its bare file name in assets/Sounds: a name that
  // could lead elsewhere on the disk is refused, like any resource path.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name.find("..") != std::string_view::npos) {
    // The test looks for two dots anywhere, so a name like "shot..old" is refused as well, though
    // it holds no slash.
    LogWarning("refused sound name \"{}\": a sound is a bare name in Sounds/", name);
    // Remembering the refusal keeps a sound asked for on every shot from filling the log: the
    // lookup above answers the second request.
    cache.emplace(std::string(name), nullptr);
    return nullptr;
  }
  // The file is found like every resource, so a link under Sounds/ that
  // leads out of the assets is refused; the path checked is the one opened.
  const auto file = Resources::Resolve("Sounds/" + std::string(name), ".wav");
  if (!file) {
    cache.emplace(std::string(name), nullptr);
    return nullptr;
  }
  std::string error;
  auto clip = LoadSoundFile(*file, name, &error);
  if (!clip) LogWarning("Cannot load the sound: {}", error);
  // A failed load arrives here with a null clip and is cached like a good one.
  cache.emplace(std::string(name), clip);
  return clip;
}

// Empty on purpose: the call from registry.cpp is what matters. It ties this object file into the
// program, and with it the static registrations below, which run before main and fill the
// component table.
void KeepRenderTypes() {}

}  // namespace vk

// ---------------------------------------------------------------- fields

VK_ENUM(vk::BlendMode, Opaque, Transparent, Additive);
VK_ENUM(vk::LineRenderer::Alignment, View, TransformZ);
VK_ENUM(vk::LineRenderer::TextureMode, Stretch, Tile);
VK_ENUM(vk::ParticleSystem::Shape, Point, Sphere, Cone);
VK_ENUM(vk::ParticleSystem::Space, Local, World);
VK_ENUM(vk::ParticleSystem::RenderMode, Billboard, Horizontal);

// The quoted names are what content files write and the members are where the values land, so a
// member can be renamed freely but a changed string breaks existing content. Content sets only the
// picture's name here; ResolveTexture turns it into mainTexture.
VK_FIELDS(vk::Material, f) {
  f.Add("name", &vk::Material::name);
  f.Color("color", &vk::Material::color);
  f.Color("tintColor", &vk::Material::tintColor);
  f.Add("texture", &vk::Material::texture);
  f.Add("textureOffset", &vk::Material::mainTextureOffset);
  f.Add("textureScale", &vk::Material::mainTextureScale);
  f.Add("blend", &vk::Material::blend);
  f.Add("lit", &vk::Material::lit);
  f.Add("overlay", &vk::Material::overlay);
}

// Declares fields only, without a component registration. The renderers below take these in
// through Base, so a field added here reaches each of them.
VK_FIELDS(vk::Renderer, f) {
  f.Add("materials", &vk::Renderer::sharedMaterials);
  f.Add("castShadows", &vk::Renderer::castShadows);
  f.Add("outline", &vk::Renderer::outline);
}

VK_REGISTER_COMPONENT(vk::MeshRenderer, f) {
  f.template Base<vk::Renderer>();
  // Content gives the mesh by name, so the string "mesh" is bound to meshName and not to a loaded
  // mesh.
  f.Add("mesh", &vk::MeshRenderer::meshName);
}

VK_REGISTER_COMPONENT(vk::LineRenderer, f) {
  f.template Base<vk::Renderer>();
  f.Add("useWorldSpace", &vk::LineRenderer::useWorldSpace);
  f.Add("startWidth", &vk::LineRenderer::startWidth);
  f.Add("endWidth", &vk::LineRenderer::endWidth);
  f.Color("startColor", &vk::LineRenderer::startColor);
  f.Color("endColor", &vk::LineRenderer::endColor);
  f.Add("alignment", &vk::LineRenderer::alignment);
  f.Add("textureMode", &vk::LineRenderer::textureMode);
  f.Add("positions", &vk::LineRenderer::positions);
}

VK_REGISTER_COMPONENT(vk::TrailRenderer, f) {
  f.template Base<vk::Renderer>();
  f.Add("time", &vk::TrailRenderer::time);
  f.Add("minVertexDistance", &vk::TrailRenderer::minVertexDistance);
  f.Add("startWidth", &vk::TrailRenderer::startWidth);
  f.Add("endWidth", &vk::TrailRenderer::endWidth);
  f.Color("startColor", &vk::TrailRenderer::startColor);
  f.Color("endColor", &vk::TrailRenderer::endColor);
}

VK_REGISTER_COMPONENT(vk::ParticleSystem, f) {
  using P = vk::ParticleSystem;
  f.template Base<vk::Renderer>();
  f.Add("duration", &P::duration);
  f.Add("looping", &P::looping);
  f.Add("playOnAwake", &P::playOnAwake);
  f.Add("startLifetime", &P::startLifetime);
  f.Add("startSpeed", &P::startSpeed);
  f.Add("startSize", &P::startSize);
  f.Add("startRotation", &P::startRotation);
  f.Color("startColor", &P::startColor);
  f.Add("startSpread", &P::startSpread);
  f.Add("gravityModifier", &P::gravityModifier);
  f.Add("maxParticles", &P::maxParticles);
  f.Add("simulationSpace", &P::simulationSpace);
  f.Add("rateOverTime", &P::rateOverTime);
  f.Add("shape", &P::shape);
  f.Add("shapeRadius", &P::shapeRadius);
  f.Add("shapeAngle", &P::shapeAngle);
  f.Add("shapePosition", &P::shapePosition);
  f.Add("endSizeMultiplier", &P::endSizeMultiplier);
  f.Color("endColorMultiplier", &P::endColorMultiplier);
  f.Add("renderMode", &P::renderMode);
}

VK_REGISTER_COMPONENT(vk::Camera, f) {
  f.Add("fieldOfView", &vk::Camera::fieldOfView);
  f.Add("nearClipPlane", &vk::Camera::nearClipPlane);
  f.Add("farClipPlane", &vk::Camera::farClipPlane);
  f.Color("backgroundColor", &vk::Camera::backgroundColor);
}

VK_REGISTER_COMPONENT(vk::Light, f) {
  f.Color("color", &vk::Light::color);
  f.Add("intensity", &vk::Light::intensity);
  f.Color("ambientColor", &vk::Light::ambientColor);
  f.Color("ambientGroundColor", &vk::Light::ambientGroundColor);
  f.Add("shadowStrength", &vk::Light::shadowStrength);
  f.Add("fog", &vk::Light::fog);
  f.Color("fogColor", &vk::Light::fogColor);
  f.Add("fogStartDistance", &vk::Light::fogStartDistance);
  f.Add("fogEndDistance", &vk::Light::fogEndDistance);
}

VK_REGISTER_COMPONENT(vk::BlurEffect, f) { f.Add("blurSize", &vk::BlurEffect::blurSize); }

VK_REGISTER_COMPONENT(vk::AudioSource, f) {
  f.Add("clip", &vk::AudioSource::clipName);
  f.Add("volume", &vk::AudioSource::volume);
  f.Add("loop", &vk::AudioSource::loop);
  f.Add("playOnAwake", &vk::AudioSource::playOnAwake);
  f.Add("ignoreListenerVolume", &vk::AudioSource::ignoreListenerVolume);
  f.Add("ringOut", &vk::AudioSource::ringOut);
}

VK_ENUM(vk::ClipRecipe::Kind, Bob, Recoil, SpinUp, Rise, Sink, TipOver, Roll, Slide, Walk, Shake, Pop, Shrink, Fall);

// When a template is copied, RemapValue walks only the fields declared for a record. A reference
// to an object or component added to a record like this one must be declared too, or the copy
// keeps pointing into the template.
VK_FIELDS(vk::ClipRecipe, f) {
  f.Add("placeholder", &vk::ClipRecipe::placeholder);
  f.Add("kind", &vk::ClipRecipe::kind);
  f.Add("part", &vk::ClipRecipe::part);
  f.Add("parts", &vk::ClipRecipe::parts);
  f.Add("amount", &vk::ClipRecipe::amount);
  f.Add("duration", &vk::ClipRecipe::duration);
}

VK_REGISTER_COMPONENT(vk::Animator, f) {
  f.Add("speed", &vk::Animator::speed);
  f.Add("clips", &vk::Animator::clips);
}
