// A ribbon left behind a moving object (smoke behind a rocket): the object's
// recent positions, each kept for `time` seconds, narrowing and fading from
// the object back to the oldest point.
#pragma once

#include "platform/renderer.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace vk {

class TrailRenderer : public Renderer {
  VK_COMPONENT(TrailRenderer)

  float time = 0.5f;               // seconds a point stays
  float minVertexDistance = 0.1f;  // world units between recorded points
  float startWidth = 0.2f;         // at the object
  float endWidth = 0.0f;           // at the oldest point
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};

  // Forgets the trail (a pooled rocket fired again starts a fresh one).
  void Clear() { points_.clear(); }
  [[nodiscard]] int positionCount() const { return int(points_.size()); }

  // Records the object's position at game time `now` and drops old points.
  void Record(glm::vec3 position, float now);

  void OnEnable() override;
  void LateUpdate() override;
  void Collect(DrawList& list, float alpha) override;

 private:
  struct Point {
    glm::vec3 position;
    float born;
  };
  std::vector<Point> points_;       // oldest first
  std::vector<glm::vec3> scratch_;  // newest first, for drawing
  float now_ = 0.0f;
};

}  // namespace vk
