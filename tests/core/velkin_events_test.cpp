// The hub's events: listeners hear every raise in the order they subscribed,
// with the raiser's own payload, and may come and go during a raise.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/velkin.h"

namespace td {
namespace {

struct LifeListener {
  std::vector<int>* log;
  int tag;
  void OnLife(int v) { log->push_back(tag * 1000 + v); }
};

std::vector<int>* gFreeLog = nullptr;
void FreeOnLife(int v) { gFreeLog->push_back(-v); }

// The hub's event slots live for the whole program, so each test starts and
// ends with the slots it uses empty: a listener left behind would point at a
// finished test's locals when the tests share one process.
class VelkinEvents : public ::testing::Test {
 protected:
  void SetUp() override { ClearSlots(); }
  void TearDown() override { ClearSlots(); }
  static void ClearSlots() {
    Velkin::onLifeE.Clear();
    Velkin::onResourceE.Clear();
    Velkin::onGameMessageE.Clear();
    Velkin::onGameOverE.Clear();
    Velkin::onEnableSpawnE.Clear();
    Velkin::onPerkPointE.Clear();
  }
};

TEST_F(VelkinEvents, CallsListenersOnceEachInSubscriptionOrder) {
  std::vector<int> log;
  gFreeLog = &log;
  LifeListener a{&log, 1}, b{&log, 2};
  auto lambda = [&](int v) { log.push_back(3000 + v); };

  Velkin::onLifeE.Subscribe(Velkin::LifeHandler::Of<&LifeListener::OnLife>(&b));
  Velkin::onLifeE.Subscribe(Velkin::LifeHandler::Bind(lambda));
  Velkin::onLifeE.Subscribe(Velkin::LifeHandler::Of<&FreeOnLife>());
  Velkin::onLifeE.Subscribe(Velkin::LifeHandler::Of<&LifeListener::OnLife>(&a));
  Velkin::OnLife(-5);
  EXPECT_EQ(log, (std::vector<int>{2000 - 5, 3000 - 5, 5, 1000 - 5}));

  // Unsubscribing removes exactly that listener: the same member function of
  // another object stays.
  log.clear();
  Velkin::onLifeE.Unsubscribe(Velkin::LifeHandler::Of<&LifeListener::OnLife>(&b));
  Velkin::onLifeE.Unsubscribe(Velkin::LifeHandler::Of<&FreeOnLife>());
  Velkin::OnLife(2);
  EXPECT_EQ(log, (std::vector<int>{3002, 1002}));
}

TEST_F(VelkinEvents, RaisingWithoutListenersAndStrayUnsubscribesAreHarmless) {
  std::vector<int> log;
  LifeListener a{&log, 1}, never{&log, 9};
  Velkin::OnLife(1);
  Velkin::OnEnableSpawn();
  Velkin::OnGameMessage("Invalid target for ability");
  Velkin::onLifeE.Unsubscribe(Velkin::LifeHandler::Of<&LifeListener::OnLife>(&never));

  Velkin::onLifeE.Subscribe(Velkin::LifeHandler::Of<&LifeListener::OnLife>(&a));
  Velkin::onLifeE.Unsubscribe(Velkin::LifeHandler::Of<&LifeListener::OnLife>(&never));
  Velkin::OnLife(4);
  EXPECT_EQ(log, (std::vector<int>{1004}));
}

TEST_F(VelkinEvents, ResourcePayloadIsTheCallersOwnList) {
  std::vector<int> changes{-30, 0, -10};
  const std::vector<int>* seen = nullptr;
  auto hud = [&](const std::vector<int>& l) { seen = &l; };
  Velkin::onResourceE.Subscribe(Velkin::ResourceHandler::Bind(hud));
  Velkin::OnResource(changes);
  EXPECT_EQ(seen, &changes);
}

TEST_F(VelkinEvents, MessagePayloadReachesListenersUnchanged) {
  std::string got;
  auto list = [&](std::string_view m) { got = m; };
  Velkin::onGameMessageE.Subscribe(Velkin::GameMessageHandler::Bind(list));
  Velkin::OnGameMessage("No available weapon");
  EXPECT_EQ(got, "No available weapon");
}

// A panel that closes itself when the game ends, and one that closes a
// neighbour: both happen inside the raise.
TEST_F(VelkinEvents, ListenersMayLeaveAndJoinDuringARaise) {
  std::vector<std::string> log;
  Velkin::GameOverHandler first, second, third, late;
  auto lateFn = [&](bool) { log.push_back("late"); };
  auto firstFn = [&](bool) {
    log.push_back("first");
    Velkin::onGameOverE.Unsubscribe(first);   // itself
    Velkin::onGameOverE.Unsubscribe(third);   // one not called yet
    Velkin::onGameOverE.Subscribe(late);      // heard from the next raise on
  };
  auto secondFn = [&](bool) { log.push_back("second"); };
  auto thirdFn = [&](bool) { log.push_back("third"); };
  first = Velkin::GameOverHandler::Bind(firstFn);
  second = Velkin::GameOverHandler::Bind(secondFn);
  third = Velkin::GameOverHandler::Bind(thirdFn);
  late = Velkin::GameOverHandler::Bind(lateFn);
  Velkin::onGameOverE.Subscribe(first);
  Velkin::onGameOverE.Subscribe(second);
  Velkin::onGameOverE.Subscribe(third);

  Velkin::OnGameOver(false);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Velkin::onGameOverE.Count(), 2u);

  log.clear();
  Velkin::OnGameOver(true);
  EXPECT_EQ(log, (std::vector<std::string>{"second", "late"}));
}

TEST_F(VelkinEvents, NestedRaiseSeesRemovalsAndKeepsOrder) {
  std::vector<int> log;
  Velkin::LifeHandler outer, inner;
  auto innerFn = [&](int v) { log.push_back(100 + v); };
  auto outerFn = [&](int v) {
    log.push_back(v);
    if (v == 1) {
      Velkin::onLifeE.Unsubscribe(inner);
      Velkin::OnLife(2);  // a life gain caused by a life change
      Velkin::onLifeE.Subscribe(inner);
    }
  };
  outer = Velkin::LifeHandler::Bind(outerFn);
  inner = Velkin::LifeHandler::Bind(innerFn);
  Velkin::onLifeE.Subscribe(outer);
  Velkin::onLifeE.Subscribe(inner);
  Velkin::OnLife(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  log.clear();
  Velkin::OnLife(3);
  EXPECT_EQ(log, (std::vector<int>{3, 103}));
}

// A crowd of listeners leaving one by one in any order (creeps dying) and
// new ones joining: whoever stays is heard in the order they came.
TEST_F(VelkinEvents, ListenersLeavingInAnyOrderKeepTheOthersInOrder) {
  std::vector<int> log;
  std::vector<LifeListener> crowd;
  for (int i = 0; i < 40; ++i) crowd.push_back({&log, i + 1});
  const auto handler = [&](int i) { return Velkin::LifeHandler::Of<&LifeListener::OnLife>(&crowd[std::size_t(i)]); };
  for (int i = 0; i < 30; ++i) Velkin::onLifeE.Subscribe(handler(i));
  for (int i : {3, 17, 0, 29, 8, 22, 11, 5, 26, 14, 1, 19, 28, 9, 24, 6}) Velkin::onLifeE.Unsubscribe(handler(i));
  for (int i = 30; i < 40; ++i) Velkin::onLifeE.Subscribe(handler(i));
  for (int i : {2, 33, 12}) Velkin::onLifeE.Unsubscribe(handler(i));
  Velkin::OnLife(0);
  std::vector<int> want;
  for (int i : {4, 7, 10, 13, 15, 16, 18, 20, 21, 23, 25, 27, 30, 31, 32, 34, 35, 36, 37, 38, 39}) want.push_back((i + 1) * 1000);
  EXPECT_EQ(log, want);
  EXPECT_EQ(Velkin::onLifeE.Count(), want.size());
}

TEST_F(VelkinEvents, ASubscriptionMadeTwiceIsHeardTwiceAndLeavesOneAtATime) {
  int calls = 0;
  auto f = [&]() { ++calls; };
  const auto h = Velkin::PerkPointHandler::Bind(f);
  Velkin::onPerkPointE.Subscribe(h);
  Velkin::onPerkPointE.Subscribe(h);
  Velkin::OnPerkPoint();
  EXPECT_EQ(calls, 2);
  Velkin::onPerkPointE.Unsubscribe(h);
  Velkin::OnPerkPoint();
  EXPECT_EQ(calls, 3);
}

TEST(VelkinLayers, NumbersAndMasks) {
  EXPECT_EQ(Velkin::GetLayerCreep(), 31);
  EXPECT_EQ(Velkin::GetLayerCreepF(), 30);
  EXPECT_EQ(Velkin::GetLayerTower(), 29);
  EXPECT_EQ(Velkin::GetLayerShootObject(), 28);
  EXPECT_EQ(Velkin::GetLayerPlatform(), 27);
  EXPECT_EQ(Velkin::GetLayerTerrain(), 26);
  EXPECT_EQ(Velkin::GetLayerUI(), 5);
  EXPECT_EQ(Velkin::Mask(Velkin::GetLayerCreep(), Velkin::GetLayerCreepF()), 0xC0000000u);
  EXPECT_EQ(Velkin::Mask(Velkin::GetLayerUI()), 32u);
  EXPECT_EQ(Velkin::Mask(), 0u);
}

}  // namespace
}  // namespace td
