// The small rules behind the panels: how wide the first-person reticle
// opens, what the reload label says, and where the perk tree puts each perk.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "ui/ui_fps.h"
#include "ui/ui_perk_menu.h"

namespace {

using td::LayOutPerkTree;
using td::PerkTreeCell;
using td::UIFPS;

TEST(PanelRules, TheReticleOpensWithTheRecoilUpToItsLimit) {
  const glm::vec2 ring{40, 40};
  EXPECT_EQ(UIFPS::SpreadSize(ring, 0), ring);
  EXPECT_EQ(UIFPS::SpreadSize(ring, 1), ring + glm::vec2(40, 40));
  EXPECT_EQ(UIFPS::SpreadSize(ring, 12.5f), ring + glm::vec2(500, 500));
  EXPECT_EQ(UIFPS::SpreadSize(ring, 20), ring + glm::vec2(500, 500));
  EXPECT_EQ(UIFPS::SpreadSize(ring, 300), ring + glm::vec2(500, 500));
}

TEST(PanelRules, TheReloadLabelStandsBetweenTwoEqualRunsOfDots) {
  EXPECT_EQ(UIFPS::ReloadingText(0), "Reloading");
  EXPECT_EQ(UIFPS::ReloadingText(1), ".Reloading.");
  EXPECT_EQ(UIFPS::ReloadingText(3), "...Reloading...");
}

struct TreeCase {
  const char* story;
  std::vector<int> ids;
  std::vector<std::vector<int>> prereqs;
  std::vector<PerkTreeCell> cells;  // column, row, parent index
};

TEST(PanelRules, ThePerkTreeStandsEachPerkUnderThePerkItNeeds) {
  const TreeCase cases[] = {
      {"two roots, each with a perk under it", {0, 1, 2, 3}, {{}, {}, {0}, {1}},
       {{0, 0, -1}, {1, 0, -1}, {0, 1, 0}, {1, 1, 1}}},
      {"a chain three deep, listed backwards", {5, 4, 3}, {{4}, {3}, {}}, {{0, 2, 1}, {0, 1, 2}, {0, 0, -1}}},
      {"two perks need one: the second moves right", {0, 1, 2, 3}, {{}, {0}, {0}, {}},
       {{0, 0, -1}, {0, 1, 0}, {1, 1, 0}, {1, 0, -1}}},
      {"a perk needing one the list lacks is a root", {0, 1}, {{99}, {0}}, {{0, 0, -1}, {0, 1, 0}}},
      {"perks needing each other: the loop is cut", {0, 1}, {{1}, {0}}, {{0, 1, 1}, {0, 0, -1}}},
      {"the deepest of two needs decides the row", {0, 1, 2}, {{}, {0}, {0, 1}}, {{0, 0, -1}, {0, 1, 0}, {0, 2, 1}}},
  };
  for (const TreeCase& c : cases) {
    const std::vector<PerkTreeCell> got = LayOutPerkTree(c.ids, c.prereqs);
    ASSERT_EQ(got.size(), c.cells.size()) << c.story;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].column, c.cells[i].column) << c.story << ", perk " << c.ids[i];
      EXPECT_EQ(got[i].row, c.cells[i].row) << c.story << ", perk " << c.ids[i];
      EXPECT_EQ(got[i].parent, c.cells[i].parent) << c.story << ", perk " << c.ids[i];
    }
  }
}

}  // namespace

// The first-person panel with nothing in hand (no rig, or a tower whose gun
// the rig does not hold): firing, reloading and a refresh do nothing, and
// the log says so once until a weapon is in hand again.
TEST(PanelRules, TheFirstPersonPanelWithNoWeaponInHandDoesNothingAndSaysSoOnce) {
  vk::log::SetEcho(false);
  vk::SceneManager::RegisterCodeScene("NoRig", [] {
    auto* panel = vk::GameObject::Create("FPSPanel");
    panel->AddComponent<vk::ui::RectTransform>();
    panel->AddComponent<UIFPS>();
    return true;
  });
  ASSERT_TRUE(vk::SceneManager::LoadNow("NoRig"));
  UIFPS* panel = UIFPS::instance.get();
  ASSERT_NE(panel, nullptr);
  vk::LogCapture log;
  panel->OnFireButton();
  panel->OnFireButton();
  panel->OnReloadButton();
  panel->OnShoot();
  EXPECT_EQ(log.CountOf("UIFPS: no weapon in hand"), 1);
  EXPECT_FALSE(UIFPS::IsOn());
  vk::Engine::Shutdown();
}
