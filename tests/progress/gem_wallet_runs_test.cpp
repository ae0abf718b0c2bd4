// The wallet across runs of the game: gems earned by watching the
// advertisement stand-in and spent in a level's store are still there
// after quitting and starting again. The player opens the store from the
// HUD, watches advertisements and buys, all with clicks on the screen.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/game_run.h"
#include "support/scratch_dir.h"

namespace {

constexpr const char* kMap = "Velkin_Demo_Maze_Terrain_Scene1";

struct Spots {
  glm::vec2 store, ad, firstItem, close;
};

glm::vec2 CentreOf(const char* root, const char* path) {
  vk::GameObject* r = vk::FindGameObject(root);
  vk::GameObject* b = r ? r->Find(path) : nullptr;
  if (!b) {
    ADD_FAILURE() << "no " << root << "/" << path;
    return {};
  }
  glm::vec2 c[4];
  b->GetComponent<vk::ui::RectTransform>()->GetWorldCorners(c);
  return (c[0] + c[2]) * 0.5f;
}

// Where the HUD's store button and the store screen's buttons are on a
// 1280 x 720 screen, read from the shipped map as it lays itself out (the
// store screen shown, as the game shows it).
Spots FindSpots() {
  vk::log::SetEcho(false);
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  EXPECT_TRUE(vk::Resources::InstallSceneLoader());
  EXPECT_TRUE(vk::SceneManager::LoadNow(kMap));
  for (int i = 0; i < 3; ++i) vk::Engine::RunFrame(1.0 / 60.0);
  if (vk::GameObject* panel = vk::FindGameObject("PurchaseMenu"))
    if (vk::GameObject* p = panel->Find("Panel")) p->transform().SetLocalPosition(glm::vec3(0.0f));
  vk::ui::UpdateAllLayouts();
  Spots s;
  s.store = CentreOf("UI", "HUD/PurchaseButton");
  s.ad = CentreOf("PurchaseMenu", "Panel/Box/AdButton");
  s.firstItem = CentreOf("PurchaseMenu", "Panel/Box/Items/ItemButton");
  s.close = CentreOf("PurchaseMenu", "Panel/Box/Close");
  vk::Engine::Shutdown();
  return s;
}

std::string Click(int frame, glm::vec2 p) {
  return fmt::format("frame {} move {} {}\nframe {} click {} {}\n", frame - 2, p.x, p.y, frame, p.x, p.y);
}

int StoredGems(const velkin_test::ScratchDir& dir) {
  vk::PlayerStore s;
  EXPECT_TRUE(s.Open(dir.str()));
  return s.GetInt("TotalGems", -1);
}

TEST(GemWalletRuns, GemsFromAdvertisementsAndPurchasesAreKeptForTheNextRun) {
  const Spots at = FindSpots();
  const velkin_test::ScratchDir dir("velkin-wallet");

  // First run: the store, six advertisements watched to the end (one more
  // closed early, which pays nothing), then five lives for 500 gems.
  std::string script = Click(30, at.store);
  int frame = 60;
  for (int i = 0; i < 6; ++i, frame += 6 * 60 + 30) script += Click(frame, at.ad);
  script += Click(frame, at.ad);
  const glm::vec2 closeAd{1280 - 24 - 110, 720 - 24 - 26};  // the advertisement's own close button
  script += Click(frame + 60, closeAd);
  frame += 8 * 60;
  script += Click(frame, at.firstItem);
  script += "frame " + std::to_string(frame + 30) + " quit\n";
  const velkin_test::GameRun first =
      velkin_test::RunGameIn(dir.path(), std::string("--headless --scene ") + kMap + " --frames 9000", script);
  ASSERT_EQ(first.code, 0) << first.out;
  EXPECT_NE(first.log.find("Rewarded advertisement closed early"), std::string::npos) << first.log;
  EXPECT_NE(first.report.find("\"Gems\":100"), std::string::npos) << first.report;
  EXPECT_EQ(StoredGems(dir), 100);

  // Second run: the level shows the kept gems one frame after it starts.
  const velkin_test::GameRun second =
      velkin_test::RunGameIn(dir.path(), std::string("--headless --scene ") + kMap + " --frames 5");
  ASSERT_EQ(second.code, 0) << second.out;
  EXPECT_NE(second.report.find("\"Gems\":100"), std::string::npos) << second.report;
  EXPECT_EQ(StoredGems(dir), 100);
}

}  // namespace
