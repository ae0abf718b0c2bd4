// The game screen's bars and floating texts are kept branches, drawn again
// from what they drew last while nothing in them changed. Over a battle in
// which creeps walk, are hit, heal, regenerate their shields and die, texts
// rise and fade and the camera turns, every few frames the screen drawn
// with what was kept is what the screen drawn afresh shows.
#include "core/text_overlay.h"
#include "core/velkin.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/lifetime.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"
#include "support/same_drawing.h"
#include "units/unit.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kKeptOverlayCreeps = 40;

TEST(KeptOverlays, ABattleDrawnFromKeptBarsAndTextsShowsWhatAFreshDrawingShows) {
  vk::log::SetEcho(false);
  vk::Screen::SetSize(1280, 720);
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  vk::SceneManager::RegisterCodeScene("kept_overlays", [] {
    vk::GameObject* cam = vk::GameObject::Create("MainCamera");
    cam->SetTag("MainCamera");
    cam->AddComponent<vk::Camera>();
    cam->transform().SetPosition({0, 30, -24});
    cam->transform().SetRotation(glm::quat(glm::radians(glm::vec3(55, 0, 0))));
    vk::Instantiate(vk::Resources::Load("Prefabs/UI/GameUI"));
    for (int i = 0; i < kKeptOverlayCreeps; ++i) {
      auto* u = vk::GameObject::Create("Creep")->AddComponent<td::Unit>();
      u->transform().SetPosition({float(i % 8) * 3.0f - 10.5f, 0, float(i / 8) * 3.0f - 6.0f});
    }
    return true;
  });
  vk::SceneManager::LoadNow("kept_overlays");
  vk::Engine::RunFrame(1.0 / 60);
  std::vector<vk::Handle<td::Unit>> creeps;
  for (td::Unit* u : vk::FindObjectsOfType<td::Unit>()) {
    u->defaultHP = 100;
    u->HP = 100;
    u->defaultShield = creeps.size() % 2 == 0 ? 20.0f : 0.0f;  // every other creep has a shield
    u->shield = u->defaultShield;
    creeps.emplace_back(u);
  }

  int replayed = 0;
  for (int frame = 0; frame < 360; ++frame) {
    for (std::size_t i = 0; i < creeps.size(); ++i) {
      td::Unit* u = creeps[i].get();
      if (!u) continue;
      // Every third creep walks; the others stand.
      if (i % 3 == 0) {
        const float a = float(frame) * 0.04f + float(i);
        u->transform().SetPosition(u->transform().position() + glm::vec3(std::cos(a), 0, std::sin(a)) * 0.05f);
      }
      // Hits come now and then, a few creeps at a time.
      if ((frame + int(i) * 7) % 45 == 0) {
        u->HP = std::max(1.0f, u->HP - 17.0f);
        u->shield = std::max(0.0f, u->shield - 6.0f);
        td::Velkin::OnUnitDamaged(*u);
        if (i % 4 == 0) td::TextOverlay(u->transform().position() + glm::vec3(0, 1, 0), "17", 1.0f);
      }
    }
    // Some are healed whole (their bars go), some die (theirs are given back).
    if (frame == 120)
      for (std::size_t i = 1; i < creeps.size(); i += 5)
        if (td::Unit* u = creeps[i].get()) u->HP = u->defaultHP;
    if (frame == 200)
      for (std::size_t i = 2; i < creeps.size(); i += 6)
        if (td::Unit* u = creeps[i].get()) vk::Destroy(u->gameObject());
    // The camera turns for a while: every bar moves.
    if (frame >= 240 && frame < 270)
      if (vk::Camera* cam = vk::Camera::main())
        cam->transform().Rotate(glm::vec3(0, 0.5f, 0), vk::Space::World);
    vk::Engine::RunFrame(1.0 / 60);
    if (frame % 6 == 5) {
      velkin_test::ExpectKeptDrawingIsFresh("frame " + std::to_string(frame), 1e-2f);
      if (::testing::Test::HasFatalFailure()) return;
    } else {
      vk::ui::DrawList list;
      vk::ui::BuildDrawList(list);
      replayed += vk::ui::LastKeptBranchCounts().replayed;
    }
  }
  // The kept branches were drawn again from their recordings, not only
  // drawn afresh.
  EXPECT_GT(replayed, 1000);
  vk::Engine::Shutdown();
}

}  // namespace
