// Content under the assets folder: resource paths, templates and their
// copies, scenes and the whole-folder check, each on a small assets folder
// written by the test.
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace demo {

class Shot : public vk::Component {
  VK_COMPONENT(Shot)
 public:
  float speed = 10;  // world units per second
};

struct Stage {
  float range = 5;
  Shot* shot = nullptr;                // another template: shared
  vk::GameObject* marker = nullptr;    // inside the tree: remapped on copy
};

struct Note {
  std::string text = "none";
};

class Turret : public vk::Component {
  VK_COMPONENT(Turret)
 public:
  std::string unitName = "Turret";
  vk::GameObject* barrel = nullptr;
  vk::Transform* pivot = nullptr;
  vk::Handle<Turret> buddy;
  Shot* shot = nullptr;
  std::vector<Stage> stages;
  std::vector<Shot*> shotList;
  std::shared_ptr<Note> note;
  std::string icon;
  float rangeSeenInAwake = -1;
  void Awake() override { rangeSeenInAwake = stages.empty() ? 0 : stages[0].range; }
};

VK_FIELDS(Stage, f) {
  f.Add("range", &Stage::range);
  f.Add("shot", &Stage::shot);
  f.Add("marker", &Stage::marker);
}
VK_FIELDS(Note, f) { f.Add("text", &Note::text); }

VK_REGISTER_COMPONENT(Shot, f) { f.Add("speed", &Shot::speed); }
VK_REGISTER_COMPONENT(Turret, f) {
  f.Add("unitName", &Turret::unitName);
  f.Add("barrel", &Turret::barrel);
  f.Add("pivot", &Turret::pivot);
  f.Add("buddy", &Turret::buddy);
  f.Add("shot", &Turret::shot);
  f.Add("stages", &Turret::stages);
  f.Add("shotList", &Turret::shotList);
  f.Add("note", &Turret::note);
  f.Sprite("icon", &Turret::icon);
}

}  // namespace demo

namespace vk {
namespace {

// With no folder chosen and none beside the program, content comes from the
// source tree.
TEST(ContentFolder, FallsBackToTheSourceTree) {
  EXPECT_EQ(fs::canonical(Resources::assetsDir()), fs::canonical(VELKIN_TEST_ASSETS));
}

// A little assets folder of its own for each test.
class Content : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/velkin-content-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    assets_ = root_ / "assets";
    fs::create_directories(assets_);
    Resources::SetAssetsDir(assets_.string());
    SceneManager::CreateEmpty("Test");
  }
  void TearDown() override {
    Engine::Shutdown();
    Resources::UnloadAll();
    fs::remove_all(root_);
  }
  void Write(const std::string& rel, const std::string& text) {
    const fs::path p = assets_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // The problems reported, as "file place: what" lines.
  static std::vector<std::string> Problems() {
    std::vector<std::string> out;
    for (const ContentProblem& p : Resources::report().problems()) out.push_back(p.Text());
    return out;
  }

  fs::path root_, assets_;
};

const char* kBullet = R"({"name": "Bullet", "components": [{"type": "Shot", "fields": {"speed": 40}}]})";

const char* kSentry = R"({
  "name": "Sentry", "tag": "Tower", "layer": 29,
  "transform": {"position": [1, 0, 2], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "Turret", "fields": {
    "unitName": "Sentry Gun", "barrel": "Head/Barrel", "pivot": "Head", "buddy": ".",
    "shot": {"res": "Prefabs/Bullet"},
    "stages": [{"range": 8, "shot": {"res": "Prefabs/Bullet"}, "marker": "Head"}, {"range": 9}],
    "shotList": [{"res": "Prefabs/Bullet"}],
    "note": {"text": "shared"}
  }}],
  "children": [{"name": "Head", "children": [{"name": "Barrel", "active": false}]}]
})";

TEST_F(Content, ResourcePathsThatLeaveTheAssetsAreRefused) {
  Write("Prefabs/Bullet.json", kBullet);
  fs::create_directories(root_ / "outside");
  std::ofstream(root_ / "outside" / "Secret.json") << kBullet;
  fs::create_symlink(root_ / "outside", assets_ / "Escape");
  fs::create_directories(assets_ / "Real");
  std::ofstream(assets_ / "Real" / "Inner.json") << kBullet;
  fs::create_symlink(assets_ / "Real", assets_ / "Alias");

  const struct {
    const char* path;
    const char* why;
  } refused[] = {
      {"", "it is empty"},
      {"/etc/passwd", "it is absolute"},
      {"\\share\\x", "it is absolute"},
      {"C:/x", "it is absolute"},
      {"../outside/Secret", "it steps out with \"..\""},
      {"Prefabs/../../outside/Secret", "it steps out with \"..\""},
      {"Prefabs\\..\\Bullet", "it steps out with \"..\""},
      {"Escape/Secret", "it leads outside the assets folder"},
  };
  for (const auto& c : refused) {
    LogCapture log;
    EXPECT_FALSE(Resources::Resolve(c.path)) << c.path;
    EXPECT_EQ(Resources::Load(c.path), nullptr) << c.path;
    EXPECT_TRUE(log.HasWarning(std::string("refused resource path \"") + c.path + "\": " + c.why)) << c.path;
  }
  EXPECT_EQ(Resources::Resolve("Prefabs/Bullet"), (assets_ / "Prefabs/Bullet.json").string());
  EXPECT_NE(Resources::Load("Alias/Inner"), nullptr);  // a link that stays inside is fine
  EXPECT_NE(Resources::Load("Prefabs/Bullet.json"), nullptr);
}

// Objects nested thousands deep (a small file) are refused past a sane
// depth with a problem, in a template and in a scene alike, instead of
// running the loader off its stack.
TEST_F(Content, DeepNestingIsRefusedWithAProblem) {
  std::string deep;
  const int levels = 20000;
  for (int i = 0; i < levels; ++i) deep += R"({"name":"n","children":[)";
  deep += "{}";
  for (int i = 0; i < levels; ++i) deep += "]}";
  ASSERT_LT(deep.size(), 1u << 20);

  GameObject* t = Resources::BuildTemplateText(deep, "Prefabs/Deep.json");
  ASSERT_NE(t, nullptr);
  int depth = 0;
  for (GameObject* g = t; !g->children().empty(); g = g->children().front()) ++depth;
  EXPECT_EQ(depth, 64);
  ASSERT_FALSE(Resources::report().empty());
  EXPECT_NE(Resources::report().problems().back().what.find("nested more than 64 deep"), std::string::npos);
  DestroyImmediate(t);

  Resources::ClearReport();
  SceneManager::CreateEmpty("Deep");
  Resources::BuildSceneText(R"({"objects": [)" + deep + "]}", "scenes/Deep.json");
  ASSERT_FALSE(Resources::report().empty());
  EXPECT_EQ(Resources::report().problems().back().file, "scenes/Deep.json");
  Resources::ClearReport();
}

// Every refused path counts as a problem of the run, so the content check
// that meets one fails.
TEST_F(Content, ARefusedPathIsAProblem) {
  Resources::ClearReport();
  EXPECT_FALSE(Resources::Resolve("../outside/Secret"));
  ASSERT_EQ(Resources::report().count(), 1u);
  EXPECT_EQ(Resources::report().problems()[0].file, "../outside/Secret");
  EXPECT_EQ(Resources::report().problems()[0].what, "refused resource path: it steps out with \"..\"");
  Resources::ClearReport();
}

TEST_F(Content, TemplateIsBuiltOnceWithItsReferences) {
  Write("Prefabs/Bullet.json", kBullet);
  Write("Prefabs/Sentry.json", kSentry);
  Write("Icons/Sentry.png", "png");
  GameObject* sentry = Resources::Load("Prefabs/Sentry");
  ASSERT_NE(sentry, nullptr);
  EXPECT_TRUE(Resources::report().empty()) << Problems().front();
  EXPECT_EQ(Resources::Load("Prefabs//Sentry"), sentry);  // same file, same object
  EXPECT_EQ(Resources::Load<demo::Turret>("Prefabs/Sentry"), sentry->GetComponent<demo::Turret>());
  EXPECT_TRUE(sentry->isTemplate());
  EXPECT_EQ(sentry->tag(), "Tower");
  EXPECT_EQ(sentry->layer(), 29);
  EXPECT_EQ(sentry->transform().localScale(), glm::vec3(2));

  auto* t = sentry->GetComponent<demo::Turret>();
  GameObject* head = sentry->Find("Head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(t->unitName, "Sentry Gun");
  EXPECT_EQ(t->barrel, sentry->Find("Head/Barrel"));
  EXPECT_FALSE(t->barrel->activeSelf());
  EXPECT_EQ(t->pivot, &head->transform());
  EXPECT_EQ(t->buddy.get(), t);
  auto* bullet = Resources::Load<demo::Shot>("Prefabs/Bullet");
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->speed, 40);
  EXPECT_EQ(t->shot, bullet);
  ASSERT_EQ(t->stages.size(), 2u);
  EXPECT_EQ(t->stages[0].shot, bullet);
  EXPECT_EQ(t->stages[0].marker, head);
  EXPECT_EQ(t->stages[1].shot, nullptr);
  EXPECT_EQ(t->shotList, (std::vector<demo::Shot*>{bullet}));
  EXPECT_EQ(t->rangeSeenInAwake, -1);  // a template never wakes
}

// A copy points at its own parts; what lives outside the copied tree (other
// templates, shared records) stays shared with the template.
TEST_F(Content, CopiesRemapInsideReferencesAndShareTheRest) {
  Write("Prefabs/Bullet.json", kBullet);
  Write("Prefabs/Sentry.json", kSentry);
  GameObject* sentry = Resources::Load("Prefabs/Sentry");
  ASSERT_NE(sentry, nullptr);
  GameObject* copy = Instantiate(sentry);
  auto* src = sentry->GetComponent<demo::Turret>();
  auto* t = copy->GetComponent<demo::Turret>();
  ASSERT_NE(t, src);
  EXPECT_EQ(t->barrel, copy->Find("Head/Barrel"));
  EXPECT_EQ(t->pivot, &copy->Find("Head")->transform());
  EXPECT_EQ(t->buddy.get(), t);
  EXPECT_EQ(t->stages[0].marker, copy->Find("Head"));
  EXPECT_EQ(t->shot, src->shot);
  EXPECT_EQ(t->stages[0].shot, src->stages[0].shot);
  EXPECT_EQ(t->shotList, src->shotList);
  EXPECT_EQ(t->note, src->note);  // the same record
  t->note->text = "changed";
  EXPECT_EQ(src->note->text, "changed");
  t->stages[0].range = 1;  // lists of records are the copy's own
  EXPECT_EQ(src->stages[0].range, 8);
  EXPECT_EQ(t->rangeSeenInAwake, 8);  // fields are set before the copy wakes
  EXPECT_EQ(src->barrel, sentry->Find("Head/Barrel"));
}

TEST_F(Content, TemplateMayHoldCopiesOfOtherTemplates) {
  Write("Prefabs/Bullet.json", kBullet);
  Write("Prefabs/Clip.json", R"({"name": "Clip", "children": [{"template": "Prefabs/Bullet", "name": "Round"}]})");
  GameObject* clip = Resources::Load("Prefabs/Clip");
  ASSERT_NE(clip, nullptr);
  GameObject* round = clip->FindChild("Round");
  ASSERT_NE(round, nullptr);
  EXPECT_TRUE(round->isTemplate());  // built into the template, not into the scene
  EXPECT_TRUE(SceneManager::active()->roots().empty());
  ASSERT_NE(round->GetComponent<demo::Shot>(), nullptr);
  EXPECT_EQ(round->GetComponent<demo::Shot>()->speed, 40);
  EXPECT_NE(round->GetComponent<demo::Shot>(), Resources::Load<demo::Shot>("Prefabs/Bullet"));
}

TEST_F(Content, TemplatesMayReferToEachOther) {
  Write("Prefabs/A.json", R"({"name": "A", "components": [{"type": "Turret", "fields": {"buddy": {"res": "Prefabs/B"}}}]})");
  Write("Prefabs/B.json", R"({"name": "B", "components": [{"type": "Turret", "fields": {"buddy": {"res": "Prefabs/A"}}}]})");
  auto* a = Resources::Load<demo::Turret>("Prefabs/A");
  auto* b = Resources::Load<demo::Turret>("Prefabs/B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->buddy.get(), b);
  EXPECT_EQ(b->buddy.get(), a);
  EXPECT_TRUE(Resources::report().empty());
}

TEST_F(Content, ProblemsNameFilePlaceAndWhatAndLoadingGoesOn) {
  Write("Prefabs/Bad.json", R"({
    "name": "Bad", "colour": 3, "layer": 40,
    "components": [
      {"type": "Laser"},
      {"type": "Turret", "fields": {"unitName": 7, "rangeX": 1, "barrel": "Nope", "shot": {"res": "Prefabs/Gone"},
                                   "buddy": "Child", "stages": [{"range": "far"}], "icon": "Missing"}},
      {"type": "Shot", "fields": {"speed": 3}, "extra": true}
    ],
    "children": [{"name": "Child"}, 5]
  })");
  Write("Prefabs/Broken.json", "{\"name\": ");
  GameObject* bad = Resources::Load("Prefabs/Bad");
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(Resources::Load("Prefabs/Broken"), nullptr);
  EXPECT_EQ(Resources::Load("Prefabs/Broken"), nullptr);  // reported once
  auto problems = Problems();
  ASSERT_FALSE(problems.empty());
  const std::string broken = problems.back();
  problems.pop_back();
  EXPECT_EQ(broken.rfind("Prefabs/Broken.json: broken JSON: parse error at line 1", 0), 0u) << broken;
  EXPECT_EQ(problems, (std::vector<std::string>{
      "Prefabs/Bad.json /colour: unknown key \"colour\" of an object (name, tag, layer, active, transform, "
      "components, children, template)",
      "Prefabs/Bad.json /layer: expected a layer number from 0 to 31",
      "Prefabs/Bad.json /components/0/type: unknown component type \"Laser\"",
      "Prefabs/Bad.json /components/1/fields/unitName: expected a string, got a number",
      "Prefabs/Bad.json /components/1/fields/rangeX: unknown field \"rangeX\" of Turret",
      "Prefabs/Bad.json /components/1/fields/stages/0/range: expected a number, got a string",
      "Prefabs/Bad.json /components/1/fields/icon: no icon \"Missing\" (Icons/Missing.png)",
      "Prefabs/Bad.json /components/2/extra: unknown key \"extra\" of a component (type, enabled, fields)",
      "Prefabs/Bad.json /children/1: expected an object, got a number",
      "Prefabs/Bad.json /components/1/fields/barrel: no object \"Nope\" in this template",
      "Prefabs/Gone.json: missing file",
      "Prefabs/Bad.json /components/1/fields/shot: resource \"Prefabs/Gone\" could not be loaded",
      "Prefabs/Bad.json /components/1/fields/buddy: \"Child\" has no Turret",
  }));;
  // What could be read was read; the rest kept its defaults.
  auto* t = bad->GetComponent<demo::Turret>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->unitName, "Turret");
  ASSERT_EQ(t->stages.size(), 1u);
  EXPECT_EQ(t->stages[0].range, 5);
  EXPECT_EQ(bad->GetComponent<demo::Shot>()->speed, 3);
  EXPECT_EQ(bad->layer(), 0);
  EXPECT_NE(bad->FindChild("Child"), nullptr);
}

// ------------------------------------------------------------ scenes

class Scenes : public Content {
 protected:
  void SetUp() override {
    Content::SetUp();
    Write("Prefabs/Bullet.json", kBullet);
    Write("Prefabs/Sentry.json", kSentry);
    Write("scenes/build.json", R"({"scenes": ["Menu", "Field"]})");
    Write("scenes/Menu.json", R"({"objects": [{"name": "Title"}]})");
    Write("scenes/Field.json", R"({"objects": [
      {"name": "Managers", "children": [{"name": "Spawn", "components": [{"type": "Shot"}]}]},
      {"template": "Prefabs/Sentry", "name": "Tower1", "transform": {"position": [4, 0, 4]},
       "components": [{"type": "Turret", "fields": {"unitName": "Placed", "barrel": "Managers/Spawn"}},
                      {"type": "Shot", "fields": {"speed": 2}}],
       "children": [{"name": "Flag"}, {"name": "Head", "layer": 3, "children": [{"name": "Barrel", "active": true}]}]},
      {"name": "Pointer", "components": [{"type": "Turret", "fields": {"buddy": "Tower1", "shot": "Managers/Spawn"}}]}
    ]})");
    ASSERT_TRUE(Resources::InstallSceneLoader());
  }
};

TEST_F(Scenes, LoadByNameAndIndexWithTemplatesAndOverrides) {
  EXPECT_EQ(SceneManager::buildList(), (std::vector<std::string>{"Menu", "Field"}));
  ASSERT_TRUE(SceneManager::LoadNow("Field"));
  EXPECT_TRUE(Resources::report().empty()) << Problems().front();
  Scene* s = SceneManager::active();
  EXPECT_EQ(s->name(), "Field");
  EXPECT_EQ(s->buildIndex(), 1);
  ASSERT_EQ(s->roots().size(), 3u);
  GameObject* tower = s->roots()[1];
  EXPECT_EQ(tower->name(), "Tower1");
  EXPECT_FALSE(tower->isTemplate());
  EXPECT_TRUE(tower->activeInHierarchy());
  EXPECT_EQ(tower->transform().localPosition(), glm::vec3(4, 0, 4));
  EXPECT_EQ(tower->tag(), "Tower");  // the rest comes from the template
  auto* t = tower->GetComponent<demo::Turret>();
  EXPECT_EQ(t->unitName, "Placed");
  EXPECT_EQ(t->barrel, s->roots()[0]->Find("Spawn"));
  EXPECT_EQ(t->pivot, &tower->Find("Head")->transform());
  EXPECT_EQ(t->rangeSeenInAwake, 8);
  EXPECT_EQ(tower->GetComponent<demo::Shot>()->speed, 2);  // a component the template lacked
  EXPECT_NE(tower->FindChild("Flag"), nullptr);
  // A child named like one of the template's changes it instead of adding one.
  EXPECT_EQ(tower->children().size(), 2u);
  EXPECT_EQ(tower->Find("Head")->layer(), 3);
  EXPECT_TRUE(tower->Find("Head/Barrel")->activeSelf());
  EXPECT_EQ(t->barrel, s->roots()[0]->Find("Spawn"));
  auto* pointer = s->roots()[2]->GetComponent<demo::Turret>();
  EXPECT_EQ(pointer->buddy.get(), t);
  EXPECT_EQ(pointer->shot, s->roots()[0]->Find("Spawn")->GetComponent<demo::Shot>());
  // The template itself is untouched by the overrides.
  EXPECT_EQ(Resources::Load<demo::Turret>("Prefabs/Sentry")->unitName, "Sentry Gun");

  SceneManager::LoadScene(0);
  SceneManager::ProcessPending();
  EXPECT_EQ(SceneManager::active()->name(), "Menu");
  EXPECT_EQ(SceneManager::active()->roots()[0]->name(), "Title");
}

TEST_F(Scenes, ReloadDiscardsTheOldObjectsButKeepsThoseKeptAcrossLoads) {
  ASSERT_TRUE(SceneManager::LoadNow("Field"));
  Handle<GameObject> tower(SceneManager::active()->roots()[1]);
  GameObject* kept = SceneManager::active()->roots()[0];
  DontDestroyOnLoad(kept);
  SceneManager::ReloadActive();
  Engine::RunFrame(1.0 / 60);
  EXPECT_FALSE(tower);
  EXPECT_EQ(SceneManager::active()->name(), "Field");
  EXPECT_EQ(SceneManager::active()->roots()[1]->name(), "Tower1");
  EXPECT_EQ(SceneManager::persistent()->roots().front(), kept);
}

TEST_F(Scenes, MissingAndBrokenScenesFailWithAReason) {
  Write("scenes/Torn.json", R"({"objects": {"name": "x"}, "lights": 1})");
  EXPECT_FALSE(SceneManager::LoadNow("Nowhere"));
  EXPECT_TRUE(SceneManager::LoadNow("Torn"));
  EXPECT_FALSE(SceneManager::LoadNow("../Menu"));
  EXPECT_EQ(Problems(), (std::vector<std::string>{
      "scenes/Nowhere.json: missing file",
      "scenes/Torn.json /objects: expected a list, got an object",
      "scenes/Torn.json /lights: unknown key \"lights\" of a scene (objects)",
                "scenes/../Menu: refused resource path: it steps out with \"..\"",
  }));
}

TEST_F(Scenes, SceneFileFromOutsideResolvesResourcesInTheAssets) {
  const fs::path file = root_ / "Fixture.json";
  std::ofstream(file) << R"({"objects": [{"template": "Prefabs/Sentry", "name": "T"}]})";
  const std::string name = Resources::AddSceneFile(file.string());
  EXPECT_EQ(name, "Fixture");
  ASSERT_TRUE(SceneManager::LoadNow(name));
  EXPECT_EQ(SceneManager::active()->roots()[0]->GetComponent<demo::Turret>()->unitName, "Sentry Gun");
}

TEST_F(Scenes, CheckAllVisitsEveryTemplateAndScene) {
  EXPECT_EQ(Resources::CheckAll(), 0u) << Problems().front();
  Write("Prefabs/Deep/Odd.json", R"({"name": "Odd", "components": [{"type": "Shot", "fields": {"speed": "x"}}]})");
  Write("scenes/build.json", R"({"scenes": ["Menu", "Field", "Lost"]})");
  Write("scenes/Extra.json", R"({"objects": [{"template": "Prefabs/None"}]})");
  Resources::UnloadAll();
  Resources::ClearReport();
  EXPECT_EQ(Resources::CheckAll(), 4u);
  EXPECT_EQ(Problems(), (std::vector<std::string>{
      "Prefabs/Deep/Odd.json /components/0/fields/speed: expected a number, got a string",
      "scenes/build.json /scenes/2: no scene file scenes/Lost.json",
      "Prefabs/None.json: missing file",
      "scenes/Extra.json /objects/0/template: resource \"Prefabs/None\" could not be loaded",
  }));
}

}  // namespace
}  // namespace vk
