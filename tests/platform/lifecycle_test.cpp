// The order in which the engine calls components, as a scene engine does.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Recorder : public vk::Component {
  VK_COMPONENT(Recorder)
  explicit Recorder(std::string i = "?") : id(std::move(i)) {}
  std::string id;
  void Awake() override { Calls().push_back(id + ".Awake"); }
  void OnEnable() override { Calls().push_back(id + ".OnEnable"); }
  void Start() override { Calls().push_back(id + ".Start"); }
  void FixedUpdate() override { ++fixedSteps; }
  void Update() override { Calls().push_back(id + ".Update"); }
  void LateUpdate() override { Calls().push_back(id + ".LateUpdate"); }
  void OnDisable() override { Calls().push_back(id + ".OnDisable"); }
  void OnDestroy() override { Calls().push_back(id + ".OnDestroy"); }
  int fixedSteps = 0;
};

Recorder* Make(const std::string& id, vk::GameObject* parent = nullptr) {
  vk::GameObject* go = vk::GameObject::Create(id, parent);
  return go->AddComponent<Recorder>(id);
}

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::SceneManager::CreateEmpty("Test");
    Calls().clear();
  }
  void TearDown() override { vk::Engine::Shutdown(); }
};

// A scene's objects all wake (Awake and OnEnable, object by object) before
// any of them starts; Start runs once, before the first Update.
TEST_F(Lifecycle, BatchWakesEverythingBeforeAnyStart) {
  vk::SceneManager::RegisterCodeScene("Two", [] {
    Make("a");
    Make("b");
    return true;
  });
  ASSERT_TRUE(vk::SceneManager::LoadNow("Two"));
  vk::Engine::RunFrame(1.0 / 60);
  vk::Engine::RunFrame(1.0 / 60);
  const std::vector<std::string> want = {
      "a.Awake", "a.OnEnable", "b.Awake",  "b.OnEnable",   "a.Start",     "b.Start",
      "a.Update", "b.Update",  "a.LateUpdate", "b.LateUpdate", "a.Update", "b.Update",
      "a.LateUpdate", "b.LateUpdate"};
  EXPECT_EQ(Calls(), want);
}

// A disabled component still wakes with its object, but is not enabled or
// started until it is switched on.
TEST_F(Lifecycle, DisabledComponentAwakesButWaits) {
  vk::GameObject* go = vk::GameObject::CreateDetached("t");
  auto* r = go->AddComponent<Recorder>("r");
  r->SetEnabled(false);
  vk::GameObject* copy = vk::Instantiate(go);
  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_EQ(Calls(), std::vector<std::string>{"r.Awake"});
  Calls().clear();
  copy->GetComponent<Recorder>()->SetEnabled(true);
  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

// A pooled copy is deactivated and re-activated: OnEnable runs each time,
// Awake and Start only once.
TEST_F(Lifecycle, PooledReactivation) {
  Recorder* r = Make("p");
  vk::Engine::RunFrame(1.0 / 60);
  r->gameObject()->SetActive(false);
  r->gameObject()->SetActive(true);
  r->gameObject()->SetActive(false);
  vk::Engine::RunFrame(1.0 / 60);
  const std::vector<std::string> want = {"p.Awake",     "p.OnEnable", "p.Start",    "p.Update", "p.LateUpdate",
                                         "p.OnDisable", "p.OnEnable", "p.OnDisable"};
  EXPECT_EQ(Calls(), want);
}

// Destroy waits for the end of the frame; handles then read as gone.
TEST_F(Lifecycle, DeferredDestroyAndStaleHandles) {
  Recorder* parent = Make("parent");
  Recorder* child = Make("child", parent->gameObject());
  vk::Handle<vk::GameObject> hp(parent->gameObject());
  vk::Handle<Recorder> hc(child);
  vk::Engine::RunFrame(1.0 / 60);
  Calls().clear();
  vk::Destroy(parent->gameObject());
  EXPECT_TRUE(hp) << "still there until the frame ends";
  EXPECT_TRUE(hc);
  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  // The frame's updates still ran, then the tree went away.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"parent.Update", "child.Update", "parent.LateUpdate",
                                               "child.LateUpdate", "parent.OnDisable", "child.OnDisable",
                                               "parent.OnDestroy", "child.OnDestroy"}));
  // A new object may take the freed slot; the old handle stays gone.
  Make("again");
  EXPECT_FALSE(hp);
}

// Deactivating a parent switches off its children; they come back with it,
// except a child that was switched off by itself.
TEST_F(Lifecycle, HierarchyActivation) {
  Recorder* root = Make("root");
  Recorder* a = Make("a", root->gameObject());
  Recorder* b = Make("b", root->gameObject());
  b->gameObject()->SetActive(false);
  root->gameObject()->SetActive(false);
  EXPECT_FALSE(a->gameObject()->activeInHierarchy());
  EXPECT_TRUE(a->gameObject()->activeSelf());
  root->gameObject()->SetActive(true);
  EXPECT_TRUE(a->gameObject()->activeInHierarchy());
  EXPECT_FALSE(b->gameObject()->activeInHierarchy());
  EXPECT_EQ(root->gameObject()->Find("a"), a->gameObject());
  EXPECT_EQ(vk::FindObjectsOfType<Recorder>().size(), 2u);
  EXPECT_EQ(vk::FindObjectsOfType<Recorder>(true).size(), 3u);
}

// A copy of a template is independent of it and wakes whole: every
// component exists before the first Awake.
class Peer : public vk::Component {
  VK_COMPONENT(Peer)
  vk::Handle<vk::GameObject> target;
  bool sawSibling = false;
  void Awake() override { sawSibling = gameObject()->GetComponentInChildren<Recorder>(true) != nullptr; }
  void RemapReferences(const vk::CloneMap& map) override { map.Remap(target); }
};

TEST_F(Lifecycle, InstantiateCopiesTheTreeAndRemapsInsideReferences) {
  vk::GameObject* tmpl = vk::GameObject::CreateDetached("Tower");
  vk::GameObject* turret = vk::GameObject::CreateDetached("Turret");
  turret->SetParent(tmpl, false);
  turret->transform().SetLocalPosition({0, 2, 0});
  auto* peer = tmpl->AddComponent<Peer>();
  peer->target = turret;
  turret->AddComponent<Recorder>("turret");

  vk::GameObject* copy = vk::Instantiate(tmpl, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  auto* copyPeer = copy->GetComponent<Peer>();
  ASSERT_NE(copyPeer, nullptr);
  EXPECT_TRUE(copyPeer->sawSibling);
  EXPECT_EQ(copyPeer->target.get(), copy->FindChild("Turret"));
  EXPECT_NE(copyPeer->target.get(), turret);
  EXPECT_FLOAT_EQ(copy->FindChild("Turret")->transform().position().x, 5.0f);
  EXPECT_FLOAT_EQ(copy->FindChild("Turret")->transform().position().y, 2.0f);
  EXPECT_FALSE(tmpl->activeInHierarchy()) << "templates never run";
  EXPECT_EQ(Calls(), (std::vector<std::string>{"turret.Awake", "turret.OnEnable"}));
}

// Scene loads happen at the end of the frame; the old scene's objects go,
// objects kept across loads stay, and managers' handles read as gone.
TEST_F(Lifecycle, SceneLoadDiscardsOldObjects) {
  vk::SceneManager::RegisterCodeScene("A", [] {
    Make("inA");
    return true;
  });
  vk::SceneManager::RegisterCodeScene("B", [] {
    Make("inB");
    return true;
  });
  ASSERT_TRUE(vk::SceneManager::LoadNow("A"));
  vk::Handle<Recorder> inA(vk::FindObjectOfType<Recorder>());
  Recorder* kept = Make("kept");
  vk::DontDestroyOnLoad(kept->gameObject());
  vk::SceneManager::LoadScene("B");
  EXPECT_TRUE(inA);
  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_FALSE(inA);
  EXPECT_EQ(vk::SceneManager::active()->name(), "B");
  EXPECT_NE(vk::FindGameObject("inB"), nullptr);
  EXPECT_NE(vk::FindGameObject("kept"), nullptr);
}

// Fixed steps follow scaled time: none at time scale 0, more under fast forward.
TEST(FixedSteps, CountFollowsTimeScale) {
  struct Case {
    float scale;
    int frames;
    int steps;
  };
  // 60 frames of 1/60 s with a 0.015 s step: 66 steps at 1x (1 s / 0.015 s).
  for (const Case c : {Case{0.0f, 60, 0}, Case{1.0f, 60, 66}, Case{2.5f, 60, 166}}) {
    vk::Time::Reset();
    vk::SceneManager::CreateEmpty("T");
    Recorder* r = Make("f");
    vk::Time::SetFixedDeltaTime(0.015f);
    vk::Time::SetTimeScale(c.scale);
    for (int i = 0; i < c.frames; ++i) vk::Engine::RunFrame(1.0 / 60);
    EXPECT_EQ(r->fixedSteps, c.steps) << "time scale " << c.scale;
    EXPECT_EQ(vk::Time::fixedStepCount(), c.steps);
    vk::Engine::Shutdown();
  }
}

// Parts that keep some hooks empty: the frame passes skip those, and only those.
struct StepOnly : vk::Component {
  VK_COMPONENT(StepOnly)
  void FixedUpdate() override { ++steps; }
  int steps = 0;
};
struct StepAndFrame : StepOnly {  // adds a hook but leaves the macro out
  void Update() override { ++frames; }
  int frames = 0;
};
struct Quiet : vk::Component {
  VK_COMPONENT(Quiet)
};
struct LateInPrivate : vk::Component {
  VK_COMPONENT(LateInPrivate)
  int late = 0;

 private:
  void LateUpdate() override { ++late; }
};

TEST_F(Lifecycle, PassesSkipOnlyTheHooksATypeLeavesEmpty) {
  static_assert(vk::detail::HooksOf<StepOnly>() == vk::detail::kHookFixedUpdate);
  static_assert(vk::detail::HooksOf<Quiet>() == 0);
  static_assert(vk::detail::HooksOf<Recorder>() == vk::detail::kAllHooks);
  vk::Time::Reset();
  vk::Time::SetFixedDeltaTime(1.0f / 60);
  auto* step = vk::GameObject::Create("step")->AddComponent<StepOnly>();
  auto* both = vk::GameObject::Create("both")->AddComponent<StepAndFrame>();
  auto* late = vk::GameObject::Create("late")->AddComponent<LateInPrivate>();
  vk::GameObject::Create("quiet")->AddComponent<Quiet>();
  EXPECT_EQ(step->HookMask(), vk::detail::kHookFixedUpdate);
  EXPECT_EQ(both->HookMask(), vk::detail::kAllHooks);
  for (int i = 0; i < 3; ++i) vk::Engine::RunFrame(1.0 / 60);
  const auto steps = int(vk::Time::fixedStepCount());
  ASSERT_GE(steps, 2);
  EXPECT_EQ(step->steps, steps);
  EXPECT_EQ(both->steps, steps);
  EXPECT_EQ(both->frames, 3);
  EXPECT_EQ(late->late, 3);
}

}  // namespace
