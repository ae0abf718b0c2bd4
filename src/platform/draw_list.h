// What one frame draws, gathered by the scene's renderers and handed to the
// back end: instanced meshes, camera-facing geometry (lines, particles,
// trails) and the frame's camera, light and screen effect. Plain data, so it
// is built and checked without a window; its arrays are kept between frames
// so a steady scene gathers without allocating.
#pragma once

#include "platform/mesh.h"
#include "platform/projection.h"
#include "platform/render_quality.h"
#include "platform/texture.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace vk {

enum class BlendMode : std::uint8_t {
  Opaque,       // writes depth, no blending
  Transparent,  // alpha blending, drawn after opaque things, back to front
  Additive,     // glows: adds its colour times alpha
};

// How a surface is drawn; draws sharing it (and a mesh) go out together.
struct SurfaceState {
  const Texture* texture = nullptr;  // nullptr: plain white
  BlendMode blend = BlendMode::Opaque;
  bool lit = true;       // sun, ambient and fog; unlit surfaces show their colour as is
  bool overlay = false;  // drawn over everything (no depth test), after the rest

  friend bool operator==(const SurfaceState&, const SurfaceState&) = default;
};

// A line drawn around a solid draw's edges, so a small unit stands out
// from the ground: dark for every unit, bright for the one the player has
// selected.
enum class Outline : std::uint8_t { None, Dark, Selected };

struct MeshDraw {
  const Mesh* mesh = nullptr;
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};  // colour times tint as content writes it (0..1), alpha in w
  glm::vec4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};  // texture scale (xy) and offset (zw)
  SurfaceState surface;
  bool castShadows = true;  // opaque draws only: it darkens what lies behind it from the sun
  Outline outline = Outline::None;  // opaque draws only
};

struct DynamicVertex {
  glm::vec3 position{0.0f};
  glm::vec2 uv{0.0f};
  std::uint32_t color = 0xffffffffu;  // RGBA8, r in the lowest byte
};

// A run of triangles in the frame's dynamic vertex array (three vertices each).
struct DynamicRun {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  glm::vec4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};
  SurfaceState surface;
  float sortDepth = 0.0f;  // distance from the camera, for back-to-front order
};

struct LightSettings {
  glm::vec3 sunDirection{-0.35f, -0.8f, 0.45f};  // the way the light travels
  glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
  float sunIntensity = 1.0f;
  glm::vec3 ambient{0.42f, 0.45f, 0.5f};        // from the sky: what faces pointing up get
  glm::vec3 ambientGround{0.24f, 0.23f, 0.2f};  // from the ground: what faces pointing down get
  float shadowStrength = 0.8f;                  // the share of the sun a shadow takes away (0..1)
  bool fog = true;
  glm::vec3 fogColor{0.62f, 0.72f, 0.82f};
  float fogStart = 40.0f;  // world units from the camera
  float fogEnd = 140.0f;
};

struct FrameSettings {
  CameraView camera;
  bool hasCamera = false;
  glm::vec4 clearColor{0.62f, 0.72f, 0.82f, 1.0f};
  LightSettings light;
  float blurSize = 0.0f;  // 0 is sharp; 1 a soft blur; 2 a strong one
  ShadowQuality shadowQuality = ShadowQuality::High;  // sun shadows and the sky-and-ground ambient
};

class DrawList {
 public:
  FrameSettings settings;
  std::vector<MeshDraw> meshes;
  std::vector<DynamicVertex> vertices;
  std::vector<DynamicRun> runs;
  // Flat shapes over the finished picture (figures, later the interface):
  // pixels from the bottom-left, blended, never blurred.
  std::vector<DynamicVertex> screenVertices;

  void Clear() {
    meshes.clear();
    vertices.clear();
    runs.clear();
    screenVertices.clear();
  }

  void ScreenQuad(const DynamicVertex& a, const DynamicVertex& b, const DynamicVertex& c, const DynamicVertex& d) {
    screenVertices.insert(screenVertices.end(), {a, b, c, a, c, d});
  }

  void AddMesh(const Mesh* mesh, const glm::mat4& model, glm::vec4 color, const SurfaceState& surface,
               glm::vec4 uvTransform = {1.0f, 1.0f, 0.0f, 0.0f}, bool castShadows = true,
               Outline outline = Outline::None) {
    if (!mesh || mesh->indices.empty()) return;
    meshes.push_back({mesh, model, color, uvTransform, surface, castShadows, outline});
  }

  // Opens a run of triangles; push vertices, then CloseRun.
  void OpenRun(const SurfaceState& surface, glm::vec4 uvTransform, float sortDepth) {
    runs.push_back({std::uint32_t(vertices.size()), 0, uvTransform, surface, sortDepth});
  }
  void CloseRun() {
    DynamicRun& r = runs.back();
    r.count = std::uint32_t(vertices.size()) - r.first;
    if (r.count == 0) runs.pop_back();
  }
  void Triangle(const DynamicVertex& a, const DynamicVertex& b, const DynamicVertex& c) {
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
  }
  void Quad(const DynamicVertex& a, const DynamicVertex& b, const DynamicVertex& c, const DynamicVertex& d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
};

// RGBA8 packing of a 0..1 colour for dynamic vertices.
[[nodiscard]] inline std::uint32_t PackColor(glm::vec4 c) {
  auto b = [](float v) { return std::uint32_t(v <= 0.0f ? 0.0f : v >= 1.0f ? 255.0f : v * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

}  // namespace vk
