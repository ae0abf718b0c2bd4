// Colliders as axis-aligned boxes, for tests of the building side: enough
// to stand for platforms, scenery, ridges and towers.
#pragma once

#include "paths/world_queries.h"
#include "platform/game_object.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace td {

// Boxes are tried one by one in the order added. Raycast looks for the nearest hit, while
// OverlapSphere settles for the first box that touches.
class BoxWorld : public WorldQueries {
 public:
  struct Box {
    glm::vec3 lo, hi;
    int layer;
    // May be null: Raycast then reports a hit with a null object, so callers must go by its return
    // value.
    vk::GameObject* object;
  };
  std::vector<Box> boxes;

  // half is measured from the centre: centre y 1 with half 1 spans 0 to 2.
  void Add(glm::vec3 center, glm::vec3 half, int layer, vk::GameObject* object = nullptr) {
    boxes.push_back({center - half, center + half, layer, object});
  }

  // Slab test of the ray against every box; the nearest entry point.
  bool Raycast(const vk::Ray& ray, float maxDistance, std::uint32_t mask, glm::vec3& point,
               vk::GameObject*& object) const override {
    float best = maxDistance;
    bool hit = false;
    for (const Box& b : boxes) {
      if (!(mask & LayerBit(b.layer))) continue;
      float t0 = 0.0f, t1 = best;
      bool miss = false;
      for (int k = 0; k < 3 && !miss; ++k) {
        const float d = ray.direction[k];
        // A ray parallel to this pair of faces cannot be divided by d; it misses unless its origin
        // already lies between them.
        if (std::abs(d) < 1e-9f) {
          miss = ray.origin[k] < b.lo[k] || ray.origin[k] > b.hi[k];
          continue;
        }
        float ta = (b.lo[k] - ray.origin[k]) / d, tb = (b.hi[k] - ray.origin[k]) / d;
        if (ta > tb) std::swap(ta, tb);
        // The overlap of the three intervals is the stretch inside the box. From x = -5 along +x,
        // a box from -1 to 1 gives 4 to 6. As t0 starts at 0, an origin inside a box hits at
        // distance 0.
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        miss = t0 > t1;
      }
      if (miss || t0 > best) continue;
      best = t0;
      point = ray.GetPoint(t0);
      object = b.object;
      hit = true;
    }
    return hit;
  }
  vk::GameObject* OverlapSphere(glm::vec3 c, float r, std::uint32_t mask) const override {
    // Null means no overlap, so a box without an object returns this non-null marker. It points at
    // an int and must only be compared, never dereferenced.
    static vk::GameObject* const kAnonymous = reinterpret_cast<vk::GameObject*>(&kAnonymousTag);
    for (const Box& b : boxes) {
      if (!(mask & LayerBit(b.layer))) continue;
      const glm::vec3 q = glm::clamp(c, b.lo, b.hi);
      if (glm::dot(q - c, q - c) <= r * r) return b.object ? b.object : kAnonymous;
    }
    return nullptr;
  }
  bool Linecast(glm::vec3 a, glm::vec3 b, std::uint32_t mask) const override {
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    // Guards the division below; a segment of no length hits nothing, even inside a box.
    if (len <= 0.0f) return false;
    glm::vec3 point;
    vk::GameObject* object = nullptr;
    return Raycast(vk::Ray{a, d / len}, len, mask, point, object);
  }

 private:
  static inline int kAnonymousTag = 0;
};

}  // namespace td
