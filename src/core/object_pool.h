// The object pool: creeps, shots and effects are taken from and handed back
// to a pool per template instead of being made and destroyed each time.
//
// A copy is either handed out (active, at the top level of the scene) or
// parked (inactive, under the manager's object). A parked copy keeps what
// its last use left in it; whoever takes a copy resets it (a creep's Init).
// Pools grow on demand and can be filled in advance.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace vk {
class GameObject;
class Transform;
}  // namespace vk

namespace td {

struct Pool {
  // One copy this pool made. `use` counts hand-outs, so a timed return set
  // for one use never takes the copy back from a later one.
  struct Copy {
    vk::Handle<vk::GameObject> obj;
    std::uint32_t use = 0;
  };

  const vk::GameObject* templateObj = nullptr;  // pools are found by this identity; a template outlives the scene
  std::vector<Copy> inactiveList;               // parked, first in first out
  std::vector<Copy> activeList;                 // handed out
  int cap = 1000;                               // most copies made in advance; spawning is not limited

  // Hands out a copy at pos/rot: the first parked one, or a new one.
  vk::GameObject* Spawn(const glm::vec3& pos, const glm::quat& rot);
  // Takes a copy back; true when it is this pool's (also when already parked).
  bool Unspawn(vk::GameObject* obj);
  // Makes parked copies until the pool holds count, when count is within cap.
  void MatchObjectCount(int count);
  [[nodiscard]] int GetTotalObjectCount() const;

  // The hand-out number of a copy that is out now, or 0.
  [[nodiscard]] std::uint32_t UseOf(const vk::GameObject* obj) const;

 private:
  // Where a copy this pool made is now: handed out at activeList[at], or
  // parked. Every copy has its entry from its making to its end, so handing
  // out and taking back find it at once and allocate nothing.
  struct Where {
    bool active = false;
    std::uint32_t at = 0;
    bool seen = true;  // scratch of DropGone
  };
  void DropGone();
  void Remember(const Copy& c);
  void PushActive(const Copy& c);
  void MakeRoom();
  vk::GameObject* MakeCopy(const glm::vec3& pos, const glm::quat& rot);
  std::unordered_map<const vk::GameObject*, Where> where_;
  std::uint32_t uses_ = 0;
  std::uint64_t lookedAt_ = ~std::uint64_t{0};  // vk::GoneEpoch when DropGone last looked
};

class ObjectPoolManager : public vk::Component {
  VK_COMPONENT(ObjectPoolManager)

 public:
  static inline vk::Handle<ObjectPoolManager> instance;

  std::vector<Pool> poolList;  // a pool's position is its pool number

  void Awake() override;
  void OnDestroy() override;

  // Makes sure the scene has a live manager ("ObjectPoolManager").
  static void Init();

  // A copy of obj at pos/rot; with activeDuration above 0 it comes back by
  // itself after that many seconds of scaled time (-1: never).
  static vk::GameObject* Spawn(const vk::GameObject* obj, const glm::vec3& pos, const glm::quat& rot,
                               float activeDuration = -1);
  static vk::GameObject* Spawn(const vk::GameObject* obj, float activeDuration = -1);
  static vk::Transform* Spawn(const vk::Transform* obj, const glm::vec3& pos, const glm::quat& rot,
                              float activeDuration = -1);
  static vk::Transform* Spawn(const vk::Transform* obj, float activeDuration = -1);

  // Hands a copy back now; an object no pool made is destroyed.
  static void Unspawn(vk::GameObject* obj);
  static void Unspawn(vk::Transform* obj);
  // Hands it back after delay seconds of scaled time.
  static void Unspawn(vk::GameObject* obj, float delay);
  static void Unspawn(vk::Transform* obj, float delay);

  // A pool for obj holding at least count copies; its pool number.
  static int New(const vk::GameObject* obj, int count = 2);
  static int New(const vk::Transform* obj, int count = 2);
  [[nodiscard]] static int GetPoolID(const vk::GameObject* obj);
  // The manager's object, under which parked copies wait.
  [[nodiscard]] static vk::Transform* GetOPMTransform();

 private:
  vk::Routine ReturnLater(vk::Handle<vk::GameObject> copy, std::uint32_t use, float delay);
  [[nodiscard]] std::uint32_t UseOf(const vk::GameObject* obj) const;
};

}  // namespace td
