// A template built only from content: a model of primitives and an OBJ
// part with shared materials, a textured pad, a line and a sound, as a
// level designer writes them.
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/mesh_renderer.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Writes small asset files to a temporary directory, loads them as templates and checks the
// components that come out. Each test gets its own directory and an empty scene, and the resource
// loader is pointed at that directory before anything is loaded. One test follows a complete
// template from JSON to live components, and the other follows names that match no asset. Both
// capture the log, because loading problems are reported there while the objects are still
// created.
class RenderContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be a writable array, as mkdtemp replaces the X characters in place with the name it
    // made.
    char tmpl[] = "/tmp/velkin-render-content-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    vk::Resources::SetAssetsDir(root_.string());
    vk::SceneManager::CreateEmpty("Test");
  }
  void TearDown() override {
    // The engine goes down first, then the loaded resources, and the files they came from last.
    vk::Engine::Shutdown();
    vk::Resources::UnloadAll();
    fs::remove_all(root_);
  }
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // loader sees the whole file.
    std::ofstream(root_ / rel) << text;
  }
  fs::path root_;
};

TEST_F(RenderContent, ATemplateOfPrimitivesModelsPicturesAndSoundsLoadsAndDraws) {
  Write("Models/Dish.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  // Four RGBA pixels of four bytes each: red, green, blue and white.
  const std::uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  fs::create_directories(root_ / "Textures");
  ASSERT_TRUE(vk::WritePng((root_ / "Textures/Grid.png").string(), 2, 2, px));
  // Asset names here are relative to the assets directory and carry no extension: "Models/Dish"
  // finds Dish.obj and "Textures/Grid" finds Grid.png.
  Write("Prefabs/Tower.json", R"({
    "name": "Tower",
    "components": [{"type": "AudioSource", "fields": {"clip": "snd_build_done", "volume": 0.5}},
                   {"type": "Animator", "fields": {"clips": [
                     {"placeholder": "DummyConstruct", "kind": "Rise", "amount": 1.5, "duration": 2},
                     {"placeholder": "DummyAttack", "kind": "Recoil", "part": "Body", "amount": 0.2, "duration": 0.3}]}}],
    "children": [
      {"name": "Body", "components": [{"type": "MeshRenderer", "fields": {
        "mesh": "Cylinder", "materials": [{"name": "Blue", "color": "#56B4E9"}]}}]},
      {"name": "Dish", "components": [{"type": "MeshRenderer", "fields": {
        "mesh": "Models/Dish", "materials": [{"color": "#F2F2F2", "blend": "Transparent", "lit": false}]}}]},
      {"name": "Pad", "components": [{"type": "MeshRenderer", "fields": {
        "mesh": "Plane", "materials": [{"texture": "Textures/Grid", "textureScale": [4, 2]}]}}]},
      {"name": "Beam", "components": [{"type": "LineRenderer", "fields": {
        "startWidth": 0.18, "endWidth": 0.05, "alignment": "TransformZ", "positions": [[0, 0, 0], [0, 0, 5]]}}]}
    ]})");
  // Capturing starts before the load, so the check for warnings at the end covers loading,
  // instantiating and the first frame.
  vk::LogCapture log;
  vk::GameObject* tmpl = vk::Resources::Load("Prefabs/Tower");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_TRUE(vk::Resources::report().problems().empty());
  vk::GameObject* a = vk::Instantiate(tmpl);
  vk::GameObject* b = vk::Instantiate(tmpl);
  vk::Engine::RunFrame(1.0 / 60);

  auto* body = a->Find("Body")->GetComponent<vk::MeshRenderer>();
  ASSERT_TRUE(body->mesh());
  EXPECT_EQ(body->mesh()->name, "Cylinder");
  // The last two hex digits of #56B4E9 are blue: 0xE9 is 233, so about 0.914.
  EXPECT_NEAR(body->sharedMaterial()->color.b, 0xE9 / 255.0f, 1e-6f);
  // Copies of one template share its materials.
  EXPECT_EQ(body->sharedMaterial(), b->Find("Body")->GetComponent<vk::MeshRenderer>()->sharedMaterial());
  auto* dish = a->Find("Dish")->GetComponent<vk::MeshRenderer>();
  ASSERT_TRUE(dish->mesh());
  // The OBJ text has three vertices and a single face, hence one triangle.
  EXPECT_EQ(dish->mesh()->triangleCount(), 1u);
  EXPECT_EQ(dish->sharedMaterial()->blend, vk::BlendMode::Transparent);
  auto* pad = a->Find("Pad")->GetComponent<vk::MeshRenderer>();
  ASSERT_TRUE(pad->sharedMaterial()->mainTexture);
  EXPECT_EQ(pad->sharedMaterial()->mainTexture->width, 2);
  EXPECT_EQ(pad->sharedMaterial()->mainTextureScale, glm::vec2(4, 2));
  auto* beam = a->Find("Beam")->GetComponent<vk::LineRenderer>();
  EXPECT_EQ(beam->alignment, vk::LineRenderer::Alignment::TransformZ);
  EXPECT_EQ(beam->positionCount(), 2);
  auto* sound = a->GetComponent<vk::AudioSource>();
  ASSERT_TRUE(sound->clip);
  EXPECT_EQ(sound->clip->name, "snd_build_done");
  auto* anim = a->GetComponent<vk::Animator>();
  EXPECT_FLOAT_EQ(anim->GetClipLength("DummyConstruct"), 2.0f);
  EXPECT_FLOAT_EQ(anim->GetClipLength("DummyAttack"), 0.3f);
  // The trigger is set first and then applied by a step of zero seconds, which leaves the clip at
  // its very start. Rise with amount 1.5 begins that far below the rest position, so the local y
  // is -1.5.
  anim->SetTrigger("Construct");
  anim->Step(0.0f);
  EXPECT_NEAR(a->transform().localPosition().y, -1.5f, 1e-4f);  // starts in the ground
  EXPECT_FALSE(log.HasFragment("warning"));
}

TEST_F(RenderContent, NamesThatLeadNowhereWarnAndDrawNothing) {
  Write("Prefabs/Broken.json", R"({"name": "Broken", "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "Models/Missing"}},
    {"type": "AudioSource", "fields": {"clip": "snd_nothing"}}]})");
  vk::LogCapture log;
  vk::GameObject* go = vk::Instantiate(vk::Resources::Load("Prefabs/Broken"));
  // A frame runs with the mesh and clip unset, so the components have to cope with having neither.
  vk::Engine::RunFrame(1.0 / 60);
  EXPECT_FALSE(go->GetComponent<vk::MeshRenderer>()->mesh());
  EXPECT_FALSE(go->GetComponent<vk::AudioSource>()->clip);
  EXPECT_TRUE(log.HasWarning("No model or primitive named 'Models/Missing'"));
  EXPECT_TRUE(log.HasFragment("no sound 'snd_nothing'"));
}

}  // namespace
