/*
 * Samples the object's position in each late update, drops samples that have outlived their time,
 * and on drawing joins the rest into one ribbon that starts at the object.
 */
#include "platform/trail_renderer.h"

#include "platform/line_renderer.h"
#include "platform/time.h"
#include "platform/transform.h"

#include <glm/geometric.hpp>

namespace vk {

void TrailRenderer::OnEnable() {
  Clear();
  Renderer::OnEnable();
}

void TrailRenderer::Record(glm::vec3 position, float now) {
  now_ = now;
  // Points are appended in time order, so the expired ones form a prefix that one erase removes.
  std::size_t old = 0;
  while (old < points_.size() && now - points_[old].born > time) ++old;
  if (old) points_.erase(points_.begin(), points_.begin() + std::ptrdiff_t(old));
  if (points_.empty() || glm::distance(points_.back().position, position) >= minVertexDistance)
    points_.push_back({position, now});
}

void TrailRenderer::LateUpdate() { Record(transform().position(), Time::time()); }

void TrailRenderer::Collect(DrawList& list, float alpha) {
  if (points_.empty()) return;
  // From the object (drawn where it is drawn) back to the oldest point.
  scratch_.clear();
  // Column 3 is the translation. Starting there closes the gap to the newest point, which may lag
  // by up to minVertexDistance.
  scratch_.push_back(glm::vec3(DrawMatrix(alpha)[3]));
  for (std::size_t i = points_.size(); i-- > 0;) {
    // Near-coincident points are skipped, as they would give a segment without a direction.
    if (glm::distance(points_[i].position, scratch_.back()) > 1e-4f) scratch_.push_back(points_[i].position);
  }
  AddRibbon(list, scratch_, {startWidth, endWidth}, startColor, endColor, sharedMaterial(), true, glm::vec3(0, 1, 0),
            false);
}

}  // namespace vk
