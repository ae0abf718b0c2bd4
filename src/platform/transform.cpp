/*
 * Keeps a local pose per transform and derives world values by walking up the parents on each
 * read; no matrix is cached. World setters convert into the parent's space and end in the three
 * local setters, which call BeforePoseChange before they write. That call stamps the change clocks
 * and saves the pose for interpolation, so code that writes a pose field directly would leave both
 * out of date. Re-parenting also moves the watched counts from the old ancestors to the new ones.
 */
#include "platform/transform.h"

#include "platform/time.h"

#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <cmath>

namespace vk {

namespace {

// fmod keeps the sign, so -90 comes out as 270. Results within 1e-4 of 360 fold to 0, so rounding
// noise just below zero does not read as a full turn.
float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f - 1e-4f) a = 0.0f;
  return a;
}

// Scaling the rotation's columns and then setting the translation equals translate * rotate *
// scale, without two matrix products.
glm::mat4 Compose(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
  glm::mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(p, 1.0f);
  return m;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& dir, const glm::vec3& up) {
  const float len = glm::length(dir);
  if (len < 1e-7f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = dir / len;
  glm::vec3 u = up;
  // With up almost parallel to the direction the cross product below would vanish, so another axis
  // steps in: +Y, or +Z when the direction itself is near vertical.
  if (std::abs(glm::dot(glm::normalize(u), f)) > 0.9999f) u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  const glm::vec3 r = glm::normalize(glm::cross(u, f));
  const glm::vec3 uu = glm::cross(f, r);
  glm::mat3 m(r, uu, f);
  return glm::normalize(glm::quat_cast(m));
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // The clamp follows the erase, so size() is now the last valid slot: among three siblings, index
  // 9 becomes 2.
  index = std::clamp(index, 0, int(sib.size()));
  sib.insert(sib.begin() + index, this);
  changedAt_ = ++clock_;
  StampAbove();
}

// A new transform is stamped at once: nothing kept for an object that was
// at the same address before can pass for it.
Transform::Transform(GameObject* owner)
    : owner_(owner), freshStep_(Time::fixedStepCount()), changedAt_(++clock_), markedAt_(changedAt_) {}

// Must run before the pose is written, because it copies the old values. A change here also moves
// everything below, so the watched clock ticks if this transform or any descendant is watched.
void Transform::BeforePoseChange() {
  changedAt_ = ++clock_;
  StampAbove();
  if (watchedBelow_ > 0) ++watchedClock_;
  const std::int64_t step = Time::fixedStepCount();
  // Outside a fixed step, or in the step where the object appeared or jumped, there is no earlier
  // pose to glide from; -1 turns interpolation off.
  if (!Time::inFixedStep() || step == freshStep_) {
    poseStep_ = -1;
    return;
  }
  // Only the first change in a step saves the pose. Later ones in the same step would otherwise
  // replace the step's starting pose with a halfway one.
  if (poseStep_ != step) {
    prevPos_ = pos_;
    prevRot_ = rot_;
    prevScale_ = scale_;
    poseStep_ = step;
  }
}

void Transform::SnapInterpolation() {
  prevPos_ = pos_;
  prevRot_ = rot_;
  prevScale_ = scale_;
  poseStep_ = -1;
  freshStep_ = Time::fixedStepCount();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  BeforePoseChange();
  pos_ = p;
}

void Transform::SetLocalRotation(const glm::quat& q) {
  BeforePoseChange();
  rot_ = glm::normalize(q);
}

void Transform::SetLocalScale(const glm::vec3& s) {
  BeforePoseChange();
  scale_ = s;
}

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(rot_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(EulerToQuat(d)); }

glm::vec3 Transform::WorldPosition() const {
  return glm::vec3(parent_->localToWorldMatrix() * glm::vec4(pos_, 1.0f));
}

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::WorldRotation() const { return parent_->rotation() * rot_; }

void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerToQuat(d)); }

// A componentwise product that ignores rotations, so it is only approximate when a rotated child
// sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * scale_ : scale_; }

glm::mat4 Transform::localMatrix() const { return Compose(pos_, rot_, scale_); }

glm::mat4 Transform::localToWorldMatrix() const {
  return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat q = EulerToQuat(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) {
    SetLocalRotation(rot_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 d = target - position();
  if (glm::length(d) < 1e-7f) return;
  SetRotation(LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a loop
  // The world pose has to be read while the old parent is still linked.
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const glm::vec3 ws = lossyScale();
  const int watched = watchedBelow_;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // The count covers this transform and its whole subtree, so the old ancestors lose exactly
    // what the new ones gain below.
    if (watched) parent_->AddWatchedBelow(-watched);
    ++clock_;
    StampAbove();  // the old parent lost a child
  }
  parent_ = parent;
  changedAt_ = ++clock_;
  StampAbove();
  if (watched) ++watchedClock_;
  if (parent_) {
    parent_->children_.push_back(this);
    if (watched) parent_->AddWatchedBelow(watched);
  }
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    // Dividing by the new parent's scale keeps the world scale: 6 under a parent of 2 becomes 3
    // locally. A zero parent axis cannot be divided out, so the world value is stored as it is.
    SetLocalScale(glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  // The saved pose was relative to the old parent, so blending from it would sweep the object
  // through unrelated places.
  SnapInterpolation();
}

void Transform::SetWatched(bool on) {
  // A surplus release is ignored, which keeps this count and those of the ancestors from going
  // negative.
  if (!on && watches_ == 0) return;
  watches_ += on ? 1 : -1;
  AddWatchedBelow(on ? 1 : -1);
  ++watchedClock_;
}

void Transform::AddWatchedBelow(int delta) {
  for (Transform* t = this; t; t = t->parent_) t->watchedBelow_ += delta;
}

glm::mat4 Transform::InterpolatedWorldMatrix(float alpha) const {
  glm::mat4 local;
  // The saved pose counts only if it was taken in the latest fixed step; an object that has since
  // rested is drawn where it is. Each level blends its own local pose before the matrices
  // multiply: x from 2 to 4 at alpha 0.25 gives 2.5.
  if (poseStep_ == Time::fixedStepCount() && poseStep_ >= 0) {
    local = Compose(glm::mix(prevPos_, pos_, alpha), glm::slerp(prevRot_, rot_, alpha),
                    glm::mix(prevScale_, scale_, alpha));
  } else {
    local = localMatrix();
  }
  return parent_ ? parent_->InterpolatedWorldMatrix(alpha) * local : local;
}

}  // namespace vk
