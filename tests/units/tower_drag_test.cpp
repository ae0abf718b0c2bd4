// Building by drag and drop: the player presses a build button, the tower's
// sample follows the pointer tile by tile over the platform, and the tower
// is built where the sample stands when the player presses (mouse) or lifts
// the finger (touch). Escape, the secondary button, a cancel, a press on the
// interface or off the platform build nothing and spend nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat_fixture.h"
#include "paths/build_manager.h"
#include "paths/build_services.h"
#include "paths/platform_td.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/builder.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"

namespace td::testing {
namespace {

// The game's wallet and tower list as the build manager asks for them.
struct WalletServices : BuildServices {
  std::vector<BuildableTower*> kinds;
  bool removeColliders = false;  // keep samples out of physics, as the game does
  void RemoveColliders(vk::GameObject& go) override {
    if (!removeColliders) return;
    for (vk::Collider* c : go.GetComponentsInChildren<vk::Collider>(true)) c->gameObject()->RemoveComponent(c);
  }
  std::vector<BuildableTower*> GetTowerDBList() const override { return kinds; }
  int HasSufficientResource(const std::vector<int>& cost) const override {
    return ResourceManager::HasSufficientResource(cost);
  }
  void SpendResource(const std::vector<int>& cost) override { ResourceManager::SpendResource(cost); }
};

class TowerDrag : public Battlefield {
 protected:
  void SetUp() override {
    Battlefield::SetUp();
    vk::Input::instance = &input;
    vk::GameObject* cam = vk::GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 30, 0});
    cam->transform().SetEulerAngles({90, 0, 0});  // looking straight down
    camera = cam->AddComponent<vk::Camera>();

    // An 8 x 8 platform of 2-unit cells, its top at y = 0.5.
    vk::GameObject* ground = vk::GameObject::Create("Platform");
    ground->SetLayer(Velkin::GetLayerPlatform());
    ground->transform().SetLocalScale({8, 1, 8});
    ground->AddComponent<vk::BoxCollider>();
    ground->AddComponent<PlatformTD>();

    kind = TowerTemplateOutsideScene();
    services.kinds = {kind};
    vk::GameObject* go = vk::GameObject::Create("BuildManager");
    go->SetActive(false);
    manager = go->AddComponent<BuildManager>();
    manager->buildMode = BuildMode_::DragNDrop;
    manager->gridSize = 2;
    manager->SetServices(&services);
    manager->Init();
    go->SetActive(true);
    Frame();  // the build manager starts and makes the sample

    // An interface panel over the whole screen, switched on by the cases
    // that press on the interface.
    vk::GameObject::Create("EventSystem")->AddComponent<vk::ui::EventSystem>();
    vk::GameObject* canvas = vk::ui::MakeCanvas("Canvas");
    panel = vk::ui::MakeImage("Panel", canvas, vk::ui::Place::Fill(), glm::vec4(0, 0, 0, 0.5f))->gameObject();
    panel->SetActive(false);

    Velkin::onDragNDropE.Subscribe(Velkin::DragNDropHandler::Bind(onDrag));
    Velkin::onGameMessageE.Subscribe(Velkin::GameMessageHandler::Bind(onMessage));
  }
  void TearDown() override {
    Velkin::onDragNDropE.Clear();
    Velkin::onGameMessageE.Clear();
    vk::Input::instance = nullptr;
    Battlefield::TearDown();
  }

  // A block tower kind costing 10 coins, as the database would hold it.
  static UnitTower* TowerTemplateOutsideScene() {
    vk::GameObject* go = vk::GameObject::CreateDetached("Wall");
    auto* t = go->AddComponent<UnitTower>();
    t->unitName = "Wall";
    t->prefabID = 4;
    t->type = TowerType_::Block;
    UnitStat s;
    s.cost = {10};
    s.buildDuration = 0.5f;
    t->stats = {s};
    return t;
  }

  // The cases below drive the drag through these.
 public:
  void Frame() {
    input.BeginFrame(float(kFrame));
    vk::Engine::RunFrame(kFrame);
  }
  void Push(const vk::InputEvent& e) {
    input.Push(e);
    Frame();
  }
  glm::vec2 Over(glm::vec3 world) const {
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  UnitTower* Sample() const { return dynamic_cast<UnitTower*>(BuildManager::GetSampleTower(0)); }
  static std::vector<UnitTower*> Built() {
    std::vector<UnitTower*> out;
    for (UnitTower* t : vk::FindObjectsOfType<UnitTower>())
      if (!t->IsSampleTower()) out.push_back(t);
    return out;
  }
  std::string StartDrag(int pointerID = -1) {
    const std::string msg = BuildManager::BuildTower(0, nullptr, pointerID);
    Frame();  // the sample is selected, then the drag begins
    return msg;
  }

  vk::Input input;
  vk::Camera* camera = nullptr;
  vk::GameObject* panel = nullptr;
  BuildManager* manager = nullptr;
  UnitTower* kind = nullptr;
  WalletServices services;
  std::vector<bool> drags;
  std::vector<std::string> messages;
  std::function<void(bool)> onDrag = [this](bool on) { drags.push_back(on); };
  std::function<void(std::string_view)> onMessage = [this](std::string_view m) { messages.emplace_back(m); };
};

TEST_F(TowerDrag, TheSampleFollowsTheMouseTileByTileAndTheTowerIsBuiltOnThePress) {
  ASSERT_NE(Sample(), nullptr);
  EXPECT_EQ(Sample()->srcTower, kind);
  ASSERT_EQ(StartDrag(), "");
  EXPECT_TRUE(BuildManager::InDragNDrop());
  EXPECT_EQ(drags, std::vector<bool>{true});

  Push(vk::InputEvent::MouseMoveTo(Over({1.3f, 0.5f, 2.6f})));
  EXPECT_FLOAT_EQ(Sample()->transform().position().x, 1);
  EXPECT_FLOAT_EQ(Sample()->transform().position().z, 3);
  Push(vk::InputEvent::MouseMoveTo(Over({-2.6f, 0.5f, -0.4f})));
  EXPECT_FLOAT_EQ(Sample()->transform().position().x, -3);
  EXPECT_FLOAT_EQ(Sample()->transform().position().z, -1);
  EXPECT_TRUE(Built().empty());
  EXPECT_EQ(Purse(), (std::vector<int>{100, 10}));

  Push(vk::InputEvent::MousePress(0, Over({-2.6f, 0.5f, -0.4f})));
  const std::vector<UnitTower*> built = Built();
  ASSERT_EQ(built.size(), 1u);
  EXPECT_FLOAT_EQ(built[0]->transform().position().x, -3);
  EXPECT_FLOAT_EQ(built[0]->transform().position().z, -1);
  EXPECT_TRUE(built[0]->IsInConstruction());
  EXPECT_EQ(Purse(), (std::vector<int>{90, 10}));
  EXPECT_FALSE(BuildManager::InDragNDrop());
  EXPECT_FALSE(Sample()->gameObject()->activeSelf());
  EXPECT_EQ(drags, (std::vector<bool>{true, false}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(TowerDrag, ATouchBuildsWhereTheFingerIsLifted) {
  ASSERT_EQ(StartDrag(0), "");
  Push(vk::InputEvent::FingerDown(0, Over({3.2f, 0.5f, 3.1f})));
  EXPECT_FLOAT_EQ(Sample()->transform().position().x, 3);
  Push(vk::InputEvent::FingerMove(0, Over({1.2f, 0.5f, -3.1f})));
  EXPECT_TRUE(Built().empty());
  Push(vk::InputEvent::FingerUp(0, Over({1.2f, 0.5f, -3.1f})));
  const std::vector<UnitTower*> built = Built();
  ASSERT_EQ(built.size(), 1u);
  EXPECT_FLOAT_EQ(built[0]->transform().position().x, 1);
  EXPECT_FLOAT_EQ(built[0]->transform().position().z, -3);
  EXPECT_EQ(Purse(), (std::vector<int>{90, 10}));
  EXPECT_EQ(drags, (std::vector<bool>{true, false}));
}

// Every way a drag ends without a tower: nothing is built or spent, the
// sample is put away and the drag phase ends.
TEST_F(TowerDrag, EndingADragWithoutBuilding) {
  struct Case {
    const char* what;
    int pointer;  // -1 the mouse, else a finger
    bool overUI;
    std::function<void(TowerDrag&)> end;
    const char* message;
  };
  const glm::vec3 tile(1.3f, 0.5f, 2.6f);
  const std::vector<Case> cases = {
      {"Escape", -1, false, [](TowerDrag& t) { t.Push(vk::InputEvent::KeyPress(vk::Key::Escape)); }, ""},
      {"secondary button", -1, false, [&](TowerDrag& t) { t.Push(vk::InputEvent::MousePress(1, t.Over(tile))); }, ""},
      {"cancel", -1, false, [](TowerDrag& t) {
         BuildManager::ExitDragNDrop();
         t.Frame();
       }, ""},
      {"press off the platform", -1, false, [](TowerDrag& t) {
         t.Push(vk::InputEvent::MouseMoveTo(t.Over({20, 0, 20})));
         t.Push(vk::InputEvent::MousePress(0, t.Over({20, 0, 20})));
       }, "Invalid build position"},
      {"press on the interface", -1, true, [&](TowerDrag& t) { t.Push(vk::InputEvent::MousePress(0, t.Over(tile))); }, ""},
      {"finger lifted over the interface", 0, true, [&](TowerDrag& t) {
         t.Push(vk::InputEvent::FingerUp(0, t.Over(tile)));
       }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drags.clear();
    messages.clear();
    panel->SetActive(c.overUI);
    ASSERT_EQ(StartDrag(c.pointer), "");
    if (c.pointer < 0)
      Push(vk::InputEvent::MouseMoveTo(Over(tile)));
    else
      Push(vk::InputEvent::FingerDown(c.pointer, Over(tile)));
    EXPECT_TRUE(BuildManager::InDragNDrop());
    c.end(*this);
    Push(vk::InputEvent::MouseRelease(0, Over(tile)));
    Push(vk::InputEvent::MouseRelease(1, Over(tile)));
    Push(vk::InputEvent::KeyRelease(vk::Key::Escape));
    EXPECT_TRUE(Built().empty());
    EXPECT_EQ(Purse(), (std::vector<int>{100, 10}));
    EXPECT_FALSE(BuildManager::InDragNDrop());
    EXPECT_FALSE(Sample()->gameObject()->activeSelf());
    EXPECT_EQ(drags, (std::vector<bool>{true, false}));
    EXPECT_EQ(messages, c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
}

// Off the platforms the sample still follows the pointer: onto whatever the
// pointer is over, or 30 units along the view when it is over nothing.
TEST_F(TowerDrag, OffThePlatformTheSampleRestsOnTheGroundOrHangsInView) {
  vk::GameObject* hill = vk::GameObject::Create("Hill");
  hill->SetLayer(Velkin::GetLayerTerrain());
  hill->transform().SetPosition({12, 1, 0});
  hill->transform().SetLocalScale({2, 2, 2});
  hill->AddComponent<vk::BoxCollider>();
  ASSERT_EQ(StartDrag(), "");
  Push(vk::InputEvent::MouseMoveTo(Over({12, 2, 0})));
  EXPECT_NEAR(Sample()->transform().position().y, 2, 1e-3);
  EXPECT_NEAR(Sample()->transform().position().x, 12, 1e-3);
  Push(vk::InputEvent::MouseMoveTo(Over({-12, 0, 0})));
  const glm::vec3 at = Sample()->transform().position();
  EXPECT_NEAR(glm::distance(at, camera->transform().position()), 30, 1e-3);
  EXPECT_LT(at.x, -8);
}

// The shipped sentry gun, dragged through a build manager that keeps its
// sample out of physics as the game does: it is built where it is dropped,
// and its colliders then take the tile, so a second one cannot go there.
TEST_F(TowerDrag, TheShippedSentryGunIsDraggedBuiltAndTakesItsTile) {
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  UnitTower* gun = vk::Resources::Load<UnitTower>("Prefabs/Towers/SentryGun");
  ASSERT_NE(gun, nullptr);
  services.kinds = {gun};
  services.removeColliders = true;
  manager->Init();
  manager->Start();  // samples for the new list
  ASSERT_NE(Sample(), nullptr);
  EXPECT_EQ(Sample()->srcTower, gun);
  const std::vector<int> price = Sample()->GetCost();
  ResourceManager::GetResourceList()[0].value = 200;  // enough for two

  const glm::vec3 tile(-1.2f, 0.5f, 1.3f);
  ASSERT_EQ(StartDrag(), "");
  Push(vk::InputEvent::MouseMoveTo(Over(tile)));
  Push(vk::InputEvent::MouseMoveTo(Over(tile + glm::vec3(0.1f, 0, 0))));
  EXPECT_FLOAT_EQ(Sample()->transform().position().x, -1);  // its own colliders do not push it off the tile
  Push(vk::InputEvent::MousePress(0, Over(tile)));
  const std::vector<UnitTower*> built = Built();
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0]->unitName, "Sentry Gun");
  EXPECT_FLOAT_EQ(built[0]->transform().position().x, -1);
  EXPECT_FLOAT_EQ(built[0]->transform().position().z, 1);
  EXPECT_EQ(Purse(), (std::vector<int>{200 - price[0], 10 - price[1]}));
  Push(vk::InputEvent::MouseRelease(0, Over(tile)));

  messages.clear();
  ASSERT_EQ(StartDrag(), "");
  Push(vk::InputEvent::MouseMoveTo(Over(tile)));
  Push(vk::InputEvent::MousePress(0, Over(tile)));
  EXPECT_EQ(Built().size(), 1u);
  EXPECT_EQ(messages, std::vector<std::string>{"Invalid build position"});
  vk::Resources::UnloadAll();
}

}  // namespace
}  // namespace td::testing
