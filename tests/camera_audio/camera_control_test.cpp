// The strategy camera's rig in a bare scene: a pivot with the camera 20
// units behind it, moved by input pushed into the game's input layer as
// the window pushes it, frame by frame.
#include <gtest/gtest.h>

#include "camera_audio/camera_control.h"
#include "core/velkin.h"
#include "platform/blur_effect.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace td {
namespace {

constexpr double kFrameCameraControl = 1.0 / 60;

class CameraRig : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::Time::Reset();
    vk::log::SetEcho(false);
    vk::Input::instance = &input;
    vk::SceneManager::CreateEmpty("Camera");
  }
  void TearDown() override {
    vk::Engine::Shutdown();
    vk::Input::instance = nullptr;
    vk::Time::SetTimeScale(1);
    CameraControl::clearSelectedTower = nullptr;
  }

  // The rig as a map has it; `tune` sets designer fields before it wakes.
  template <class Tune>
  CameraControl* Rig(Tune tune) {
    vk::GameObject* pivot = vk::GameObject::Create("CameraRig");
    pivot->SetActive(false);
    pivot->transform().SetEulerAngles({50, 0, 0});
    vk::GameObject* cam = vk::GameObject::Create("MainCamera", pivot);
    cam->SetTag("MainCamera");
    cam->transform().SetLocalPosition({0, 0, -20});
    cam->AddComponent<vk::Camera>();
    blur = cam->AddComponent<vk::BlurEffect>();
    blur->SetEnabled(false);
    auto* c = pivot->AddComponent<CameraControl>();
    tune(*c);
    pivot->SetActive(true);
    Frames(1);
    return c;
  }
  CameraControl* Rig() {
    return Rig([](CameraControl&) {});
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      input.BeginFrame(float(kFrameCameraControl));
      vk::Engine::RunFrame(kFrameCameraControl);
    }
  }

  vk::Input input;
  vk::BlurEffect* blur = nullptr;
};

TEST_F(CameraRig, StartKeepsTheLimitsSaneAndTakesTheCameraDepth) {
  CameraControl* c = Rig([](CameraControl& cc) {
    cc.minRotateAngle = 5;
    cc.maxRotateAngle = 120;
    cc.minZoomDistance = 0.2f;
  });
  EXPECT_EQ(c->minRotateAngle, 10);
  EXPECT_EQ(c->maxRotateAngle, 89);
  EXPECT_EQ(c->minZoomDistance, 1);
  EXPECT_FLOAT_EQ(c->currentZoom, -20);
  ASSERT_NE(c->camT, nullptr);
  EXPECT_EQ(c->camT->gameObject()->name(), "MainCamera");
  EXPECT_EQ(c->blurEffect.get(), blur);
}

// A flick of 150 pixels in one frame drops the tower selection; let go, the
// view glides on, its speed shrinking by (1 - 10 x step) every frame.
TEST_F(CameraRig, AFastFlickClearsTheSelectionAndGlides) {
  static int cleared = 0;
  cleared = 0;
  CameraControl::clearSelectedTower = [] { ++cleared; };
  CameraControl* c = Rig([](CameraControl& cc) {
    cc.minPosX = cc.minPosZ = -1000;
    cc.maxPosX = cc.maxPosZ = 1000;
  });
  input.Push(vk::InputEvent::FingerDown(0, {400, 300}));
  Frames(1);
  input.Push(vk::InputEvent::FingerMove(0, {410, 300}));
  Frames(1);  // the first move only marks where the finger is
  EXPECT_EQ(cleared, 0);
  input.Push(vk::InputEvent::FingerMove(0, {420, 300}));
  Frames(1);  // 10 pixels: speed 1, not fast
  EXPECT_EQ(cleared, 0);
  input.Push(vk::InputEvent::FingerMove(0, {570, 300}));
  Frames(1);  // 150 pixels: speed 15
  EXPECT_EQ(cleared, 1);
  input.Push(vk::InputEvent::FingerUp(0, {570, 300}));
  Frames(1);
  const float speed = c->moveMagnitude;
  const float x0 = c->transform().position().x;
  Frames(1);
  EXPECT_NEAR(c->moveMagnitude, speed * (1 - 10 * float(kFrameCameraControl)), 1e-4f);
  // The view moved left (against the finger) by speed x panSpeed x step.
  EXPECT_NEAR(c->transform().position().x, x0 - speed * 5 * float(kFrameCameraControl), 1e-4f);
  Frames(120);
  EXPECT_LT(c->moveMagnitude, 1e-3f);
}

TEST_F(CameraRig, TheMapNeverLeavesTheLimitsWhateverTheInput) {
  CameraControl* c = Rig();
  input.Push(vk::InputEvent::KeyPress(vk::Key::D));
  input.Push(vk::InputEvent::KeyPress(vk::Key::W));
  Frames(300);
  EXPECT_FLOAT_EQ(c->transform().position().x, 10);
  EXPECT_FLOAT_EQ(c->transform().position().z, 10);
  input.Push(vk::InputEvent::KeyRelease(vk::Key::D));
  input.Push(vk::InputEvent::KeyRelease(vk::Key::W));
  // A flick of 2000 pixels towards the far corner stops there too.
  input.Push(vk::InputEvent::FingerDown(0, {2000, 2000}));
  Frames(1);
  input.Push(vk::InputEvent::FingerMove(0, {1990, 1990}));
  Frames(1);
  input.Push(vk::InputEvent::FingerMove(0, {0, 0}));
  input.Push(vk::InputEvent::FingerUp(0, {0, 0}));
  Frames(60);
  EXPECT_FLOAT_EQ(c->transform().position().x, 10);
  EXPECT_FLOAT_EQ(c->transform().position().z, 10);
  c->transform().SetPosition({-400, 3, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(c->transform().position().x, -10);
  EXPECT_FLOAT_EQ(c->transform().position().y, 3);
}

// The wheel sets the depth at once; the camera eases towards it over
// several frames, on real time, so it eases while the game is paused too.
TEST_F(CameraRig, TheWheelZoomEasesEvenWhilePaused) {
  CameraControl* c = Rig();
  vk::Time::SetTimeScale(0);
  input.Push(vk::InputEvent::Wheel(10));  // 10 notches x 0.1 x zoomSpeed 5: 5 units in
  Frames(1);
  EXPECT_FLOAT_EQ(c->currentZoom, -15);
  const float after1 = c->camT->localPosition().z;
  EXPECT_GT(after1, -20);
  EXPECT_LT(after1, -19);
  Frames(120);
  EXPECT_NEAR(c->camT->localPosition().z, -15, 0.01f);
  input.Push(vk::InputEvent::Wheel(-100));
  Frames(200);
  EXPECT_NEAR(c->camT->localPosition().z, -30, 0.01f);
  EXPECT_FLOAT_EQ(c->camT->localPosition().x, 0);
}

// In first person the rig ignores input and SetPosition, and picks up
// where it was when the player comes back.
TEST_F(CameraRig, FirstPersonModeFreezesTheRig) {
  CameraControl* c = Rig();
  Velkin::OnFPSMode(true);
  CameraControl::SetPosition({5, 0, 5});
  input.Push(vk::InputEvent::KeyPress(vk::Key::D));
  Frames(30);
  EXPECT_EQ(c->transform().position(), glm::vec3(0.0f));
  Velkin::OnFPSMode(false);
  Frames(30);
  EXPECT_GT(c->transform().position().x, 2);
  CameraControl::SetPosition({-3, 0, 4});
  EXPECT_EQ(c->transform().position(), glm::vec3(-3, 0, 4));
}

// The blur fades in over a quarter second of real time while the game is
// paused, and out again, switching itself off at the end.
TEST_F(CameraRig, TheBlurFadesInAndOutWhilePaused) {
  Rig();
  vk::Time::SetTimeScale(0);
  CameraControl::TurnBlurOn();
  EXPECT_TRUE(blur->enabled());
  Frames(7);
  EXPECT_GT(vk::BlurEffect::Current(), 0.5f);
  EXPECT_LT(vk::BlurEffect::Current(), 2.0f);
  Frames(10);
  EXPECT_FLOAT_EQ(vk::BlurEffect::Current(), 2.0f);
  EXPECT_TRUE(blur->enabled());
  CameraControl::TurnBlurOff();
  Frames(20);
  EXPECT_FLOAT_EQ(blur->blurSize, 0.0f);
  EXPECT_FALSE(blur->enabled());
  EXPECT_FLOAT_EQ(vk::BlurEffect::Current(), 0.0f);
  // Opening a screen as the last one's blur still fades out leaves the blur on.
  CameraControl::TurnBlurOn();
  Frames(17);
  CameraControl::TurnBlurOff();
  Frames(3);
  CameraControl::TurnBlurOn();
  Frames(20);
  EXPECT_TRUE(blur->enabled());
  EXPECT_FLOAT_EQ(vk::BlurEffect::Current(), 2.0f);
  // A missing effect fades nothing.
  CameraControl::FadeBlur(nullptr, 0, 2);
  Frames(1);
}


// With screen-edge panning on, the pointer resting in the zone pans slowly,
// past the edge three times as fast; in the middle nothing moves.
TEST_F(CameraRig, ThePointerAtTheScreenEdgePans) {
  CameraControl* c = Rig([](CameraControl& cc) {
    cc.enableMousePanning = true;
    cc.minPosX = cc.minPosZ = -1000;
    cc.maxPosX = cc.maxPosZ = 1000;
  });
  struct Case {
    glm::vec2 at;
    glm::vec3 perSecond;
  } cases[] = {
      {{640, 360}, {0, 0, 0}},    {{5, 360}, {-5, 0, 0}},   {{-3, 360}, {-15, 0, 0}},
      {{1275, 360}, {5, 0, 0}},   {{1290, 360}, {15, 0, 0}}, {{640, 715}, {0, 0, 5}},
      {{640, 4}, {0, 0, -5}},     {{1275, 715}, {5, 0, 5}},
  };
  for (const Case& k : cases) {
    input.Push(vk::InputEvent::MouseMoveTo(k.at));
    Frames(1);
    const glm::vec3 from = c->transform().position();
    Frames(60);
    const glm::vec3 moved = c->transform().position() - from;
    EXPECT_NEAR(moved.x, k.perSecond.x, 1e-3f) << k.at.x << "," << k.at.y;
    EXPECT_NEAR(moved.z, k.perSecond.z, 1e-3f) << k.at.x << "," << k.at.y;
  }
}

// With avoidClipping, a wall between the pivot and the camera pulls the
// camera in front of it; once it is gone the camera eases back out.
TEST_F(CameraRig, AWallBehindThePivotPullsTheCameraIn) {
  CameraControl* c = Rig([](CameraControl& cc) { cc.avoidClipping = true; });
  Frames(5);
  EXPECT_FALSE(c->obstacle);
  EXPECT_NEAR(c->camT->localPosition().z, -20, 1e-3f);
  // The camera sits 20 behind the pivot along its view; a wall 10 along that line.
  vk::GameObject* wall = vk::GameObject::Create("Wall");
  wall->transform().SetPosition(c->transform().TransformPoint({0, 0, -10}));
  wall->transform().SetRotation(c->transform().rotation());
  wall->AddComponent<vk::BoxCollider>()->SetSize({10, 10, 0.5f});
  Frames(30);
  EXPECT_TRUE(c->obstacle);
  EXPECT_NEAR(c->camT->localPosition().z, -0.85f * 9.75f, 0.05f);
  vk::DestroyImmediate(wall);
  Frames(120);
  EXPECT_FALSE(c->obstacle);
  EXPECT_NEAR(c->camT->localPosition().z, -20, 0.01f);
}

}  // namespace
}  // namespace td
