// A line through a list of points drawn as a flat ribbon: beams, path lines,
// arcs. Points are in world space or in the object's own space; width and
// colour run from the start to the end of the line. The ribbon faces the
// camera, or lies across its object's forward axis (lines flat on the ground
// lie on an object turned to face up).
#pragma once

#include "platform/renderer.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace vk {

class LineRenderer : public Renderer {
  VK_COMPONENT(LineRenderer)

  enum class Alignment { View, TransformZ };
  enum class TextureMode { Stretch, Tile };  // once along the line, or once per world unit

  bool useWorldSpace = true;
  float startWidth = 0.1f;  // world units
  float endWidth = 0.1f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  Alignment alignment = Alignment::View;
  TextureMode textureMode = TextureMode::Stretch;
  std::vector<glm::vec3> positions;

  [[nodiscard]] int positionCount() const { return int(positions.size()); }
  void SetPositionCount(int n) { positions.resize(n > 0 ? std::size_t(n) : 0, glm::vec3(0.0f)); }
  void SetPosition(int index, glm::vec3 p) {
    if (index >= 0 && std::size_t(index) < positions.size()) positions[std::size_t(index)] = p;
  }
  [[nodiscard]] glm::vec3 GetPosition(int index) const {
    return index >= 0 && std::size_t(index) < positions.size() ? positions[std::size_t(index)] : glm::vec3(0.0f);
  }
  void SetPositions(const std::vector<glm::vec3>& points) { positions = points; }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(glm::vec4 start, glm::vec4 end) {
    startColor = start;
    endColor = end;
  }

  void Collect(DrawList& list, float alpha) override;

 private:
  std::vector<glm::vec3> world_;  // the points in world space, kept to avoid allocating
};

// Adds a ribbon through world points (shared by lines and trails): width and
// colour run from the start values to the end values along its length; it
// faces the camera, or lies across `planeNormal`.
void AddRibbon(DrawList& list, const std::vector<glm::vec3>& points, glm::vec2 widths, glm::vec4 startColor,
               glm::vec4 endColor, const Material* material, bool faceCamera, glm::vec3 planeNormal, bool tile);

// The look lines and particles get when they have no material: unlit,
// blended, white.
[[nodiscard]] const Material& DefaultEffectMaterial();

}  // namespace vk
