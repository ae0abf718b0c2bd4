/*
 * Turns a list of points into a strip of quads in the draw list. Collect brings the points into
 * world space and hands them to AddRibbon, which measures their length, opens a run, adds a quad
 * per segment and closes the run. Fewer than two points, or a total length of zero, returns before
 * the run is opened, which also keeps the later division by the length valid.
 */
#include "platform/line_renderer.h"

#include "platform/transform.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace vk {

const Material& DefaultEffectMaterial() {
  static const Material kMaterial = [] {
    Material m("Effect");
    m.lit = false;
    m.blend = BlendMode::Transparent;
    return m;
  }();
  return kMaterial;
}

void AddRibbon(DrawList& list, const std::vector<glm::vec3>& points, glm::vec2 widths, glm::vec4 startColor,
               glm::vec4 endColor, const Material* material, bool faceCamera, glm::vec3 planeNormal, bool tile) {
  if (points.size() < 2) return;
  const Material& m = material ? *material : DefaultEffectMaterial();
  float total = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) total += glm::distance(points[i - 1], points[i]);
  if (total <= 0.0f) return;
  const glm::vec3 eye(list.settings.camera.cameraToWorld[3]);
  const glm::vec4 tint = m.DrawColor();
  glm::vec3 mid(0.0f);
  for (const glm::vec3& p : points) mid += p;
  mid /= float(points.size());
  list.OpenRun(m.Surface(), m.UvTransform(), glm::distance(mid, eye));

  DynamicVertex prevA, prevB;
  float run = 0.0f;
  glm::vec3 lastSide(0.0f, 0.0f, 1.0f);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) run += glm::distance(points[i - 1], points[i]);
    // The tangent spans both neighbours, so the two quads at a bend share one edge; an end point
    // uses its single neighbour. Coinciding neighbours give no direction, hence the X axis
    // fallback.
    const glm::vec3 ahead = points[std::min(i + 1, points.size() - 1)];
    const glm::vec3 behind = points[i > 0 ? i - 1 : 0];
    glm::vec3 tangent = ahead - behind;
    if (glm::length(tangent) < 1e-6f) tangent = glm::vec3(1, 0, 0);
    tangent = glm::normalize(tangent);
    const glm::vec3 facing = faceCamera ? eye - points[i] : planeNormal;
    glm::vec3 side = glm::cross(tangent, facing);
    // A tangent parallel to `facing` has no usable cross product; repeating the last side avoids
    // normalising a zero vector.
    side = glm::length(side) > 1e-6f ? glm::normalize(side) : lastSide;
    lastSide = side;
    const float t = run / total;
    // Half the width goes to each side: with widths 0.2 and 0.4, t = 0.5 gives 0.15.
    const float w = glm::mix(widths.x, widths.y, t) * 0.5f;
    const std::uint32_t c = PackColor(glm::mix(startColor, endColor, t) * tint);
    const float u = tile ? run : t;
    const DynamicVertex a{points[i] + side * w, {u, 0.0f}, c};
    const DynamicVertex b{points[i] - side * w, {u, 1.0f}, c};
    if (i > 0) list.Quad(prevA, a, b, prevB);
    prevA = a;
    prevB = b;
  }
  list.CloseRun();
}

void LineRenderer::Collect(DrawList& list, float alpha) {
  if (positions.size() < 2) return;
  std::vector<glm::vec3>& world = world_;
  world.clear();
  const glm::mat4 m = DrawMatrix(alpha);
  for (const glm::vec3& p : positions) world.push_back(useWorldSpace ? p : glm::vec3(m * glm::vec4(p, 1.0f)));
  // The tiny z keeps a Z axis scaled to zero from being normalised as a zero vector.
  const glm::vec3 normal = glm::normalize(glm::vec3(m[2]) + glm::vec3(0.0f, 0.0f, 1e-9f));
  AddRibbon(list, world, {startWidth, endWidth}, startColor, endColor, sharedMaterial(),
            alignment == Alignment::View, normal, textureMode == TextureMode::Tile);
}

}  // namespace vk
