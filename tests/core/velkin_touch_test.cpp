// The hub's touch queries read the running game's input by finger id.
#include <gtest/gtest.h>

#include "core/velkin.h"
#include "platform/input.h"

namespace td {
namespace {

// Feeds synthetic finger events to a private input and checks what the hub's touch queries answer.
// The fixture publishes that input as the global instance, which the queries read. Pushed events
// show up once Frame() has begun a new input frame, so each step pushes, advances, then asks.
class VelkinTouch : public ::testing::Test {
 protected:
  void SetUp() override { vk::Input::instance = &input; }
  // The instance points at a fixture member, so it must be cleared before the fixture dies.
  void TearDown() override { vk::Input::instance = nullptr; }
  void Frame() { input.BeginFrame(1.0f / 60.0f); }
  vk::Input input;
};

TEST_F(VelkinTouch, FollowsAFingerFromDownToUp) {
  input.Push(vk::InputEvent::FingerDown(3, {120, 40}));
  Frame();
  EXPECT_EQ(Velkin::GetTouchPosition(3), glm::vec3(120, 40, 0));
  EXPECT_TRUE(Velkin::IsTouchStarting(3));
  EXPECT_FALSE(Velkin::IsTouchEnding(3));

  input.Push(vk::InputEvent::FingerMove(3, {130, 45}));
  Frame();
  EXPECT_EQ(Velkin::GetTouchPosition(3), glm::vec3(130, 45, 0));
  EXPECT_FALSE(Velkin::IsTouchStarting(3));

  input.Push(vk::InputEvent::FingerUp(3, {130, 45}));
  Frame();
  EXPECT_TRUE(Velkin::IsTouchEnding(3));
}

TEST_F(VelkinTouch, OtherFingersAndNoInputReadAsNotTouching) {
  input.Push(vk::InputEvent::FingerDown(0, {10, 10}));
  Frame();
  EXPECT_EQ(Velkin::GetTouchPosition(1), glm::vec3(0, -50, 0));
  EXPECT_FALSE(Velkin::IsTouchStarting(1));
  EXPECT_FALSE(Velkin::IsTouchEnding(1));

  // Finger 0 is still down at (10, 10) in the fixture's input, so the fallback position here comes
  // from the missing instance alone.
  vk::Input::instance = nullptr;
  EXPECT_EQ(Velkin::GetTouchPosition(0), glm::vec3(0, -50, 0));
  EXPECT_FALSE(Velkin::IsTouchStarting(0));
}

TEST_F(VelkinTouch, ACancelledTouchIsNotEnding) {
  input.Push(vk::InputEvent::FingerDown(2, {50, 60}));
  Frame();
  input.Push(vk::InputEvent::FingerCancel(2));
  Frame();
  // Proves the cancelled touch is still listed this frame; otherwise the checks below would pass
  // merely because finger 2 was absent.
  bool sawCancelled = false;
  for (const vk::Touch& t : input.touches())
    if (t.fingerId == 2 && t.phase == vk::TouchPhase::Cancelled) sawCancelled = true;
  ASSERT_TRUE(sawCancelled);
  EXPECT_FALSE(Velkin::IsTouchEnding(2));
  EXPECT_FALSE(Velkin::IsTouchStarting(2));
}

}  // namespace
}  // namespace td
