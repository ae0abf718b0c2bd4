// The input layer as the game reads it: what a component sees on each frame
// after sources pushed their events.
#include "platform/input.h"
#include "platform/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// One frame's view of a key, for comparing frame sequences at a glance.
std::string KeyFrame(const Input& in, Key k) {
  std::string s;
  s += in.GetKeyDown(k) ? 'D' : '-';
  s += in.GetKey(k) ? 'H' : '-';
  s += in.GetKeyUp(k) ? 'U' : '-';
  return s;
}

std::string MouseFrame(const Input& in, int b) {
  std::string s;
  s += in.GetMouseButtonDown(b) ? 'D' : '-';
  s += in.GetMouseButton(b) ? 'H' : '-';
  s += in.GetMouseButtonUp(b) ? 'U' : '-';
  return s;
}

TEST(InputKeys, DownHeldUpAcrossFrames) {
  Input in;
  std::vector<std::string> seen;
  in.Push(InputEvent::KeyPress(Key::Escape));
  in.BeginFrame(kDt);
  seen.push_back(KeyFrame(in, Key::Escape));
  EXPECT_TRUE(in.anyKeyDown());
  in.Push(InputEvent::KeyPress(Key::Escape));  // a key repeat changes nothing
  in.BeginFrame(kDt);
  seen.push_back(KeyFrame(in, Key::Escape));
  EXPECT_FALSE(in.anyKeyDown());
  in.Push(InputEvent::KeyRelease(Key::Escape));
  in.BeginFrame(kDt);
  seen.push_back(KeyFrame(in, Key::Escape));
  in.BeginFrame(kDt);
  seen.push_back(KeyFrame(in, Key::Escape));
  EXPECT_EQ(seen, (std::vector<std::string>{"DH-", "-H-", "--U", "---"}));
  EXPECT_EQ(KeyFrame(in, Key::Space), "---");
}

// A press a screen has answered stays down for everyone but reads as taken
// for the rest of its frame, and only for that key; the next press is new.
TEST(InputKeys, APressTakenIsTakenForItsFrameOnly) {
  Input in;
  in.Push(InputEvent::KeyPress(Key::Escape));
  in.BeginFrame(kDt);
  EXPECT_FALSE(in.KeyDownTaken(Key::Escape));
  in.TakeKeyDown(Key::Escape);
  EXPECT_TRUE(in.GetKeyDown(Key::Escape));
  EXPECT_TRUE(in.KeyDownTaken(Key::Escape));
  EXPECT_FALSE(in.KeyDownTaken(Key::Space));
  in.TakeKeyDown(Key::None);  // no key: nothing happens
  in.Push(InputEvent::KeyRelease(Key::Escape));
  in.Push(InputEvent::KeyPress(Key::Escape));
  in.BeginFrame(kDt);
  EXPECT_FALSE(in.KeyDownTaken(Key::Escape));
}

// A press and release inside one frame is never lost: down this frame, up
// the next. Another key's events in the same frame are not held back.
TEST(InputKeys, PressAndReleaseInOneFrameSpreadOverTwoFrames) {
  Input in;
  in.Push(InputEvent::KeyPress(Key::R));
  in.Push(InputEvent::KeyRelease(Key::R));
  in.Push(InputEvent::KeyPress(Key::R));
  in.Push(InputEvent::KeyPress(Key::Q));
  in.BeginFrame(kDt);
  EXPECT_EQ(KeyFrame(in, Key::R), "DH-");
  EXPECT_EQ(KeyFrame(in, Key::Q), "DH-");
  in.BeginFrame(kDt);
  EXPECT_EQ(KeyFrame(in, Key::R), "--U");
  EXPECT_EQ(KeyFrame(in, Key::Q), "-H-");
  in.BeginFrame(kDt);
  EXPECT_EQ(KeyFrame(in, Key::R), "DH-");
  in.BeginFrame(kDt);
  EXPECT_EQ(KeyFrame(in, Key::R), "-H-");
}

TEST(InputKeys, NamesInAnyCaseAndAliases) {
  const struct {
    const char* name;
    Key key;
  } cases[] = {
      {"Escape", Key::Escape}, {"escape", Key::Escape}, {"esc", Key::Escape}, {"Space", Key::Space},
      {"space", Key::Space},   {"R", Key::R},           {"q", Key::Q},        {"E", Key::E},
      {"a", Key::A},           {"W", Key::W},           {"s", Key::S},        {"D", Key::D},
      {"up", Key::UpArrow},    {"UpArrow", Key::UpArrow}, {"down", Key::DownArrow},
      {"left", Key::LeftArrow}, {"right", Key::RightArrow}, {"F3", Key::F3}, {"f12", Key::F12},
      {"0", Key::Alpha0},      {"9", Key::Alpha9},      {"Alpha5", Key::Alpha5}, {"enter", Key::Return},
      {"", Key::None},         {"Hyper", Key::None},    {"F13", Key::None},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
  for (int k = 1; k < kKeyCount; ++k)
    EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(k))), static_cast<Key>(k)) << KeyName(static_cast<Key>(k));

  Input in;
  in.Push(InputEvent::KeyPress(Key::Alpha3));
  in.BeginFrame(kDt);
  EXPECT_TRUE(in.GetKeyDown("3"));
  EXPECT_FALSE(in.GetKey("no such key"));
}

TEST(InputMouse, ButtonsPositionDeltaAndWheel) {
  Input in;
  in.Push(InputEvent::MouseMoveTo({100, 50}));
  in.BeginFrame(kDt);
  EXPECT_EQ(in.mousePosition(), glm::vec2(100, 50));
  EXPECT_EQ(in.mouseDelta(), glm::vec2(100, 50));

  in.Push(InputEvent::MouseMoveTo({110, 40}));
  in.Push(InputEvent::MouseMoveTo({130, 45}));
  in.Push(InputEvent::MousePress(1, {130, 45}));
  in.Push(InputEvent::Wheel(1));
  in.Push(InputEvent::Wheel(2));
  in.BeginFrame(kDt);
  EXPECT_EQ(in.mousePosition(), glm::vec2(130, 45));
  EXPECT_EQ(in.mouseDelta(), glm::vec2(30, -5));
  EXPECT_EQ(MouseFrame(in, 1), "DH-");
  EXPECT_EQ(MouseFrame(in, 0), "---");
  EXPECT_FLOAT_EQ(in.mouseScrollDelta(), 3.0f);

  in.BeginFrame(kDt);  // nothing moved
  EXPECT_EQ(in.mouseDelta(), glm::vec2(0));
  EXPECT_EQ(in.mouseScrollDelta(), 0.0f);
  EXPECT_EQ(MouseFrame(in, 1), "-H-");

  // A locked pointer reports relative motion that the position does not show.
  in.Push(InputEvent::MouseMoveBy({130, 45}, {7, 3}));
  in.Push(InputEvent::MouseRelease(1, {130, 45}));
  in.BeginFrame(kDt);
  EXPECT_EQ(in.mouseDelta(), glm::vec2(7, 3));
  EXPECT_EQ(MouseFrame(in, 1), "--U");
  EXPECT_FALSE(in.GetMouseButton(-1));
  EXPECT_FALSE(in.GetMouseButtonDown(3));
}

// A click and a later move in one frame: the click spreads over two frames,
// and the move waits behind it, so the pointer ends where it really went.
TEST(InputMouse, EventsHeldBackKeepTheirOrder) {
  Input in;
  in.Push(InputEvent::MouseMoveTo({10, 10}));
  in.BeginFrame(kDt);
  in.Push(InputEvent::MousePress(0, {10, 10}));
  in.Push(InputEvent::MouseRelease(0, {10, 10}));
  in.Push(InputEvent::MouseMoveTo({50, 60}));
  in.BeginFrame(kDt);
  EXPECT_EQ(MouseFrame(in, 0), "DH-");
  EXPECT_EQ(in.mousePosition(), glm::vec2(10, 10));
  in.BeginFrame(kDt);
  EXPECT_EQ(MouseFrame(in, 0), "--U");
  EXPECT_EQ(in.mousePosition(), glm::vec2(50, 60));
  EXPECT_EQ(in.mouseDelta(), glm::vec2(40, 50));
}

std::string Phases(const Input& in) {
  std::string s;
  for (const Touch& t : in.touches()) {
    if (!s.empty()) s += ' ';
    s += std::to_string(t.fingerId);
    s += "BMSEC"[static_cast<int>(t.phase)];
  }
  return s;
}

TEST(InputTouch, LifecycleOfTwoFingers) {
  Input in;
  std::vector<std::string> seen;
  auto frame = [&] {
    in.BeginFrame(kDt);
    seen.push_back(Phases(in));
  };
  in.Push(InputEvent::FingerDown(3, {10, 10}));
  frame();
  in.Push(InputEvent::FingerDown(1, {200, 100}));
  frame();
  in.Push(InputEvent::FingerMove(3, {15, 12}));
  in.Push(InputEvent::FingerMove(3, {20, 20}));
  frame();
  EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(10, 10));
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(20, 20));
  in.Push(InputEvent::FingerUp(3, {22, 20}));
  in.Push(InputEvent::FingerCancel(1));
  frame();
  EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(2, 0));
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"3B", "3S 1B", "3M 1S", "3E 1C", ""}));
  EXPECT_EQ(in.touchCount(), 0);
}

// A tap inside one frame begins this frame and ends the next; moves after
// the finger went down wait a frame; a finger that goes down again without
// a release ends the old touch first; events of fingers that are not down
// change nothing.
TEST(InputTouch, QuickAndOddSequences) {
  Input in;
  in.Push(InputEvent::FingerDown(0, {5, 5}));
  in.Push(InputEvent::FingerMove(0, {8, 5}));
  in.Push(InputEvent::FingerUp(0, {9, 5}));
  in.Push(InputEvent::FingerMove(7, {1, 1}));
  in.Push(InputEvent::FingerUp(8, {1, 1}));
  in.BeginFrame(kDt);
  EXPECT_EQ(Phases(in), "0B");
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(5, 5));
  in.BeginFrame(kDt);
  EXPECT_EQ(Phases(in), "0E");
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(9, 5));
  EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(4, 0));
  in.BeginFrame(kDt);
  EXPECT_EQ(Phases(in), "");

  in.Push(InputEvent::FingerDown(2, {0, 0}));
  in.BeginFrame(kDt);
  in.Push(InputEvent::FingerDown(2, {40, 40}));
  in.BeginFrame(kDt);
  EXPECT_EQ(Phases(in), "2E");
  in.BeginFrame(kDt);
  EXPECT_EQ(Phases(in), "2B");
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(40, 40));
  EXPECT_THROW((void)in.GetTouch(1), std::out_of_range);
}

TEST(InputAxes, KeyAxesRawAndSmoothed) {
  Input in;
  in.Push(InputEvent::KeyPress(Key::D));
  in.BeginFrame(0.1f);
  EXPECT_EQ(in.GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_NEAR(in.GetAxis("Horizontal"), 0.3f, 1e-6);  // sensitivity 3 per second
  EXPECT_TRUE(in.GetButton("Horizontal"));
  EXPECT_FALSE(in.GetButton("Vertical"));
  in.BeginFrame(0.1f);
  in.BeginFrame(0.1f);
  in.BeginFrame(0.1f);
  EXPECT_EQ(in.GetAxis("Horizontal"), 1.0f);  // never overshoots

  // The arrow held with the letter of the other direction cancels out.
  in.Push(InputEvent::KeyPress(Key::LeftArrow));
  in.BeginFrame(0.1f);
  EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_NEAR(in.GetAxis("Horizontal"), 0.7f, 1e-6);  // falling back by gravity 3
  // Letting go of D leaves left: the reversal snaps through 0.
  in.Push(InputEvent::KeyRelease(Key::D));
  in.BeginFrame(0.1f);
  EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1.0f);
  EXPECT_NEAR(in.GetAxis("Horizontal"), -0.3f, 1e-6);
  in.Push(InputEvent::KeyRelease(Key::LeftArrow));
  in.BeginFrame(0.05f);
  EXPECT_NEAR(in.GetAxis("Horizontal"), -0.15f, 1e-6);
  in.BeginFrame(0.05f);
  EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);

  in.Push(InputEvent::KeyPress(Key::S));
  in.BeginFrame(1.0f);
  EXPECT_EQ(in.GetAxis("Vertical"), -1.0f);
  EXPECT_EQ(in.GetAxis("No Such Axis"), 0.0f);
  EXPECT_EQ(in.GetAxisRaw("vertical"), -1.0f);
}

TEST(InputAxes, PointerAndWheelAxesFollowTheFrame) {
  Input in;
  in.Push(InputEvent::MouseMoveTo({0, 0}));
  in.BeginFrame(kDt);
  in.Push(InputEvent::MouseMoveTo({20, -10}));
  in.Push(InputEvent::Wheel(-1));
  in.BeginFrame(kDt);
  EXPECT_FLOAT_EQ(in.GetAxisRaw("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(in.GetAxisRaw("Mouse Y"), -1.0f);
  EXPECT_FLOAT_EQ(in.GetAxisRaw("Mouse ScrollWheel"), -0.1f);
  EXPECT_LE(in.GetAxis("Mouse ScrollWheel"), 0.0f);
  EXPECT_FALSE(in.GetButton("Mouse X"));
  in.BeginFrame(kDt);
  EXPECT_EQ(in.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(in.GetAxisRaw("Mouse ScrollWheel"), 0.0f);

  // A designer may ease the wheel: then the smoothed value keeps the sign of
  // the notch on the frame it turns and fades afterwards.
  AxisSettings wheel = *in.GetAxisSettings("Mouse ScrollWheel");
  wheel.smooth = true;
  wheel.sensitivity = 1.0f;
  wheel.gravity = 1.0f;
  in.SetAxis("Mouse ScrollWheel", wheel);
  in.Push(InputEvent::Wheel(2));
  in.BeginFrame(0.1f);
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 0.1f);
  in.BeginFrame(0.05f);
  EXPECT_NEAR(in.GetAxis("Mouse ScrollWheel"), 0.05f, 1e-6);
  in.Push(InputEvent::Wheel(-1));
  in.BeginFrame(0.01f);
  EXPECT_NEAR(in.GetAxis("Mouse ScrollWheel"), -0.01f, 1e-6);
}

TEST(InputFocus, ReleaseAllEndsEverythingHeld) {
  Input in;
  in.Push(InputEvent::KeyPress(Key::W));
  in.Push(InputEvent::MousePress(0, {3, 3}));
  in.Push(InputEvent::FingerDown(0, {3, 3}));
  in.BeginFrame(kDt);
  in.Push(InputEvent::FingerDown(1, {9, 9}));  // not seen yet when focus goes
  in.ReleaseAll();
  in.BeginFrame(kDt);
  EXPECT_EQ(KeyFrame(in, Key::W), "--U");
  EXPECT_EQ(MouseFrame(in, 0), "--U");
  EXPECT_EQ(in.mousePosition(), glm::vec2(3, 3));
  EXPECT_EQ(Phases(in), "0C 1B");
  in.BeginFrame(kDt);
  EXPECT_EQ(Phases(in), "1C");
  in.BeginFrame(kDt);
  EXPECT_EQ(Phases(in), "");
  EXPECT_FALSE(in.GetKey(Key::W));
}

// ------------------------------------------------------------ scripted source

struct ScriptRun {
  Input in;
  InputScript script;
  long frame = 0;
  double time = 0.0;
  void Step(double dt = 1.0 / 60.0) {
    script.Feed(in, frame, time);
    in.BeginFrame(static_cast<float>(dt));
    ++frame;
    time += dt;
  }
};

TEST(InputScript, TapsClicksAndKeysByFrame) {
  ScriptRun run;
  run.script.Tap(Moment::AtFrame(2), {30, 40}, 0);
  run.script.Click(Moment::AtFrame(2), {70, 80}, 1);
  run.script.KeyPress(Moment::AtFrame(1), Key::Space, 2);
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    run.Step();
    seen.push_back(Phases(run.in) + "|" + MouseFrame(run.in, 1) + "|" + KeyFrame(run.in, Key::Space));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"|---|---", "|---|DH-", "0B|DH-|-H-", "0E|--U|--U", "|---|---",
                                            "|---|---"}));
  EXPECT_EQ(run.in.mousePosition(), glm::vec2(70, 80));
  EXPECT_TRUE(run.script.Done());
}

TEST(InputScript, DragByTimeMovesEvenlyAndEnds) {
  ScriptRun run;
  run.script.Drag(Moment::AtTime(0.125), {0, 0}, {100, 0}, 0.5, 4, 0);
  std::vector<float> xs;
  bool ended = false;
  for (int i = 0; i < 60 && !ended; ++i) {
    run.Step(0.0625);
    if (run.in.touchCount() == 1) {
      xs.push_back(run.in.GetTouch(0).position.x);
      ended = run.in.GetTouch(0).phase == TouchPhase::Ended;
    }
  }
  ASSERT_TRUE(ended);
  // down at 0.125 s, then one move each 0.125 s, on every other frame; the
  // last move and the release land on the same frame
  EXPECT_EQ(xs, (std::vector<float>{0, 0, 25, 25, 50, 50, 75, 75, 100}));
  EXPECT_EQ(run.in.GetTouch(0).deltaPosition, glm::vec2(25, 0));
}

TEST(InputScript, MouseDragHoldsTheButtonAndEventsAddedLateSortIn) {
  ScriptRun run;
  run.script.Drag(Moment::AtFrame(0), {10, 10}, {40, 10}, 3, 3, -2);  // secondary button
  run.Step();
  EXPECT_EQ(MouseFrame(run.in, 1), "DH-");
  run.script.KeyPress(Moment::AtFrame(1), Key::E);
  run.script.KeyPress(Moment::AtFrame(0), Key::Q);  // already due: pushed on the next feed
  run.Step();
  EXPECT_TRUE(run.in.GetKeyDown(Key::E));
  EXPECT_TRUE(run.in.GetKeyDown(Key::Q));
  EXPECT_FLOAT_EQ(run.in.GetAxisRaw("Mouse X"), 1.0f);
  run.Step();
  run.Step();
  EXPECT_EQ(MouseFrame(run.in, 1), "--U");
  EXPECT_EQ(run.in.mousePosition(), glm::vec2(40, 10));
  EXPECT_TRUE(run.script.Done());
}

}  // namespace
}  // namespace vk
