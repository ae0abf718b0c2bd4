// The exact shape tests behind every physics query: sphere against sphere
// or oriented box, and rays and swept spheres against both.
//
// The spatial grid and the brute-force oracle call these same functions on
// the same stored numbers, so the two agree to the last bit; the grid only
// decides which colliders are worth testing. The arithmetic is in double:
// a picking ray that starts 5000 units above the map must still resolve a
// creep of radius 0.3 below it.
//
// Conventions shared by every cast:
// - the direction is of unit length and `maxT` may be infinity;
// - a shape that already contains the start (for a swept sphere: that
//   overlaps the sphere at its start) is not hit, so a shot leaving its
//   own tower or a camera ray starting inside a hill sees past it; a start
//   exactly on the surface, going in, hits at distance 0;
// - a hit at exactly `maxT` counts.
#pragma once

#include <glm/vec3.hpp>
#include <glm/ext/vector_double3.hpp>

namespace vk::detail {

struct SphereData {
  glm::vec3 center{0.0f};
  float radius = 0.0f;
};

// An oriented box: centre, half extents along its own axes, and those axes
// (unit vectors in world space, right-handed, orthogonal).
struct BoxData {
  glm::vec3 center{0.0f};
  glm::vec3 half{0.0f};
  glm::vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

struct CastResult {
  double t = 0.0;           // distance travelled by the ray (or sphere centre)
  glm::dvec3 point{0.0};    // contact point on the shape's surface
  glm::dvec3 normal{0.0};   // unit surface normal at the contact, facing the caster
};

// True when the ball (p, r) and the shape touch or overlap (touching counts).
[[nodiscard]] inline bool BallTouchesSphere(const glm::dvec3& p, double r,
                                            const SphereData& s) noexcept {
  const double dx = p.x - static_cast<double>(s.center.x);
  const double dy = p.y - static_cast<double>(s.center.y);
  const double dz = p.z - static_cast<double>(s.center.z);
  const double reach = r + static_cast<double>(s.radius);
  return dx * dx + dy * dy + dz * dz <= reach * reach;
}
[[nodiscard]] bool BallTouchesBox(const glm::dvec3& p, double r, const BoxData& b) noexcept;

// A ball of radius `radius` (0 for a plain ray) moving from `o` along the
// unit direction `d` for at most `maxT`: the first contact with the shape.
[[nodiscard]] bool CastAgainstSphere(const glm::dvec3& o, const glm::dvec3& d, double radius,
                                     double maxT, const SphereData& s, CastResult& out) noexcept;
[[nodiscard]] bool CastAgainstBox(const glm::dvec3& o, const glm::dvec3& d, double radius,
                                  double maxT, const BoxData& b, CastResult& out) noexcept;

}  // namespace vk::detail
