// Timed routines: when they run, when they wait, when they end.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;

class Owner : public vk::Component {
  VK_COMPONENT(Owner)
 public:
  std::vector<std::string> log;

  vk::Routine Waits(double seconds, std::string tag) {
    log.push_back(tag + ":begin");
    co_await vk::WaitSeconds(seconds);
    log.push_back(tag + ":end@" + std::to_string(vk::Time::frameCount()));
  }
  vk::Routine WaitsReal(double seconds) {
    co_await vk::WaitRealSeconds(seconds);
    log.push_back("real@" + std::to_string(vk::Time::frameCount()));
  }
  vk::Routine Loop() {
    for (;;) {
      ++ticks;
      co_await vk::NextFrame();
    }
  }
  vk::Routine Parent() {
    log.push_back("parent:begin");
    co_await Waits(0.1, "child");
    log.push_back("parent:end@" + std::to_string(vk::Time::frameCount()));
  }
  int ticks = 0;
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::Time::Reset();
    vk::SceneManager::CreateEmpty("R");
    owner = vk::GameObject::Create("owner")->AddComponent<Owner>();
  }
  void TearDown() override { vk::Engine::Shutdown(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) vk::Engine::RunFrame(kFrame);
  }
  Owner* owner = nullptr;
};

TEST_F(Routines, StartRunsToFirstWaitAndZeroWaitEndsNextFrame) {
  owner->StartRoutine(owner->Waits(0, "z"));
  EXPECT_EQ(owner->log, std::vector<std::string>{"z:begin"}) << "runs at once up to its wait";
  Frames(1);
  EXPECT_EQ(owner->log.back(), "z:end@1");
}

TEST_F(Routines, ScaledWaitEndsInTheFirstFrameAtOrPastItsTime) {
  owner->StartRoutine(owner->Waits(0.5, "w"));
  Frames(29);
  EXPECT_EQ(owner->log.size(), 1u);
  Frames(2);
  EXPECT_EQ(owner->log.back(), "w:end@30");
}

// Time scale 0 freezes scaled waits, not real-time waits.
TEST_F(Routines, PauseFreezesScaledWaitsOnly) {
  owner->StartRoutine(owner->Waits(0.2, "scaled"));
  owner->StartRoutine(owner->WaitsReal(0.2));
  vk::Time::SetTimeScale(0);
  Frames(60);
  ASSERT_EQ(owner->log.size(), 2u);
  EXPECT_EQ(owner->log[1], "real@12");
  vk::Time::SetTimeScale(1);
  Frames(13);
  EXPECT_EQ(owner->log.back(), "scaled:end@72");
}

TEST_F(Routines, DeactivationEndsThemForGood) {
  owner->StartRoutine(owner->Loop());
  Frames(3);
  EXPECT_EQ(owner->ticks, 4);
  owner->gameObject()->SetActive(false);
  owner->gameObject()->SetActive(true);
  Frames(3);
  EXPECT_EQ(owner->ticks, 4) << "a deactivated object's routines do not come back";
  EXPECT_EQ(vk::routines::LiveCount(), 0u);
}

TEST_F(Routines, StopAndWaitOnAnotherRoutine) {
  const vk::RoutineId id = owner->StartRoutine(owner->Loop());
  Frames(2);
  owner->StopRoutine(id);
  Frames(2);
  EXPECT_EQ(owner->ticks, 3);
  EXPECT_FALSE(vk::routines::IsRunning(id));

  owner->StartRoutine(owner->Parent());
  Frames(7);
  // The child waits 0.1 s (6 frames); the parent goes on in the same frame.
  EXPECT_EQ(owner->log, (std::vector<std::string>{"parent:begin", "child:begin", "child:end@10", "parent:end@10"}));
}

// A routine started on another component belongs to that one.
TEST_F(Routines, BelongsToTheComponentItWasStartedOn) {
  auto* other = vk::GameObject::Create("other")->AddComponent<Owner>();
  other->StartRoutine(owner->Loop());
  owner->gameObject()->SetActive(false);
  Frames(2);
  EXPECT_EQ(owner->ticks, 3);
  other->gameObject()->SetActive(false);
  Frames(2);
  EXPECT_EQ(owner->ticks, 3);
}

// Hundreds of routines waiting at once, more than the scheduler had room
// for, each keep their own state and end in their own frame.
TEST_F(Routines, ManyWaitingAtOnceEachKeepTheirOwn) {
  for (int i = 0; i < 400; ++i) owner->StartRoutine(owner->Waits((i % 4) * kFrame, std::to_string(i)));
  Frames(5);
  std::vector<std::string> ends;
  for (const std::string& line : owner->log)
    if (line.find(":end@") != std::string::npos) ends.push_back(line);
  ASSERT_EQ(ends.size(), 400u);
  for (int i = 0; i < 400; ++i) {
    // A wait of none or of one frame ends in the next frame.
    const std::string want = std::to_string(i) + ":end@" + std::to_string(std::max(1, i % 4));
    EXPECT_NE(std::find(ends.begin(), ends.end(), want), ends.end()) << want;
  }
}

// Once the pool is warm, starting and ending routines takes nothing from the heap.
TEST_F(Routines, SteadyStateAllocatesNoFrames) {
  for (int i = 0; i < 100; ++i) owner->StartRoutine(owner->Waits(0, "a"));
  Frames(2);
  owner->log.clear();
  const std::size_t before = vk::routines::HeapFrameAllocations();
  for (int round = 0; round < 10; ++round) {
    for (int i = 0; i < 100; ++i) owner->StartRoutine(owner->Waits(0, "a"));
    Frames(2);
    owner->log.clear();
  }
  EXPECT_EQ(vk::routines::HeapFrameAllocations(), before);
}

}  // namespace
