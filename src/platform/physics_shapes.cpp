#include "platform/physics_shapes.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vk::detail {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

glm::dvec3 D(const glm::vec3& v) { return glm::dvec3(v); }

// Entry distance of a ray into a ball, or false. The perpendicular form of
// the discriminant keeps its precision when the start is far away.
bool RayBall(const glm::dvec3& o, const glm::dvec3& d, const glm::dvec3& c, double r, double& t) {
  const glm::dvec3 m = o - c;
  const double c2 = glm::dot(m, m) - r * r;
  if (c2 < 0.0) return false;  // starts inside
  const double b = glm::dot(m, d);
  if (b > 0.0) return false;  // outside and moving away
  const glm::dvec3 v = m - b * d;
  const double disc = r * r - glm::dot(v, v);
  if (!(disc >= 0.0)) return false;
  const double q = -b + std::sqrt(disc);
  t = q > 0.0 ? c2 / q : 0.0;
  return true;
}

// Slab test of a ray in the box's own frame against the box of half extents
// `h`. Reports the entry distance and the face crossed (axis and sign of
// the outward normal).
bool RaySlabs(const glm::dvec3& o, const glm::dvec3& d, const glm::dvec3& h, double& t, int& axis,
              double& sign) {
  double tNear = -kInf;
  double tFar = kInf;
  axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    const double inv = 1.0 / d[i];
    double t1 = (-h[i] - o[i]) * inv;
    double t2 = (h[i] - o[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tNear) {
      tNear = t1;
      axis = i;
    }
    tFar = std::min(tFar, t2);
  }
  if (axis < 0 || tNear > tFar || tNear < 0.0) return false;  // inside, or behind
  t = tNear;
  sign = d[axis] > 0.0 ? -1.0 : 1.0;
  return true;
}

// Entry distance of a ray into the capsule around segment [a, b].
bool RayCapsule(const glm::dvec3& o, const glm::dvec3& d, const glm::dvec3& a, const glm::dvec3& b,
                double r, double& t) {
  double best = kInf;
  const glm::dvec3 w = b - a;
  const double l2 = glm::dot(w, w);
  if (l2 > 0.0) {
    const glm::dvec3 m = o - a;
    const double md = glm::dot(m, w) / l2;
    const double dd = glm::dot(d, w) / l2;
    const glm::dvec3 mp = m - md * w;
    const glm::dvec3 dp = d - dd * w;
    const double qa = glm::dot(dp, dp);
    const double qb = glm::dot(mp, dp);
    const double qc = glm::dot(mp, mp) - r * r;
    if (qa > 0.0 && qc >= 0.0 && qb <= 0.0) {
      const double disc = qb * qb - qa * qc;
      if (disc >= 0.0) {
        const double q = -qb + std::sqrt(disc);
        const double tc = q > 0.0 ? qc / q : 0.0;
        const double s = md + tc * dd;
        if (s >= 0.0 && s <= 1.0) best = tc;
      }
    }
  }
  double te = 0.0;
  if (RayBall(o, d, a, r, te)) best = std::min(best, te);
  if (RayBall(o, d, b, r, te)) best = std::min(best, te);
  if (best == kInf) return false;
  t = best;
  return true;
}

glm::dvec3 ToLocal(const BoxData& b, const glm::dvec3& v) {
  return {glm::dot(v, D(b.axis[0])), glm::dot(v, D(b.axis[1])), glm::dot(v, D(b.axis[2]))};
}

glm::dvec3 ToWorld(const BoxData& b, const glm::dvec3& l) {
  return l.x * D(b.axis[0]) + l.y * D(b.axis[1]) + l.z * D(b.axis[2]);
}

// Distance travelled by a ball of radius r (> 0) until it meets the box of
// half extents h, in the box's frame: the box grown by r is the union of
// the box stretched by r along each axis and the capsules around its
// twelve edges, and the first entry into the union is the first entry
// into any of its parts.
bool BallAgainstLocalBox(const glm::dvec3& o, const glm::dvec3& d, const glm::dvec3& h, double r,
                         double& t) {
  double best = kInf;
  for (int k = 0; k < 3; ++k) {
    glm::dvec3 grown = h;
    grown[k] += r;
    double tk = 0.0;
    int axis = 0;
    double sign = 0.0;
    if (RaySlabs(o, d, grown, tk, axis, sign)) best = std::min(best, tk);
  }
  for (int k = 0; k < 3; ++k) {
    const int i = (k + 1) % 3;
    const int j = (k + 2) % 3;
    for (int corner = 0; corner < 4; ++corner) {
      glm::dvec3 a(0.0);
      a[i] = (corner & 1) ? h[i] : -h[i];
      a[j] = (corner & 2) ? h[j] : -h[j];
      glm::dvec3 b = a;
      a[k] = -h[k];
      b[k] = h[k];
      double tk = 0.0;
      if (RayCapsule(o, d, a, b, r, tk)) best = std::min(best, tk);
    }
  }
  if (best == kInf) return false;
  t = best;
  return true;
}

glm::dvec3 ClampToBox(const glm::dvec3& l, const glm::dvec3& h) {
  return glm::clamp(l, -h, h);
}

}  // namespace

bool BallTouchesBox(const glm::dvec3& p, double r, const BoxData& b) noexcept {
  const glm::dvec3 l = ToLocal(b, p - D(b.center));
  const glm::dvec3 q = ClampToBox(l, D(b.half));
  const glm::dvec3 m = l - q;
  return glm::dot(m, m) <= r * r;
}

bool CastAgainstSphere(const glm::dvec3& o, const glm::dvec3& d, double radius, double maxT,
                       const SphereData& s, CastResult& out) noexcept {
  const glm::dvec3 c = D(s.center);
  double t = 0.0;
  if (!RayBall(o, d, c, radius + static_cast<double>(s.radius), t) || t > maxT) return false;
  const glm::dvec3 at = o + t * d;
  glm::dvec3 n = at - c;
  const double len = glm::length(n);
  n = len > 0.0 ? n / len : -d;
  out.t = t;
  out.normal = n;
  out.point = c + n * static_cast<double>(s.radius);
  return true;
}

bool CastAgainstBox(const glm::dvec3& o, const glm::dvec3& d, double radius, double maxT,
                    const BoxData& b, CastResult& out) noexcept {
  const glm::dvec3 h = D(b.half);
  const glm::dvec3 lo = ToLocal(b, o - D(b.center));
  const glm::dvec3 ld = ToLocal(b, d);
  double t = 0.0;
  glm::dvec3 ln(0.0);
  glm::dvec3 lp(0.0);
  if (radius <= 0.0) {
    int axis = 0;
    double sign = 0.0;
    if (!RaySlabs(lo, ld, h, t, axis, sign) || t > maxT) return false;
    ln[axis] = sign;
    lp = ClampToBox(lo + t * ld, h);
    lp[axis] = sign * h[axis];
  } else {
    const glm::dvec3 start = lo - ClampToBox(lo, h);
    if (glm::dot(start, start) < radius * radius) return false;  // starts overlapping
    if (!BallAgainstLocalBox(lo, ld, h, radius, t) || t > maxT) return false;
    const glm::dvec3 at = lo + t * ld;
    lp = ClampToBox(at, h);
    ln = at - lp;
    const double len = glm::length(ln);
    ln = len > 0.0 ? ln / len : -ld;
  }
  out.t = t;
  out.normal = ToWorld(b, ln);
  out.point = D(b.center) + ToWorld(b, lp);
  return true;
}

}  // namespace vk::detail
