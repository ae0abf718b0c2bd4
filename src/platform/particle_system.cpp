/*
 * Simulates and draws a CPU particle effect. Each simulation step ages and moves the live
 * particles first and emits afterwards, so a new particle stays where it was born until the next
 * step. Timed emission and manual bursts share one spawn routine, which enforces the particle cap.
 * Drawing only reads the particle list and turns each entry into one quad inside a single run.
 */
#include "platform/particle_system.h"

#include "platform/line_renderer.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/transform.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace vk {
namespace {

const Texture* SoftDotTexture() {
  static const Texture kDot = Texture::SoftDot(32);
  return &kDot;
}

}  // namespace

void ParticleSystem::Play() {
  // Calling this while already playing leaves the cycle running; only a stopped effect starts its
  // time again.
  if (!playing_) cycleTime_ = 0.0f;
  playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  // Drops the owed fraction of a particle, so the next Play does not emit early.
  emitDebt_ = 0.0f;
  if (clear) particles_.clear();
}

// An effect that plays on awake plays from the start every time it is
// switched on: a pooled blast or flash is switched off and on again for
// each use, and each use must show the whole effect afresh.
void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (!initialised_) {
    initialised_ = true;
    // A negative cap would become a huge size once cast to unsigned, hence the floor at zero.
    particles_.reserve(std::size_t(std::max(0, maxParticles)));
  }
  if (playOnAwake) {
    // Stop must come first, because Play resets the cycle time only when the effect is not
    // playing.
    Stop(true);
    Play();
  }
}

void ParticleSystem::Emit(int count) {
  const glm::mat4 world = transform().localToWorldMatrix();
  for (int i = 0; i < count; ++i) EmitOne(world);
}

void ParticleSystem::EmitOne(const glm::mat4& world) {
  if (int(particles_.size()) >= maxParticles) return;
  Rng& rng = Random::Visual();
  auto spread = [&](float v) { return startSpread > 0.0f ? v * (1.0f + rng.Range(-startSpread, startSpread)) : v; };
  // Direction and offset in the emitter's own frame; cones open around +y.
  glm::vec3 dir(0, 1, 0), offset(0.0f);
  switch (shape) {
    case Shape::Point: break;
    case Shape::Sphere: {
      // A uniform height with a uniform angle gives directions spread evenly over the sphere,
      // without crowding at the poles.
      const float z = rng.Range(-1.0f, 1.0f), a = rng.Range(0.0f, glm::two_pi<float>());
      const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
      dir = {r * std::cos(a), z, r * std::sin(a)};
      offset = dir * shapeRadius * rng.Value();
      break;
    }
    case Shape::Cone: {
      const float a = rng.Range(0.0f, glm::two_pi<float>());
      // The square root keeps particles from bunching around the axis: a draw of 0.25 gives half
      // the full angle, 12.5 of 25 degrees.
      const float tilt = glm::radians(shapeAngle) * std::sqrt(rng.Value());
      dir = {std::sin(tilt) * std::cos(a), std::cos(tilt), std::sin(tilt) * std::sin(a)};
      const float r = shapeRadius * std::sqrt(rng.Value());
      // Reuses the angle of the direction, so particles lean away from the axis they start beside.
      offset = {r * std::cos(a), 0.0f, r * std::sin(a)};
      break;
    }
  }
  offset += shapePosition;
  Particle p;
  // The floor keeps the division by lifetime in Collect away from zero.
  p.lifetime = std::max(1e-3f, spread(startLifetime));
  p.size = spread(startSize);
  p.rotation = startRotation;
  p.color = startColor;
  const float speed = spread(startSpeed);
  if (simulationSpace == Space::World) {
    p.position = glm::vec3(world * glm::vec4(offset, 1.0f));
    // With w = 0 the emitter's translation is left out, and normalizing removes its scale, so
    // speed stays in world units.
    const glm::vec3 d = glm::vec3(world * glm::vec4(dir, 0.0f));
    p.velocity = (glm::length(d) > 0.0f ? glm::normalize(d) : dir) * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) return;
  const glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and the index stays put, so that one is stepped too; list
      // order is not kept.
      particles_[i] = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!playing_) return;
  cycleTime_ += dt;
  if (!looping && cycleTime_ >= duration) {
    playing_ = false;
    return;
  }
  // Carries fractions between steps: at rate 10, a step of 0.25 s owes 2.5, emits two and keeps
  // 0.5. Particles refused at the cap are still paid off, not saved up.
  emitDebt_ += rateOverTime * dt;
  if (emitDebt_ >= 1.0f) {
    const glm::mat4 world = transform().localToWorldMatrix();
    while (emitDebt_ >= 1.0f) {
      EmitOne(world);
      emitDebt_ -= 1.0f;
    }
  }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Collect(DrawList& list, float alpha) {
  if (particles_.empty()) return;
  const Material* mat = sharedMaterial();
  const Material& m = mat ? *mat : DefaultEffectMaterial();
  SurfaceState surface = m.Surface();
  if (!surface.texture) surface.texture = SoftDotTexture();
  const glm::mat4 world = DrawMatrix(alpha);
  const glm::vec3 eye(list.settings.camera.cameraToWorld[3]);
  const glm::vec3 camRight = glm::normalize(glm::vec3(list.settings.camera.cameraToWorld[0]));
  const glm::vec3 camUp = glm::normalize(glm::vec3(list.settings.camera.cameraToWorld[1]));
  list.OpenRun(surface, m.UvTransform(), glm::distance(glm::vec3(world[3]), eye));
  const glm::vec4 tint = m.DrawColor();
  for (const Particle& p : particles_) {
    // Stays below 1, since Simulate removes particles that reach their lifetime.
    const float t = p.age / p.lifetime;
    const float half = 0.5f * p.size * glm::mix(1.0f, endSizeMultiplier, t);
    const glm::vec4 c = p.color * glm::mix(glm::vec4(1.0f), endColorMultiplier, t) * tint;
    const std::uint32_t packed = PackColor(c);
    const glm::vec3 at = simulationSpace == Space::World ? p.position : glm::vec3(world * glm::vec4(p.position, 1.0f));
    glm::vec3 right, up;
    const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
    if (renderMode == RenderMode::Horizontal) {
      // Flat on the ground; the quad's "up" is the heading: +z turned by the rotation about +y.
      up = glm::vec3(sn, 0.0f, cs);
      // At rotation 0 up is +z and right is +x; a quarter turn makes them +x and -z.
      right = glm::vec3(cs, 0.0f, -sn);
    } else {
      right = camRight * cs + camUp * sn;
      up = camUp * cs - camRight * sn;
    }
    right *= half;
    up *= half;
    list.Quad({at - right - up, {0, 0}, packed}, {at + right - up, {1, 0}, packed}, {at + right + up, {1, 1}, packed},
              {at - right + up, {0, 1}, packed});
  }
  list.CloseRun();
}

}  // namespace vk
