// Taking a tower's gun in hand: the rig holds a put-away copy of every
// weapon the mode offers, refuses with the game's messages when there is
// nothing to hold, flies the view in over the tower and back out, hands
// the main-camera role over and back, keeps the aim between 70 degrees up
// and down, switches weapons round the list, and fires the weapon in hand.
#include <string>
#include <vector>

#include "fps/fps_control.h"
#include "paths/indicator_control.h"
#include "fps_fixture.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/time.h"

namespace td {
namespace {

using testing::FiringRange;
using testing::kFrame;

class FirstPerson : public FiringRange {
 protected:
  void SetUp() override {
    FiringRange::SetUp();
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);  // the shipped weapons
    vk::Input::instance = &input_;
    Velkin::onGameMessageE.Subscribe(Velkin::GameMessageHandler::Bind(onMessage_));
    Velkin::onFPSModeE.Subscribe(Velkin::FPSModeHandler::Bind(onMode_));

    vk::GameObject* cam = vk::GameObject::Create("MainCamera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 30, -20});
    cam->transform().SetEulerAngles({50, 0, 0});
    mainCam_ = cam->AddComponent<vk::Camera>();
    mainCam_->fieldOfView = 40;
  }
  void TearDown() override {
    Velkin::onGameMessageE.Unsubscribe(Velkin::GameMessageHandler::Bind(onMessage_));
    Velkin::onFPSModeE.Unsubscribe(Velkin::FPSModeHandler::Bind(onMode_));
    vk::Input::instance = nullptr;
    FiringRange::TearDown();
  }

  // The rig as a scene sets it up: root, aiming pivot, camera (field of
  // view 70) and weapon pivot; `configure` sets the designer's values
  // before game control's set-up and the first frame.
  FPSControl* Rig(const std::function<void(FPSControl&)>& configure = nullptr, bool byGameControl = true) {
    vk::GameObject* root = vk::GameObject::Create("FPSRig");
    vk::GameObject* pivot = vk::GameObject::Create("CameraPivot", root);
    vk::GameObject* cam = vk::GameObject::Create("Camera", pivot);
    fpsCam_ = cam->AddComponent<vk::Camera>();
    fpsCam_->fieldOfView = 70;
    vk::GameObject* weapons = vk::GameObject::Create("WeaponPivot", pivot);
    auto* c = root->AddComponent<FPSControl>();
    c->cameraPivot = &pivot->transform();
    c->camT = &cam->transform();
    c->weaponPivot = &weapons->transform();
    if (configure) configure(*c);
    if (byGameControl) c->Init();
    vk::Engine::RunFrame(kFrame);  // its start
    return c;
  }

  // A built tower holding the weapon of that prefabID (-1: none).
  static UnitTower* GunTower(int weaponID, glm::vec3 at = {10, 0, 10}) {
    UnitTower* t = Tower(TowerType_::Block, {Level(1)}, at);
    t->FPSWeaponID = weaponID;
    return t;
  }

  static std::vector<std::string> Held(const FPSControl& c) {
    std::vector<std::string> out;
    for (const FPSWeapon* w : c.weaponList)
      if (w->gameObject()->activeSelf()) out.push_back(w->weaponName);
    return out;
  }

  void Frames(int n, glm::vec2 pointerPerFrame = {0, 0}) {
    for (int i = 0; i < n; ++i) {
      if (pointerPerFrame != glm::vec2(0)) input_.Push(vk::InputEvent::MouseMoveBy({0, 0}, pointerPerFrame));
      input_.BeginFrame(float(kFrame));
      vk::Engine::RunFrame(kFrame);
    }
  }

  vk::Input input_;
  vk::Camera* mainCam_ = nullptr;
  vk::Camera* fpsCam_ = nullptr;
  std::vector<std::string> messages_;
  std::vector<bool> modes_;
  std::function<void(std::string_view)> onMessage_ = [this](std::string_view m) { messages_.emplace_back(m); };
  std::function<void(bool)> onMode_ = [this](bool on) { modes_.push_back(on); };
};

TEST_F(FirstPerson, TheRigHoldsAPutAwayCopyOfEveryOfferedWeaponAndRests) {
  FPSControl* c = Rig([](FPSControl& rig) { rig.unavailableIDList = {1}; });
  EXPECT_EQ(c->availableIDList, (std::vector<int>{0, 2}));
  ASSERT_EQ(c->weaponList.size(), 2u);
  for (const FPSWeapon* w : c->weaponList) {
    EXPECT_EQ(w->transform().parent(), c->weaponPivot);  // copies, not the database's templates
    EXPECT_EQ(w->transform().localPosition(), glm::vec3(0));
  }
  EXPECT_EQ(Held(*c), std::vector<std::string>{"Service Carbine"});
  EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_FALSE(FPSControl::IsIDAvailable(1));
  EXPECT_TRUE(FPSControl::IsIDAvailable(2));
  EXPECT_FALSE(FPSControl::IsInFPSMode());
}

// Nothing to hold: the game says why, and the view stays where it is.
// In a scene without game control the rig brings itself up at its start
// and rests as usual.
TEST_F(FirstPerson, TheRigStartsWithoutGameControl) {
  FPSControl* c = Rig(nullptr, false);
  EXPECT_TRUE(FPSControl::instance.Refers(c));
  EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_EQ(c->weaponList.size(), 3u);
}

TEST_F(FirstPerson, TakingATowerIsRefusedWithTheGamesMessage) {
  struct Case {
    std::vector<int> unavailable;
    bool towerWeapon;
    int towerWeaponID;
    const char* message;
  };
  const Case cases[] = {
      {{0, 1, 2}, false, 0, "No available weapon"},
      {{}, true, -1, "Tower doesn't have a weapon"},
      {{2}, true, 2, "Tower doesn't have a weapon"},  // its weapon is not offered here
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    messages_.clear();
    FPSControl* c = Rig([&](FPSControl& rig) {
      rig.unavailableIDList = k.unavailable;
      rig.useTowerWeapon = k.towerWeapon;
    });
    FPSControl::Show(*GunTower(k.towerWeaponID));
    EXPECT_EQ(messages_, std::vector<std::string>{k.message});
    EXPECT_FALSE(FPSControl::IsInFPSMode());
    EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_EQ(vk::Camera::main(), mainCam_);
    vk::DestroyImmediate(c->gameObject());
  }
}

// The view flies from the strategy camera to 5 units above the tower in a
// second, with the tower's own weapon in hand; the player aims only once
// it has arrived. Leaving flies it back and the strategy camera takes over.
TEST_F(FirstPerson, TheViewFliesInOverTheTowerAndBackOut) {
  FPSControl* c = Rig([](FPSControl& rig) { rig.useTowerWeapon = true; });
  UnitTower* lancer = GunTower(2);
  FPSControl::Show(*lancer);
  EXPECT_TRUE(FPSControl::IsInFPSMode());
  // The building side's cursor tile stays put while the gun is in hand.
  ASSERT_NE(IndicatorControl::fpsHoldsPointer, nullptr);
  EXPECT_TRUE(IndicatorControl::fpsHoldsPointer());
  EXPECT_EQ(modes_, std::vector<bool>{true});
  EXPECT_FALSE(input_.cursorVisible());
  EXPECT_EQ(Held(*c), std::vector<std::string>{"Rail Carbine"});
  EXPECT_EQ(FPSControl::GetCurrentWeapon()->weaponName, "Rail Carbine");
  EXPECT_EQ(vk::Camera::main(), fpsCam_);  // the role moves at the start of the flight
  EXPECT_FALSE(FPSControl::EnableInput());
  EXPECT_NEAR(glm::distance(c->camT->position(), mainCam_->transform().position()), 0.0f, 1e-3f);

  Frames(30);
  EXPECT_FALSE(FPSControl::EnableInput());  // halfway there
  EXPECT_GT(fpsCam_->fieldOfView, 40.0f);
  EXPECT_LT(fpsCam_->fieldOfView, 70.0f);
  Frames(35);
  EXPECT_TRUE(FPSControl::EnableInput());
  EXPECT_NEAR(glm::distance(c->camT->position(), lancer->transform().position() + glm::vec3(0, 5, 0)), 0.0f,
              1e-3f);
  EXPECT_FLOAT_EQ(fpsCam_->fieldOfView, 70.0f);

  FPSControl::Hide();
  EXPECT_FALSE(FPSControl::IsInFPSMode());
  EXPECT_FALSE(IndicatorControl::fpsHoldsPointer());
  EXPECT_TRUE(input_.cursorVisible());
  EXPECT_FALSE(FPSControl::EnableInput());
  Frames(65);
  EXPECT_EQ(modes_, (std::vector<bool>{true, false}));
  EXPECT_EQ(vk::Camera::main(), mainCam_);
  EXPECT_FALSE(fpsCam_->enabled());
  EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_NEAR(glm::distance(c->camT->position(), mainCam_->transform().position()), 0.0f, 1e-3f);
}

// Taking the tower again while the view flies out turns it back in: the
// player ends up in the mode, looking through the rig's camera. Leaving a
// mode the player is not in does nothing.
TEST_F(FirstPerson, TakingTheTowerAgainHalfwayOutTurnsTheViewBackIn) {
  FPSControl* c = Rig();
  UnitTower* tower = GunTower(0);
  FPSControl::Hide();
  EXPECT_TRUE(modes_.empty());
  EXPECT_TRUE(input_.cursorVisible());

  FPSControl::Show(*tower);
  Frames(65);
  FPSControl::Hide();
  Frames(30);
  FPSControl::Show(*tower);
  Frames(65);
  EXPECT_EQ(modes_, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(FPSControl::IsInFPSMode());
  EXPECT_TRUE(FPSControl::EnableInput());
  EXPECT_TRUE(c->gameObject()->activeSelf());
  EXPECT_TRUE(fpsCam_->enabled());
  EXPECT_EQ(vk::Camera::main(), fpsCam_);
  EXPECT_FALSE(input_.cursorVisible());
}

TEST_F(FirstPerson, AimingKeepsThePitchWithinSeventyDegreesAndYawFree) {
  FPSControl* c = Rig();
  FPSControl::Show(*GunTower(0));
  Frames(65);
  ASSERT_TRUE(FPSControl::EnableInput());
  auto pitch = [&] {  // positive looks down
    const float x = c->cameraPivot->eulerAngles().x;
    return x > 180 ? x - 360 : x;
  };
  Frames(10, {0, -500});  // the pointer pulled far down: the aim dips to its limit
  EXPECT_NEAR(pitch(), 70.0f, 1e-2f);
  Frames(10, {0, 500});   // and far up
  EXPECT_NEAR(pitch(), -70.0f, 1e-2f);
  const float yaw0 = c->cameraPivot->eulerAngles().y;
  Frames(1, {50, 0});  // 5 units of "Mouse X" at sensitivity 2
  EXPECT_NEAR(std::fmod(c->cameraPivot->eulerAngles().y - yaw0 + 360.0f, 360.0f), 10.0f, 1e-2f);
  EXPECT_NEAR(c->cameraPivot->eulerAngles().z, 0.0f, 1e-3f);  // never any roll
}

TEST_F(FirstPerson, SwitchingGoesRoundTheListUnlessTheTowerHoldsTheWeapon) {
  FPSControl* c = Rig();
  FPSControl::SelectPrevWeapon();  // from the first to the last
  EXPECT_EQ(Held(*c), std::vector<std::string>{"Rail Carbine"});
  FPSControl::SelectNextWeapon();  // from the last to the first
  EXPECT_EQ(Held(*c), std::vector<std::string>{"Service Carbine"});
  FPSControl::SelectWeapon(1);
  EXPECT_EQ(Held(*c), std::vector<std::string>{"Grenade Launcher"});

  c->useTowerWeapon = true;
  FPSControl::SelectNextWeapon();
  EXPECT_EQ(Held(*c), std::vector<std::string>{"Grenade Launcher"});
}

// The trigger fires the weapon in hand: the shot leaves, the spread grows
// and decays, the panel hears the reload of the last round before the shot.
TEST_F(FirstPerson, FiringTheWeaponInHandKicksAndReportsTheShot) {
  std::vector<std::string> heard;
  auto onShoot = [&] { heard.emplace_back("shoot"); };
  auto onReload = [&](bool on) { heard.emplace_back(on ? "reload" : "loaded"); };
  Velkin::onFPSShootE.Subscribe(Velkin::FPSShootHandler::Bind(onShoot));
  Velkin::onFPSReloadE.Subscribe(Velkin::FPSReloadHandler::Bind(onReload));

  FPSControl* c = Rig([](FPSControl& rig) { rig.useTowerWeapon = true; });
  FPSControl::Show(*GunTower(2));  // the rail carbine: four rounds, recoil 2
  Frames(65);
  Unit* creep = Target(c->camT->position() + c->camT->forward() * 20.0f, 1000);
  ASSERT_EQ(FPSControl::GetCurrentAmmoCount(), 4);
  EXPECT_EQ(FPSControl::GetTotalAmmoCount(), 4);
  FPSControl::Fire();
  EXPECT_EQ(FPSControl::GetCurrentAmmoCount(), 3);
  EXPECT_FLOAT_EQ(FPSControl::GetRecoilModifier(), 2.0f);
  EXPECT_TRUE(c->recoiling);
  EXPECT_TRUE(c->shaking);
  Frames(10);
  EXPECT_LT(creep->HP, 1000);
  EXPECT_LT(FPSControl::GetRecoilModifier(), 2.0f);
  FPSControl::Fire();  // still cooling down: nothing
  EXPECT_EQ(FPSControl::GetCurrentAmmoCount(), 3);

  c->currentWeapon->currentAmmo = 1;
  Frames(80);
  heard.clear();
  FPSControl::Fire();
  EXPECT_EQ(heard, (std::vector<std::string>{"reload", "shoot"}));
  EXPECT_FLOAT_EQ(FPSControl::GetReloadProgress(), 0.0f);
  Frames(200);
  EXPECT_EQ(FPSControl::GetCurrentAmmoCount(), 4);
  EXPECT_FALSE(c->recoiling);
  EXPECT_FALSE(c->shaking);

  Velkin::onFPSShootE.Unsubscribe(Velkin::FPSShootHandler::Bind(onShoot));
  Velkin::onFPSReloadE.Unsubscribe(Velkin::FPSReloadHandler::Bind(onReload));
}

// Leaving while a heavy kick still shakes the view cuts it short when the
// rig goes to rest; the next visit's shots kick and shake again.
TEST_F(FirstPerson, AKickCutShortByLeavingReturnsOnTheNextVisit) {
  FPSControl* c = Rig([](FPSControl& rig) { rig.useTowerWeapon = true; });
  UnitTower* tower = GunTower(0);
  FPSControl::Show(*tower);
  Frames(65);
  c->currentWeapon->recoil = 8;  // a shake of 0.8 that lasts 1.6 s, longer than the flight out
  FPSControl::Fire();
  FPSControl::Hide();
  Frames(65);
  ASSERT_FALSE(c->gameObject()->activeSelf());

  FPSControl::Show(*tower);
  Frames(65);
  c->camT->SetLocalPosition(glm::vec3(0));
  const glm::quat weaponRest = c->weaponPivot->localRotation();
  FPSControl::Fire();
  EXPECT_TRUE(c->shaking);
  EXPECT_TRUE(c->recoiling);
  Frames(2);
  EXPECT_GT(glm::length(c->camT->localPosition()), 0.0f) << "the view does not shake";
  EXPECT_LT(glm::dot(c->weaponPivot->localRotation(), weaponRest), 0.99999f) << "the weapon does not kick";
}

// The view's shake is a look: however many frames it lasts, it takes no
// numbers from the game's stream, so a replay with the same seed plays the
// same at any frame rate.
TEST_F(FirstPerson, TheShakeDrawsNothingFromTheGamesStream) {
  FPSControl* c = Rig([](FPSControl& rig) { rig.useTowerWeapon = true; });
  FPSControl::Show(*GunTower(0));
  Frames(65);
  c->currentWeapon->recoil = 8;  // a shake that lasts 1.6 s
  FPSControl::Fire();
  ASSERT_TRUE(c->shaking);
  vk::Rng untouched = vk::GameRng();
  c->camT->SetLocalPosition(glm::vec3(0));
  Frames(30);
  EXPECT_GT(glm::length(c->camT->localPosition()), 0.0f) << "the view does not shake";
  EXPECT_EQ(vk::GameRng().Value(), untouched.Value());
}

// A level left from first-person mode (the player restarts from the pause
// menu) gives the player the pointer back.
TEST_F(FirstPerson, LeavingTheLevelInFirstPersonGivesThePointerBack) {
  FPSControl* c = Rig();
  FPSControl::Show(*GunTower(0));
  Frames(20);
  ASSERT_FALSE(input_.cursorVisible());
  vk::DestroyImmediate(c->gameObject());
  EXPECT_TRUE(input_.cursorVisible());
  EXPECT_FALSE(FPSControl::ActiveInScene());
}

// Fast forward on a slow machine makes for long frames of game time: the
// kick and the spread still die away instead of swinging back and forth.
TEST_F(FirstPerson, TheKickDiesAwayInLongFrames) {
  FPSControl* c = Rig([](FPSControl& rig) { rig.useTowerWeapon = true; });
  FPSControl::Show(*GunTower(2));
  Frames(65);
  vk::Time::SetTimeScale(3);
  FPSControl::Fire();
  for (int i = 0; i < 30; ++i) {
    input_.BeginFrame(1.0f / 30);
    vk::Engine::RunFrame(1.0 / 30);  // a tenth of a second of game time a frame
  }
  vk::Time::SetTimeScale(1);
  EXPECT_FALSE(c->recoiling);
  EXPECT_GE(FPSControl::GetRecoilModifier(), 0.0f);
  EXPECT_LT(FPSControl::GetRecoilModifier(), 0.5f);
}

}  // namespace
}  // namespace td
