// Position, rotation and scale of a scene object, local to its parent.
//
// Axes: +X right, +Y up, +Z forward. Euler angles are in degrees and apply
// Z, then X, then Y (roll, pitch, yaw), like a turret: yaw about Y first in
// the world. Every transform remembers its pose of the previous fixed step,
// so drawing between two steps can glide instead of judder.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace vk {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject* owner);
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] GameObject* gameObject() const noexcept { return owner_; }
  [[nodiscard]] Transform* parent() const noexcept { return parent_; }
  [[nodiscard]] const std::vector<Transform*>& children() const noexcept { return children_; }
  [[nodiscard]] int childCount() const noexcept { return int(children_.size()); }
  [[nodiscard]] Transform* GetChild(int i) const { return children_.at(std::size_t(i)); }
  [[nodiscard]] int GetSiblingIndex() const;
  void SetSiblingIndex(int index);

  // ---- local pose ----
  [[nodiscard]] const glm::vec3& localPosition() const noexcept { return pos_; }
  [[nodiscard]] const glm::quat& localRotation() const noexcept { return rot_; }
  [[nodiscard]] const glm::vec3& localScale() const noexcept { return scale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  [[nodiscard]] glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // ---- world pose ----
  // At the top of the scene the world pose is the local one: read in place.
  [[nodiscard]] glm::vec3 position() const { return parent_ ? WorldPosition() : pos_; }
  void SetPosition(const glm::vec3& p);
  [[nodiscard]] glm::quat rotation() const { return parent_ ? WorldRotation() : rot_; }
  void SetRotation(const glm::quat& q);
  [[nodiscard]] glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  // Product of the local scales up the hierarchy.
  [[nodiscard]] glm::vec3 lossyScale() const;
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  [[nodiscard]] glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  [[nodiscard]] glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  [[nodiscard]] glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  [[nodiscard]] glm::mat4 localMatrix() const;
  [[nodiscard]] glm::mat4 localToWorldMatrix() const;
  [[nodiscard]] glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

  [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& p) const;
  [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  [[nodiscard]] glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
  [[nodiscard]] glm::vec3 InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
  }

  void Translate(const glm::vec3& delta, Space space = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  // Turns forward towards the target point; up is kept as near `worldUp` as it can be.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  // Re-parents; with keepWorld the world pose stays where it is.
  void SetParent(Transform* parent, bool keepWorld = true);

  // ---- drawing between fixed steps ----
  // World matrix at `alpha` of the way from the previous fixed step's pose
  // to the current one.
  [[nodiscard]] glm::mat4 InterpolatedWorldMatrix(float alpha) const;
  // Forgets the previous step's pose (after a teleport, or on re-use).
  void SnapInterpolation();

  // ---- change clock ----
  // Every change of a local pose or a parent anywhere ticks the clock, and
  // the transform that changed keeps the tick: physics re-reads only the
  // colliders whose chain changed since it last looked.
  [[nodiscard]] static std::uint64_t changeClock() noexcept { return clock_; }
  [[nodiscard]] std::uint64_t changedAt() const noexcept { return changedAt_; }
  // Stamps this transform with a change the pose does not show (its
  // object's layer, its activity, a component switched, a picture's
  // colour), so colliders re-read it with the pose and the interface draws
  // it again.
  void MarkChanged() noexcept {
    changedAt_ = markedAt_ = ++clock_;
    StampAbove();
  }
  // The last MarkChanged of this transform (pose changes not counted).
  [[nodiscard]] std::uint64_t markedAt() const noexcept { return markedAt_; }
  // The last change of anything below this transform: a pose, a mark, a
  // child gone, come or re-ordered. The interface skips a branch whose
  // stamp is older than its last drawing.
  [[nodiscard]] std::uint64_t belowChangedAt() const noexcept { return belowChangedAt_; }

  // ---- watched transforms ----
  // An index that keeps objects by world position (the game's unit index)
  // marks their transforms watched; the watched clock ticks only when the
  // world pose of a watched transform may have changed (its own change, an
  // ancestor's, a new parent), so the index need not look again after
  // shots and other unwatched objects moved. Calls nest: a transform is
  // watched until every SetWatched(true) has its SetWatched(false).
  void SetWatched(bool on);
  [[nodiscard]] static std::uint64_t watchedClock() noexcept { return watchedClock_; }

 private:
  friend class GameObject;
  friend struct WorldAccess;
  [[nodiscard]] glm::vec3 WorldPosition() const;
  [[nodiscard]] glm::quat WorldRotation() const;
  void BeforePoseChange();
  // Tells every ancestor that something below it changed just now.
  void StampAbove() noexcept {
    for (Transform* p = parent_; p; p = p->parent_) p->belowChangedAt_ = clock_;
  }
  // Adds `delta` to the watched count of this transform and its ancestors.
  void AddWatchedBelow(int delta);

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 pos_{0.0f};
  glm::quat rot_{1, 0, 0, 0};
  glm::vec3 scale_{1.0f};
  // Pose as it was before the fixed step `poseStep_` first moved it.
  glm::vec3 prevPos_{0.0f};
  glm::quat prevRot_{1, 0, 0, 0};
  glm::vec3 prevScale_{1.0f};
  std::int64_t poseStep_ = -1;
  // Fixed step in which the object appeared or jumped: it is drawn where it
  // is, not swept from where it was.
  std::int64_t freshStep_ = -1;
  std::uint64_t changedAt_ = 0;
  std::uint64_t markedAt_ = 0;
  std::uint64_t belowChangedAt_ = 0;
  static inline std::uint64_t clock_ = 0;
  int watches_ = 0;       // SetWatched(true) calls on this transform still in force
  int watchedBelow_ = 0;  // watches on this transform and everything below it
  static inline std::uint64_t watchedClock_ = 0;
};

// Quaternion from Euler degrees in the order Z, X, Y.
[[nodiscard]] glm::quat EulerToQuat(const glm::vec3& degrees);
// Euler degrees in [0, 360) from a quaternion.
[[nodiscard]] glm::vec3 QuatToEuler(const glm::quat& q);
// Rotation whose forward (+Z) points along `dir`; identity for a zero direction.
[[nodiscard]] glm::quat LookRotation(const glm::vec3& dir, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace vk
