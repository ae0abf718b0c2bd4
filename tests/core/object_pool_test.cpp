// The object pool: copies are reused first in, first out, come back by
// themselves on scaled time, and objects no pool made are destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/object_pool.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace td {
namespace {

constexpr double kFrameObjectPool = 1.0 / 60;

class ObjectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::Time::Reset();
    vk::log::SetEcho(false);
    vk::SceneManager::CreateEmpty("Level");
    shell = vk::GameObject::CreateDetached("Shell");
  }
  void TearDown() override { vk::Engine::Shutdown(); }
  void Seconds(double s) {
    const int n = static_cast<int>(s / kFrameObjectPool + 0.5);
    for (int i = 0; i < n; ++i) vk::Engine::RunFrame(kFrameObjectPool);
  }
  static bool Parked(const vk::GameObject* go) {
    return !go->activeSelf() && go->parent() == ObjectPoolManager::GetOPMTransform()->gameObject();
  }
  static bool HandedOut(const vk::GameObject* go) { return go->activeInHierarchy() && go->parent() == nullptr; }
  Pool& PoolOf(const vk::GameObject* tmpl) {
    return ObjectPoolManager::instance->poolList[static_cast<std::size_t>(ObjectPoolManager::GetPoolID(tmpl))];
  }
  vk::GameObject* shell = nullptr;
};

TEST_F(ObjectPoolTest, PreparedCopiesAreReusedFirstInFirstOutThenMoreAreMade) {
  const int id = ObjectPoolManager::New(shell, 5);
  ASSERT_TRUE(ObjectPoolManager::instance);
  EXPECT_EQ(id, 0);
  Pool& pool = PoolOf(shell);
  ASSERT_EQ(pool.inactiveList.size(), 5u);
  std::vector<vk::GameObject*> parked;
  for (const Pool::Copy& c : pool.inactiveList) {
    parked.push_back(c.obj.get());
    EXPECT_TRUE(Parked(c.obj.get()));
  }

  std::vector<vk::GameObject*> spawned;
  for (int i = 0; i < 6; ++i)
    spawned.push_back(ObjectPoolManager::Spawn(shell, glm::vec3(i, 0, 2), glm::quat(1, 0, 0, 0), -1));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(spawned[static_cast<std::size_t>(i)], parked[static_cast<std::size_t>(i)]);
  EXPECT_EQ(std::count(parked.begin(), parked.end(), spawned[5]), 0);
  for (vk::GameObject* go : spawned) EXPECT_TRUE(HandedOut(go));
  EXPECT_EQ(spawned[3]->transform().position(), glm::vec3(3, 0, 2));
  EXPECT_EQ(pool.GetTotalObjectCount(), 6);

  // Handed back, a copy is parked again and is the next one out after the
  // copies that were parked before it.
  ObjectPoolManager::Unspawn(spawned[1]);
  ObjectPoolManager::Unspawn(&spawned[4]->transform());
  EXPECT_TRUE(Parked(spawned[1]));
  EXPECT_EQ(ObjectPoolManager::Spawn(shell, -1), spawned[1]);
  EXPECT_EQ(ObjectPoolManager::Spawn(shell, -1), spawned[4]);
  EXPECT_EQ(pool.GetTotalObjectCount(), 6);
  EXPECT_EQ(ObjectPoolManager::New(shell, 3), 0);  // the same pool, already large enough
  EXPECT_EQ(pool.GetTotalObjectCount(), 6);
}

TEST_F(ObjectPoolTest, AHandBackTwiceChangesNothingTheSecondTime) {
  ObjectPoolManager::New(shell, 1);
  vk::GameObject* go = ObjectPoolManager::Spawn(shell, -1);
  ObjectPoolManager::Unspawn(go);
  ObjectPoolManager::Unspawn(go);
  vk::Engine::RunFrame(kFrameObjectPool);
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(vk::Handle<vk::GameObject>(go));  // not destroyed
  EXPECT_EQ(PoolOf(shell).inactiveList.size(), 1u);
  EXPECT_TRUE(PoolOf(shell).activeList.empty());
}

TEST_F(ObjectPoolTest, FillingAboveTheCapMakesAnEmptyPool) {
  const int id = ObjectPoolManager::New(shell, 1200);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(PoolOf(shell).GetTotalObjectCount(), 0);
  EXPECT_NE(ObjectPoolManager::Spawn(shell, -1), nullptr);  // spawning is not limited
}

TEST_F(ObjectPoolTest, AnObjectNoPoolMadeIsDestroyed) {
  ObjectPoolManager::Init();
  vk::Handle<vk::GameObject> crate(vk::GameObject::Create("Crate"));
  ObjectPoolManager::Unspawn(crate.get());
  vk::Engine::RunFrame(kFrameObjectPool);
  EXPECT_FALSE(crate);
}

TEST_F(ObjectPoolTest, SpawningNothingOrAnUnpreparedTemplateIsReported) {
  vk::LogCapture log;
  EXPECT_EQ(ObjectPoolManager::Spawn(static_cast<vk::GameObject*>(nullptr), -1), nullptr);
  EXPECT_TRUE(log.Has("NullReferenceException: obj unspecified"));

  vk::GameObject* go = ObjectPoolManager::Spawn(shell, -1);
  EXPECT_TRUE(log.HasWarning("ObjectPoolManager: trying to spawn uninitiated object (Shell), creating new pool"));
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(PoolOf(shell).GetTotalObjectCount(), 2);
  EXPECT_EQ(PoolOf(shell).inactiveList.size(), 1u);
}

TEST_F(ObjectPoolTest, TimedReturnsRunOnScaledTime) {
  ObjectPoolManager::New(shell, 1);
  vk::GameObject* go = ObjectPoolManager::Spawn(shell, 2);
  Seconds(1.9);
  EXPECT_TRUE(HandedOut(go));
  vk::Time::SetTimeScale(0);
  Seconds(5);
  EXPECT_TRUE(HandedOut(go));  // never while time stands still
  vk::Time::SetTimeScale(1);
  Seconds(0.2);
  EXPECT_TRUE(Parked(go));

  ObjectPoolManager::Spawn(shell, -1);
  ObjectPoolManager::Unspawn(go, 0.5f);
  Seconds(0.4);
  EXPECT_TRUE(HandedOut(go));
  Seconds(0.2);
  EXPECT_TRUE(Parked(go));
}

// An effect handed back early and spawned again for a new shot keeps
// playing: the first shot's timer does not take it back.
TEST_F(ObjectPoolTest, AnOldTimerDoesNotTakeBackACopyInItsNextUse) {
  ObjectPoolManager::New(shell, 1);
  vk::GameObject* go = ObjectPoolManager::Spawn(shell, 1);
  ObjectPoolManager::Unspawn(go);
  ASSERT_EQ(ObjectPoolManager::Spawn(shell, -1), go);
  Seconds(1.5);
  EXPECT_TRUE(HandedOut(go));
}

TEST_F(ObjectPoolTest, ACopyDestroyedByItsUserIsNotHandedOutAgain) {
  ObjectPoolManager::New(shell, 1);
  vk::Handle<vk::GameObject> first(ObjectPoolManager::Spawn(shell, -1));
  ObjectPoolManager::Unspawn(first.get());
  vk::Destroy(first.get());  // taken down with something else
  vk::GameObject* next = ObjectPoolManager::Spawn(shell, -1);
  EXPECT_NE(next, first.get());
  vk::Engine::RunFrame(kFrameObjectPool);
  EXPECT_FALSE(first);
  EXPECT_EQ(PoolOf(shell).GetTotalObjectCount(), 1);
}

// Copies come back in any order, some by their timers, some destroyed by
// whoever held them: each hand-back still takes exactly its own copy.
TEST_F(ObjectPoolTest, CopiesHandedBackInAnyOrderAreEachTakenBackOnce) {
  ObjectPoolManager::New(shell, 5);
  std::vector<vk::GameObject*> out;
  for (int i = 0; i < 5; ++i) out.push_back(ObjectPoolManager::Spawn(shell, i == 4 ? 1.0f : -1.0f));
  ObjectPoolManager::Unspawn(out[0]);  // the last one out takes over its place in the lists
  ObjectPoolManager::Unspawn(out[2]);
  vk::Handle<vk::GameObject> lost(out[3]);
  vk::Destroy(out[3]);
  vk::Engine::RunFrame(kFrameObjectPool);
  ASSERT_FALSE(lost);
  Seconds(1.1);
  EXPECT_TRUE(Parked(out[4]));  // its timer found it wherever it had moved to
  EXPECT_TRUE(HandedOut(out[1]));
  ObjectPoolManager::Unspawn(out[1]);
  EXPECT_TRUE(Parked(out[1]));
  Pool& pool = PoolOf(shell);
  EXPECT_EQ(pool.GetTotalObjectCount(), 4);
  // Out again first in, first out, and back again.
  std::vector<vk::GameObject*> again;
  for (int i = 0; i < 4; ++i) again.push_back(ObjectPoolManager::Spawn(shell, -1));
  EXPECT_EQ(again, (std::vector{out[0], out[2], out[4], out[1]}));
  for (vk::GameObject* go : again) ObjectPoolManager::Unspawn(go);
  EXPECT_EQ(pool.inactiveList.size(), 4u);
  EXPECT_TRUE(pool.activeList.empty());
}

TEST_F(ObjectPoolTest, PoolsAreFoundByTheirTemplate) {
  vk::GameObject* other = vk::GameObject::CreateDetached("Missile");
  EXPECT_EQ(ObjectPoolManager::GetPoolID(shell), -1);
  EXPECT_EQ(ObjectPoolManager::New(shell, 1), 0);
  EXPECT_EQ(ObjectPoolManager::New(&other->transform(), 1), 1);
  EXPECT_EQ(ObjectPoolManager::GetPoolID(other), 1);
  vk::Transform* t = ObjectPoolManager::Spawn(&other->transform(), glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), -1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->gameObject()->name(), "Missile");
  EXPECT_EQ(t->position(), glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace td
