#include "core/object_pool.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/lifetime.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/transform.h"

namespace td {

namespace {

ObjectPoolManager* LivePool() { return ObjectPoolManager::instance.get(); }

vk::GameObject* ManagerObject() {
  ObjectPoolManager* m = LivePool();
  return m ? m->gameObject() : nullptr;
}

bool Usable(const Pool::Copy& c) {
  const vk::GameObject* go = c.obj.get();
  return go && !go->destroyPending();
}

// Parks a copy: inactive, under the manager's object.
void Park(vk::GameObject* go) {
  go->SetActive(false);
  if (vk::GameObject* home = ManagerObject()) go->SetParent(home);
}

}  // namespace

// A scene may place its pool manager itself; it has nothing to set.
VK_REGISTER_COMPONENT(td::ObjectPoolManager, f) { (void)f; }

// ============================================================ Pool

// Copies destroyed by someone else (a scene object that took a copy with it)
// leave the lists instead of being handed out again.
void Pool::DropGone() {
  // Nothing went anywhere since the last look: every copy is still usable.
  if (lookedAt_ == vk::GoneEpoch()) return;
  lookedAt_ = vk::GoneEpoch();
  const auto gone = [](const Copy& c) { return !Usable(c); };
  inactiveList.erase(std::remove_if(inactiveList.begin(), inactiveList.end(), gone), inactiveList.end());
  activeList.erase(std::remove_if(activeList.begin(), activeList.end(), gone), activeList.end());
  // The entries of the copies left say where they are now; those of gone
  // copies go (a gone copy's address may be taken by a new object).
  for (auto& [obj, w] : where_) w.seen = false;
  for (const Copy& c : inactiveList) where_[c.obj.get()] = Where{false, 0, true};
  for (std::size_t i = 0; i < activeList.size(); ++i)
    where_[activeList[i].obj.get()] = Where{true, std::uint32_t(i), true};
  std::erase_if(where_, [](const auto& e) { return !e.second.seen; });
}

void Pool::Remember(const Copy& c) { where_[c.obj.get()] = Where{}; }

void Pool::PushActive(const Copy& c) {
  where_[c.obj.get()] = Where{true, std::uint32_t(activeList.size())};
  activeList.push_back(c);
}

// Both lists have room for every copy the pool holds: handing copies out
// and back never grows them, however many are out at once.
void Pool::MakeRoom() {
  const std::size_t total = activeList.size() + inactiveList.size();
  if (activeList.capacity() < total) activeList.reserve(total + total / 2);
  if (inactiveList.capacity() < total) inactiveList.reserve(total + total / 2);
}

vk::GameObject* Pool::MakeCopy(const glm::vec3& pos, const glm::quat& rot) {
  vk::GameObject* go = vk::Instantiate(templateObj, pos, rot);
  if (go) go->SetActive(true);
  return go;
}

vk::GameObject* Pool::Spawn(const glm::vec3& pos, const glm::quat& rot) {
  DropGone();
  Copy c;
  if (inactiveList.empty()) {
    c.obj.Reset(MakeCopy(pos, rot));
    if (!c.obj) return nullptr;
  } else {
    c = inactiveList.front();
    inactiveList.erase(inactiveList.begin());
    vk::GameObject* go = c.obj.get();
    go->SetParent(nullptr);
    go->transform().SetPosition(pos);
    go->transform().SetRotation(rot);
    go->transform().SnapInterpolation();  // appears where it is put, without gliding there
    go->SetActive(true);
  }
  c.use = ++uses_;
  PushActive(c);
  MakeRoom();
  return c.obj.get();
}

// The copy's slot in the handed-out list is taken by the last one there.
bool Pool::Unspawn(vk::GameObject* obj) {
  const auto it = where_.find(obj);
  if (it == where_.end()) return false;
  const Where w = it->second;
  if (!w.active) {  // a second hand-back of a parked copy is harmless
    return std::any_of(inactiveList.begin(), inactiveList.end(),
                       [obj](const Copy& c) { return c.obj.get() == obj; });
  }
  if (w.at >= activeList.size() || activeList[w.at].obj.get() != obj) return false;
  Copy c = activeList[w.at];
  if (w.at + 1 < activeList.size()) {
    activeList[w.at] = activeList.back();
    where_[activeList[w.at].obj.get()].at = w.at;
  }
  activeList.pop_back();
  it->second = Where{};
  Park(obj);
  c.use = 0;
  inactiveList.push_back(c);
  return true;
}

void Pool::MatchObjectCount(int count) {
  if (count > cap) return;
  DropGone();
  while (GetTotalObjectCount() < count) {
    vk::GameObject* go = vk::Instantiate(templateObj);
    if (!go) return;
    Park(go);
    inactiveList.push_back(Copy{vk::Handle<vk::GameObject>(go), 0});
    Remember(inactiveList.back());
  }
  MakeRoom();
}

int Pool::GetTotalObjectCount() const {
  int n = 0;
  for (const Copy& c : inactiveList) n += Usable(c) ? 1 : 0;
  for (const Copy& c : activeList) n += Usable(c) ? 1 : 0;
  return n;
}

std::uint32_t Pool::UseOf(const vk::GameObject* obj) const {
  const auto it = where_.find(obj);
  if (it == where_.end() || !it->second.active) return 0;
  const std::uint32_t at = it->second.at;
  return at < activeList.size() && activeList[at].obj.get() == obj ? activeList[at].use : 0;
}

// ============================================================ the manager

void ObjectPoolManager::Awake() {
  if (!instance) instance.Reset(this);
}

void ObjectPoolManager::OnDestroy() {
  if (instance.Refers(this)) instance.Reset();
}

void ObjectPoolManager::Init() {
  if (LivePool()) return;
  // A manager placed in the scene serves, even before its own turn to wake.
  for (ObjectPoolManager* m : vk::FindObjectsOfType<ObjectPoolManager>(true)) {
    if (vk::SwitchedOnToRoot(m->gameObject())) {
      instance.Reset(m);
      return;
    }
  }
  vk::GameObject* go = vk::GameObject::Create("ObjectPoolManager");
  // Made its instance at once: during a scene's start-up its Awake may wait
  // for the rest of the scene.
  instance.Reset(go->AddComponent<ObjectPoolManager>());
}

vk::GameObject* ObjectPoolManager::Spawn(const vk::GameObject* obj, const glm::vec3& pos, const glm::quat& rot,
                                         float activeDuration) {
  if (!obj) {
    vk::Log("NullReferenceException: obj unspecified");
    return nullptr;
  }
  Init();
  ObjectPoolManager* m = LivePool();
  int id = GetPoolID(obj);
  if (id < 0) {
    vk::LogWarning("ObjectPoolManager: trying to spawn uninitiated object ({}), creating new pool", obj->name());
    id = New(obj, 2);
  }
  Pool& pool = m->poolList[static_cast<std::size_t>(id)];
  vk::GameObject* copy = pool.Spawn(pos, rot);
  if (copy && activeDuration > 0)
    m->StartRoutine(m->ReturnLater(vk::Handle<vk::GameObject>(copy), pool.UseOf(copy), activeDuration));
  return copy;
}

vk::GameObject* ObjectPoolManager::Spawn(const vk::GameObject* obj, float activeDuration) {
  return Spawn(obj, glm::vec3(0), glm::quat(1, 0, 0, 0), activeDuration);
}

vk::Transform* ObjectPoolManager::Spawn(const vk::Transform* obj, const glm::vec3& pos, const glm::quat& rot,
                                        float activeDuration) {
  vk::GameObject* copy = Spawn(obj ? obj->gameObject() : nullptr, pos, rot, activeDuration);
  return copy ? &copy->transform() : nullptr;
}

vk::Transform* ObjectPoolManager::Spawn(const vk::Transform* obj, float activeDuration) {
  return Spawn(obj, glm::vec3(0), glm::quat(1, 0, 0, 0), activeDuration);
}

void ObjectPoolManager::Unspawn(vk::GameObject* obj) {
  if (!obj) return;
  if (ObjectPoolManager* m = LivePool()) {
    for (Pool& pool : m->poolList)
      if (pool.Unspawn(obj)) return;
  }
  vk::Destroy(obj);
}

void ObjectPoolManager::Unspawn(vk::Transform* obj) { Unspawn(obj ? obj->gameObject() : nullptr); }

void ObjectPoolManager::Unspawn(vk::GameObject* obj, float delay) {
  if (!obj) return;
  Init();
  ObjectPoolManager* m = LivePool();
  m->StartRoutine(m->ReturnLater(vk::Handle<vk::GameObject>(obj), m->UseOf(obj), delay));
}

void ObjectPoolManager::Unspawn(vk::Transform* obj, float delay) { Unspawn(obj ? obj->gameObject() : nullptr, delay); }

/*
 * A timed hand-back. The copy must still be on the use the return was set
 * for: a copy handed back early and spawned again is not taken from its new
 * user when the old timer runs out.
 */
vk::Routine ObjectPoolManager::ReturnLater(vk::Handle<vk::GameObject> copy, std::uint32_t use, float delay) {
  co_await vk::WaitSeconds(delay);
  vk::GameObject* go = copy.get();
  if (go && UseOf(go) == use) Unspawn(go);
}

std::uint32_t ObjectPoolManager::UseOf(const vk::GameObject* obj) const {
  for (const Pool& p : poolList)
    if (std::uint32_t u = p.UseOf(obj)) return u;
  return 0;
}

int ObjectPoolManager::New(const vk::GameObject* obj, int count) {
  if (!obj) return -1;
  Init();
  ObjectPoolManager* m = LivePool();
  const int id = GetPoolID(obj);
  if (id >= 0) {
    m->poolList[static_cast<std::size_t>(id)].MatchObjectCount(count);
    return id;
  }
  Pool pool;
  pool.templateObj = obj;
  pool.MatchObjectCount(count);
  m->poolList.push_back(std::move(pool));
  return static_cast<int>(m->poolList.size()) - 1;
}

int ObjectPoolManager::New(const vk::Transform* obj, int count) { return New(obj ? obj->gameObject() : nullptr, count); }

int ObjectPoolManager::GetPoolID(const vk::GameObject* obj) {
  const ObjectPoolManager* m = LivePool();
  if (!m || !obj) return -1;
  for (std::size_t i = 0; i < m->poolList.size(); ++i)
    if (m->poolList[i].templateObj == obj) return static_cast<int>(i);
  return -1;
}

vk::Transform* ObjectPoolManager::GetOPMTransform() {
  vk::GameObject* go = ManagerObject();
  return go ? &go->transform() : nullptr;
}

}  // namespace td
