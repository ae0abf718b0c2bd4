#include "autoplay/autoplay.h"

#include "autoplay/autoplay_plan.h"
#include "autoplay/coverage.h"
#include "autoplay/screen_hands.h"
#include "abilities/ability_manager.h"
#include "abilities/perk_manager.h"
#include "camera_audio/camera_control.h"
#include "core/game_control.h"
#include "core/resource_manager.h"
#include "paths/build_manager.h"
#include "paths/path_td.h"
#include "paths/platform_td.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "ui/ui_ability_button.h"
#include "ui/ui_build_button.h"
#include "ui/ui_hud.h"
#include "ui/ui_perk_menu.h"
#include "ui/ui_main_control.h"
#include "ui/ui_tower_view.h"
#include "units/unit_creep.h"
#include "waves/spawn_manager.h"
#include "units/unit_tower.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace td::autoplay {

bool ParseStrategy(std::string_view name, Strategy* out) {
  if (name == "plain") {
    *out = Strategy::Plain;
  } else if (name == "varied") {
    *out = Strategy::Varied;
  } else if (name == "idle") {
    *out = Strategy::Idle;
  } else {
    return false;
  }
  return true;
}

std::string_view StrategyName(Strategy s) {
  switch (s) {
    case Strategy::Plain: return "plain";
    case Strategy::Varied: return "varied";
    case Strategy::Idle: return "idle";
  }
  return "plain";
}

namespace {

// ---- the rules of the plain strategy
constexpr int kActionsPerSecond = 4;        // actions at most per second of game time
constexpr int kTowersBeforeUpgrades = 4;    // towers owned before the first upgrade
constexpr float kUpgradesPerTower = 1.5f;   // upgrades bought per tower owned, at most
constexpr int kTopLevel = 3;                // Sentry Guns are taken this far
constexpr float kReach = 7.5f;              // a level-1 Sentry Gun's range: the coverage radius
constexpr float kSampleStep = 0.5f;         // route sampling step of the coverage
constexpr const char* kSentryGun = "Sentry Gun";

// ---- the varied strategy's mix: towers of each kind it keeps beside its
// Sentry Guns, and the kinds its level-3 towers branch into
constexpr const char* kMortarPit = "Mortar Pit";
constexpr const char* kTeslaCoil = "Tesla Coil";
constexpr const char* kSalvageYard = "Salvage Yard";
constexpr float kMortarsPerSentry = 0.5f;
constexpr float kTeslasPerSentry = 0.25f;
constexpr int kSalvageYards = 1;
constexpr float kClusterRadius = 4.0f;   // creeps this close count as one group for an ability
constexpr float kCreepClickHeight = 0.5f;
constexpr double kCastEvery = 3.0;      // seconds of game time between two abilities, at least
// Perks are a long-term sink: only a standing defence buys them, and only
// with the coins a tower and its upgrade would still leave over.
constexpr int kTowersBeforePerks = 10;
constexpr int kCoinsKeptBesidePerks = 150;

// ---- how the hands work the screen
constexpr int kSettleFrames = 60;        // the camera zooms out before the first action
constexpr float kZoomOutNotches = -30;   // wheel notches: as far out as the camera goes
constexpr int kPanTries = 5;             // camera moves to bring one point into view
constexpr int kPanSettleFrames = 3;      // frames after a move before looking again
constexpr int kPanelFrames = 30;         // frames a panel or a build may take to answer
constexpr float kTowerClickHeight = 0.5f;  // a tower is clicked this far above its foot
constexpr int kTouchSecondTapFrames = 3;   // frames between the two taps of the touch layout

float Ground2(glm::vec3 a, glm::vec3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

std::vector<UnitTower*> PlayerTowers() {
  std::vector<UnitTower*> out;
  for (UnitTower* t : vk::FindObjectsOfType<UnitTower>())
    if (!t->IsSampleTower() && !t->IsDestroyed()) out.push_back(t);
  return out;
}

int Amount(int kind) {
  const std::vector<Rsc>& list = ResourceManager::GetResourceList();
  return kind < int(list.size()) ? list[std::size_t(kind)].value : 0;
}

bool Affords(const std::vector<int>& cost) {
  for (std::size_t i = 0; i < cost.size(); ++i)
    if (cost[i] > Amount(int(i))) return false;
  return true;
}

int CostOf(const std::vector<int>& cost, std::size_t kind) { return kind < cost.size() ? cost[kind] : 0; }

}  // namespace

enum class Result { Running, Done, Failed };
using Step = std::function<Result()>;

// One action of the bot: the steps it takes on the screen, one after the
// other, and what it learns when a step does not work out.
struct Action {
  std::deque<Step> steps;
  std::function<void()> onFail;
};

// A build tile as the bot ranks it.
struct Tile {
  glm::vec3 pos{0.0f};
  vk::Handle<PlatformTD> platform;
  float coverage = 0;
  bool skip = false;  // the build bar offered no Sentry Gun here, or the camera cannot show it
  std::vector<int> refused;  // build bar buttons of other kinds that did not build here
};

// ============================================================ the bot

struct Bot::Impl {
  Strategy strategy;
  Hands hands;
  long frame = 0;

  // The level being played, and what the bot learnt of it at its start.
  vk::Handle<GameControl> game;
  long readyAt = 0;
  bool mapped = false;
  std::vector<Tile> tiles;  // in the order the bot builds on them
  std::vector<std::vector<glm::vec3>> routes;
  int sentryButton = -1;  // the Sentry Gun's place in the build bar
  int sentryPrefab = -1;
  std::vector<int> sentryCost;
  // The build bar's kinds by name: their place in the bar and their price.
  struct Kind {
    int button = -1, prefab = -1;
    std::vector<int> cost;
  };
  [[nodiscard]] Kind KindNamed(const char* name) const;

  // Pacing: the second of game time the next round of actions is due, and
  // the actions left in this round.
  double nextRound = 0;
  int actionsLeft = 0;
  std::optional<Action> current;

  std::vector<vk::Handle<UnitTower>> noUpgrade;  // towers the bot could not reach
  int builds = 0, upgrades = 0, failures = 0, actions = 0, casts = 0, perks = 0;
  std::vector<int> perksTried;  // perks the bot set out to buy once
  double nextCast = 0;          // game time the next ability may be cast
  // Life as the HUD showed it last frame, and every life lost since the
  // level began (what got through, before any life won back).
  int lastLife = -1, lifeLost = 0;

  explicit Impl(Strategy s) : strategy(s) {}

  void Update(vk::Input& input, long f);
  void StartLevel(GameControl* gc);
  void MapLevel();
  void Play();
  bool Advance();
  std::optional<Action> DecidePlain();
  std::optional<Action> DecideVaried();
  std::optional<Action> DecideUpgradeOrBuild(bool branches);
  [[nodiscard]] std::optional<Action> BuildForMix(const std::vector<UnitTower*>& towers);

  // ---- reading the screen
  [[nodiscard]] bool TileFree(const Tile& t, const std::vector<UnitTower*>& towers) const;
  [[nodiscard]] int BestFreeTile(const std::vector<UnitTower*>& towers) const;
  [[nodiscard]] float CoverageAt(glm::vec3 p) const { return Coverage(p, routes, kReach, kSampleStep); }

  // ---- actions
  Action Build(int tile, int button);
  Action Upgrade(UnitTower& tower, int branch);
  Action Cast(int ability);
  Action BuyPerk(int perkID);

  // ---- steps
  Step Wait(int frames);
  Step WaitUntil(std::function<bool()> ready, int frames);
  Step Reveal(glm::vec3 world);
  Step ClickMap(glm::vec3 world);
  Step ClickCreeps(bool onAUnit);
  Step ClickButton(std::function<vk::GameObject*()> element);
  Step Do(std::function<void()> what);
  Step CloseTowerPanel();
};

Bot::Bot(Strategy strategy) : impl_(std::make_unique<Impl>(strategy)) {}
Bot::~Bot() = default;

void Bot::Update(vk::Input& input, long frame) { impl_->Update(input, frame); }

void Bot::Report() const {
  const Impl& b = *impl_;
  // The last frame's loss (the one that ends a lost game) comes after the
  // bot last looked.
  int lifeLost = b.lifeLost;
  if (b.game && b.lastLife > GameControl::GetPlayerLife()) lifeLost += b.lastLife - GameControl::GetPlayerLife();
  vk::run_report::SetRaw(
      "autoplay", fmt::format("{{\"strategy\":\"{}\",\"actions\":{},\"builds\":{},\"upgrades\":{},\"failed\":{},"
                              "\"casts\":{},\"perks\":{},\"clicks\":{},\"keys\":{},\"lifeLost\":{}}}",
                              StrategyName(b.strategy), b.actions, b.builds, b.upgrades, b.failures, b.casts,
                              b.perks, b.hands.clicks(), b.hands.keys(), lifeLost));
}

void Bot::Impl::Update(vk::Input& input, long f) {
  frame = f;
  hands.SetFrame(f);
  GameControl* gc = GameControl::instance.get();
  if (gc && !game.Refers(gc)) StartLevel(gc);
  if (gc) {
    const int life = GameControl::GetPlayerLife();
    if (lastLife >= 0 && life < lastLife) lifeLost += lastLife - life;
    lastLife = life;
  }
  if (gc && strategy != Strategy::Idle && !GameControl::IsGameOver() && frame >= readyAt) {
    if (!mapped) MapLevel();
    Play();
  }
  hands.Feed(input);
}

// A new level: forget the last one and zoom the camera out, so most of the
// map shows at once and few tiles need the camera moved.
void Bot::Impl::StartLevel(GameControl* gc) {
  game = gc;
  mapped = false;
  tiles.clear();
  routes.clear();
  sentryButton = sentryPrefab = -1;
  sentryCost.clear();
  noUpgrade.clear();
  perksTried.clear();
  nextCast = 0;
  current.reset();
  nextRound = 0;
  actionsLeft = 0;
  readyAt = frame + kSettleFrames;
  lastLife = -1;
  lifeLost = 0;
  if (strategy != Strategy::Idle) hands.Wheel(kZoomOutNotches);
}

// ============================================================ the map

// The creep routes as they stand (ground creeps along every section,
// across a maze by its current route; drones straight over it), the tiles
// a Sentry Gun may go on, and their order: the map's plan first, then by
// coverage.
void Bot::Impl::MapLevel() {
  mapped = true;
  BuildManager* bm = BuildManager::GetInstance();
  if (!bm) return;
  const std::vector<BuildableTower*> kinds = BuildManager::GetTowerList();
  for (int i = 0; i < int(kinds.size()); ++i) {
    const auto* u = dynamic_cast<const UnitTower*>(kinds[std::size_t(i)]);
    if (u && u->unitName == kSentryGun) {
      sentryButton = i;
      sentryPrefab = u->GetPrefabID();
      if (const auto* sample = dynamic_cast<const UnitTower*>(BuildManager::GetSampleTower(i)))
        sentryCost = sample->GetCost();
      else
        sentryCost = u->GetCost();
      break;
    }
  }
  if (sentryButton < 0) {
    vk::LogWarning("autoplay: the build bar of {} offers no {}", vk::SceneManager::active()->name(), kSentryGun);
    return;
  }

  for (PathTD* path : vk::FindObjectsOfType<PathTD>()) {
    std::vector<glm::vec3> ground, section;
    for (int s = 0; s < int(path->wpSectionList.size()); ++s) {
      path->GetWPSectionPath(s, section);
      ground.insert(ground.end(), section.begin(), section.end());
      const WPSection& ws = path->wpSectionList[std::size_t(s)];
      if (const SubPath* sp = ws.isPlatform ? ws.GetSubPath() : nullptr; sp && sp->startN && sp->endN)
        routes.push_back({sp->startN->pos, sp->endN->pos});
    }
    routes.push_back(std::move(ground));
  }

  const float g = BuildManager::GetGridSize();
  std::vector<Tile> all;
  for (PlatformTD* p : bm->buildPlatforms) {
    if (!p || std::find(p->availableTowerIDList.begin(), p->availableTowerIDList.end(), sentryPrefab) ==
                  p->availableTowerIDList.end())
      continue;
    const int nx = int(p->size.x), nz = int(p->size.y);
    const glm::quat rot = p->transform().rotation();
    const glm::vec3 origin = p->transform().position();
    for (int ix = 0; ix < nx; ++ix) {
      for (int iz = 0; iz < nz; ++iz) {
        const glm::vec3 local((float(ix) - float(nx - 1) * 0.5f) * g, 0.0f, (float(iz) - float(nz - 1) * 0.5f) * g);
        const glm::vec3 at = origin + rot * local;
        // A maze cell under scenery (a hedge) has no walkable node.
        if (p->IsWalkable()) {
          const NodeTD* n = p->GetNearestNode(at);
          if (!n || Ground2(n->pos, at) > 0.09f * g * g) continue;
        }
        all.push_back({at, p, CoverageAt(at), false, {}});
      }
    }
  }

  std::vector<bool> taken(all.size(), false);
  if (const AutoplayPlan* plan = AutoplayPlan::For(vk::SceneManager::active()->name())) {
    for (const glm::vec3& want : plan->firstTiles) {
      for (std::size_t i = 0; i < all.size(); ++i) {
        if (taken[i] || Ground2(all[i].pos, want) > 0.09f * g * g) continue;
        taken[i] = true;
        tiles.push_back(all[i]);
        break;
      }
    }
  }
  std::vector<glm::vec3> rest;
  std::vector<float> cover;
  std::vector<std::size_t> restIndex;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (taken[i]) continue;
    rest.push_back(all[i].pos);
    cover.push_back(all[i].coverage);
    restIndex.push_back(i);
  }
  for (int r : RankByCoverage(rest, cover)) tiles.push_back(all[restIndex[std::size_t(r)]]);
}

bool Bot::Impl::TileFree(const Tile& t, const std::vector<UnitTower*>& towers) const {
  if (t.skip) return false;
  const float g = BuildManager::GetGridSize();
  for (const UnitTower* tower : towers)
    if (Ground2(tower->transform().position(), t.pos) < 0.2f * g * g) return false;
  if (const PlatformTD* p = t.platform.get(); p && p->IsWalkable()) {
    const NodeTD* n = p->GetNearestNode(t.pos);
    if (!n || Ground2(n->pos, t.pos) > 0.09f * g * g) return false;
  }
  return true;
}

int Bot::Impl::BestFreeTile(const std::vector<UnitTower*>& towers) const {
  for (int i = 0; i < int(tiles.size()); ++i)
    if (TileFree(tiles[std::size_t(i)], towers)) return i;
  return -1;
}

// ============================================================ pacing

// Once a second of game time a round of up to four actions; each action
// runs its steps over the frames it needs, and the next is chosen when it
// ends. Nothing happens while the game is paused or a screen is open over it.
void Bot::Impl::Play() {
  if (current && !Advance()) return;
  if (GameControl::IsGamePaused() || UIMainControl::OpenScreen() != UIModal_::None) return;
  const double now = vk::Time::timeD();
  if (now >= nextRound) {
    nextRound = std::floor(now) + 1.0;
    actionsLeft = kActionsPerSecond;
  }
  while (actionsLeft > 0 && !current) {
    std::optional<Action> next = strategy == Strategy::Varied ? DecideVaried() : DecidePlain();
    if (!next) {
      actionsLeft = 0;
      break;
    }
    --actionsLeft;
    ++actions;
    current = std::move(next);
    if (!Advance()) break;
  }
}

// Runs the current action's steps as far as they go this frame; true when
// the action is over.
bool Bot::Impl::Advance() {
  while (current && !current->steps.empty()) {
    const Result r = current->steps.front()();
    if (r == Result::Running) return false;
    if (r == Result::Failed) {
      ++failures;
      if (current->onFail) current->onFail();
      current.reset();
      return true;
    }
    current->steps.pop_front();
  }
  current.reset();
  return true;
}

// ============================================================ the plain strategy

// While it owns at least four towers, some tower below level 3 is not
// building, and it has bought fewer than 1.5 upgrades a tower (or no tile
// is left), it upgrades the lowest-level tower that sees the most route,
// waiting for the coins when it has the gears; lacking the gears, or
// otherwise, it builds a Sentry Gun on the best free tile. The towers a map
// starts with are the player's like any other: they count, and they are
// upgraded by the same rule.
std::optional<Action> Bot::Impl::DecidePlain() { return DecideUpgradeOrBuild(false); }

// The upgrade rule of the plain strategy; with `branches`, a level-3 tower
// that offers next kinds counts as upgradable too (after every lower one),
// and the build that follows keeps the varied strategy's mix of kinds.
std::optional<Action> Bot::Impl::DecideUpgradeOrBuild(bool branches) {
  if (sentryButton < 0) return std::nullopt;
  const std::vector<UnitTower*> towers = PlayerTowers();
  const int tile = BestFreeTile(towers);

  UnitTower* pick = nullptr;
  float pickCover = 0;
  for (UnitTower* t : towers) {
    if (t->IsInConstruction() || t->ReadyToBeUpgrade() == 0) continue;
    if (t->GetLevel() >= kTopLevel && !(branches && t->nextLevelTowerList.size() > 0)) continue;
    if (std::any_of(noUpgrade.begin(), noUpgrade.end(), [t](const auto& h) { return h.Refers(t); })) continue;
    const float c = CoverageAt(t->transform().position());
    if (!pick || t->GetLevel() < pick->GetLevel() || (t->GetLevel() == pick->GetLevel() && c > pickCover)) {
      pick = t;
      pickCover = c;
    }
  }
  const bool upgradeTime = int(towers.size()) >= kTowersBeforeUpgrades && pick &&
                           (float(upgrades) < kUpgradesPerTower * float(towers.size()) || tile < 0);
  if (upgradeTime) {
    const std::vector<int> cost = pick->GetCost(0);
    if (CostOf(cost, 1) <= Amount(1)) {
      if (Affords(cost)) return Upgrade(*pick, 0);
      return std::nullopt;  // the gears are there: wait for the coins
    }
  }
  if (branches) return BuildForMix(towers);
  if (tile >= 0 && Affords(sentryCost)) return Build(tile, sentryButton);
  return std::nullopt;
}

Bot::Impl::Kind Bot::Impl::KindNamed(const char* name) const {
  Kind k;
  const std::vector<BuildableTower*> kinds = BuildManager::GetTowerList();
  for (int i = 0; i < int(kinds.size()); ++i) {
    const auto* u = dynamic_cast<const UnitTower*>(kinds[std::size_t(i)]);
    if (!u || u->unitName != name) continue;
    k.button = i;
    k.prefab = u->GetPrefabID();
    const auto* sample = dynamic_cast<const UnitTower*>(BuildManager::GetSampleTower(i));
    k.cost = sample ? sample->GetCost() : u->GetCost();
    break;
  }
  return k;
}

// ============================================================ the varied strategy

// A player who uses more of the game: an ability on the biggest group of
// creeps on screen whenever one is ready (one every few seconds at most),
// a perk from the perk menu once ten towers stand and the coins run over,
// then the plain
// upgrade rule with level-3 branches, and builds that keep Mortar Pits,
// Tesla Coils and a Salvage Yard beside the Sentry Guns.
std::optional<Action> Bot::Impl::DecideVaried() {
  const double now = vk::Time::timeD();
  if (now >= nextCast && SpawnManager::GetActiveUnitCount() > 0) {
    const std::deque<Ability>& list = AbilityManager::GetAbilityList();
    const UIAbilityButton* bar = UIAbilityButton::GetInstance();
    for (int i = 0; bar && i < int(list.size()) && i < int(bar->buttonList.size()); ++i) {
      if (!list[std::size_t(i)].IsAvailable().empty()) continue;
      nextCast = now + kCastEvery;
      return Cast(i);
    }
  }
  if (PerkManager::IsOn() && UIPerkMenu::InScene() && int(PlayerTowers().size()) >= kTowersBeforePerks) {
    for (const Perk& p : PerkManager::GetPerkList()) {
      if (PerkManager::IsPerkPurchased(p.ID) || !PerkManager::IsPerkAvailable(p.ID).empty()) continue;
      if (std::find(perksTried.begin(), perksTried.end(), p.ID) != perksTried.end() || !Affords(p.cost)) continue;
      if (Amount(0) - CostOf(p.cost, 0) < kCoinsKeptBesidePerks) continue;
      perksTried.push_back(p.ID);
      return BuyPerk(p.ID);
    }
  }
  return DecideUpgradeOrBuild(true);
}

// The kind the mix lacks most that the best free tile takes and the bot
// can pay for (no Mortar Pit in a maze); a Sentry Gun otherwise. A Salvage Yard shoots nothing, so it
// goes on the free tile that sees the least road.
std::optional<Action> Bot::Impl::BuildForMix(const std::vector<UnitTower*>& towers) {
  const int best = BestFreeTile(towers);
  if (best < 0) return std::nullopt;
  int sentries = 0, mortars = 0, teslas = 0, yards = 0;
  for (const UnitTower* t : towers) {
    const std::string& n = t->unitName;
    sentries += n == kSentryGun;
    mortars += n == kMortarPit;
    teslas += n == kTeslaCoil;
    yards += n == kSalvageYard;
  }
  auto offered = [this](int tile, const Kind& k) {
    const Tile& t = tiles[std::size_t(tile)];
    const PlatformTD* p = t.platform.get();
    return k.button >= 0 && p &&
           std::find(p->availableTowerIDList.begin(), p->availableTowerIDList.end(), k.prefab) !=
               p->availableTowerIDList.end() &&
           std::find(t.refused.begin(), t.refused.end(), k.button) == t.refused.end();
  };
  if (yards < kSalvageYards && SpawnManager::GetCurrentWaveID() >= 0) {
    const Kind yard = KindNamed(kSalvageYard);
    for (int i = int(tiles.size()) - 1; i >= 0; --i) {
      if (!TileFree(tiles[std::size_t(i)], towers) || !offered(i, yard)) continue;
      if (Affords(yard.cost)) return Build(i, yard.button);
      break;
    }
  }
  // Inside a maze the creeps pass right beside every tower, closer than a
  // Mortar Pit's shells can land: Mortar Pits go on the pads beside the road.
  const PlatformTD* bestPlatform = tiles[std::size_t(best)].platform.get();
  const bool inMaze = bestPlatform && bestPlatform->IsWalkable();
  const struct {
    const char* name;
    float lack;
  } wants[] = {{kMortarPit, inMaze ? 0.0f : kMortarsPerSentry * float(sentries) - float(mortars)},
               {kTeslaCoil, kTeslasPerSentry * float(sentries) - float(teslas)}};
  const auto* want = std::max_element(std::begin(wants), std::end(wants),
                                      [](const auto& a, const auto& b) { return a.lack < b.lack; });
  if (want->lack >= 1.0f) {
    const Kind k = KindNamed(want->name);
    if (offered(best, k)) {
      if (Affords(k.cost)) return Build(best, k.button);
      return std::nullopt;  // saving up for it
    }
  }
  if (Affords(sentryCost)) return Build(best, sentryButton);
  return std::nullopt;
}

// ============================================================ actions

// Click the tile, wait for the build bar to offer the kind, press its
// button, see the tower stand. A tile whose bar offers no such button (taken,
// blocked, not for this kind) or that the camera cannot show is left out
// from then on.
Action Bot::Impl::Build(int tileIndex, int button) {
  const glm::vec3 at = tiles[std::size_t(tileIndex)].pos;
  auto pressed = std::make_shared<bool>(false);
  Action a;
  a.steps.push_back(Reveal(at));
  a.steps.push_back(ClickMap(at));
  a.steps.push_back(Wait(1));
  a.steps.push_back(WaitUntil(
      [at, button] {
        const UIBuildButton* bar = UIBuildButton::GetInstance();
        if (!bar || !UIBuildButton::IsOn() || !bar->buildInfo) return false;
        if (Ground2(bar->buildInfo->position, at) > 0.01f) return false;
        if (std::find(bar->activeButtonList.begin(), bar->activeButtonList.end(), button) ==
            bar->activeButtonList.end())
          return false;
        return ClickableButtonPoint(bar->buttonList[std::size_t(button)].rootObj).has_value();
      },
      kPanelFrames));
  a.steps.push_back(Do([pressed] { *pressed = true; }));
  a.steps.push_back(ClickButton([button]() -> vk::GameObject* {
    const UIBuildButton* bar = UIBuildButton::GetInstance();
    return bar && button < int(bar->buttonList.size()) ? bar->buttonList[std::size_t(button)].rootObj : nullptr;
  }));
  a.steps.push_back(WaitUntil(
      [at] {
        for (const UnitTower* t : PlayerTowers())
          if (Ground2(t->transform().position(), at) < 0.05f) return true;
        return false;
      },
      kPanelFrames));
  a.steps.push_back(Do([this] { ++builds; }));
  a.onFail = [this, tileIndex, pressed, at, button] {
    const bool sentry = button == sentryButton;
    vk::Log("autoplay: no tower went up on the tile at ({:.2f}, {:.2f}){}", at.x, at.z,
            *pressed ? "" : sentry ? "; the bot leaves that tile out" : "; the bot builds another kind there");
    if (*pressed) return;
    if (sentry)
      tiles[std::size_t(tileIndex)].skip = true;
    else
      tiles[std::size_t(tileIndex)].refused.push_back(button);
  };
  return a;
}

// Click the tower, wait for its panel to offer the upgrade, press it, see
// the tower start its upgrade, close the panel with Escape.
Action Bot::Impl::Upgrade(UnitTower& tower, int branch) {
  vk::Handle<UnitTower> h(&tower);
  const int level = tower.GetLevel();
  const glm::vec3 at = tower.transform().position() + glm::vec3(0, kTowerClickHeight, 0);
  auto buttonOf = [branch]() -> vk::GameObject* {
    const UITowerView* tv = UITowerView::GetInstance();
    if (!tv) return nullptr;
    return branch == 0 ? tv->butUpgradeObj1 : tv->butUpgradeObj2;
  };
  Action a;
  a.steps.push_back(Reveal(at));
  a.steps.push_back(ClickMap(at));
  a.steps.push_back(Wait(1));
  a.steps.push_back(WaitUntil(
      [h, buttonOf] {
        const UITowerView* tv = UITowerView::GetInstance();
        return h && tv && UITowerView::IsOn() && tv->currentTower.get() == h.get() &&
               ClickableButtonPoint(buttonOf()).has_value();
      },
      kPanelFrames));
  a.steps.push_back(ClickButton(buttonOf));
  a.steps.push_back(WaitUntil([h, level] { return !h || h->GetLevel() != level || h->IsInConstruction(); },
                              kPanelFrames));
  a.steps.push_back(Do([this] { ++upgrades; }));
  a.steps.push_back(CloseTowerPanel());
  a.onFail = [this, h, at] {
    vk::Log("autoplay: the tower at ({:.2f}, {:.2f}) was not upgraded; the bot leaves it as it is", at.x, at.z);
    noUpgrade.push_back(h);
    if (UIMainControl::IsTowerPanelOn()) hands.Press(vk::Key::Escape);
  };
  return a;
}

// Press the ability's button in the bar; when it asks for a target, click
// the biggest group of creeps on screen (or the creep at its middle, for an
// ability aimed at one unit) and see the bar stop waiting.
Action Bot::Impl::Cast(int ability) {
  const std::deque<Ability>& list = AbilityManager::GetAbilityList();
  const bool aimed = list[std::size_t(ability)].requireTargetSelection;
  const bool onAUnit = list[std::size_t(ability)].singleUnitTargeting;
  Action a;
  a.steps.push_back(ClickButton([ability]() -> vk::GameObject* {
    const UIAbilityButton* bar = UIAbilityButton::GetInstance();
    return bar && ability < int(bar->buttonList.size()) ? bar->buttonList[std::size_t(ability)].rootObj : nullptr;
  }));
  if (aimed) {
    a.steps.push_back(WaitUntil([] { return UIAbilityButton::IsSelectingTarget(); }, kPanelFrames));
    a.steps.push_back(ClickCreeps(onAUnit));
    a.steps.push_back(WaitUntil([] { return !UIAbilityButton::IsSelectingTarget(); }, kPanelFrames));
  }
  a.steps.push_back(Do([this] { ++casts; }));
  a.onFail = [this] {
    if (UIAbilityButton::IsSelectingTarget()) hands.Press(vk::Key::Escape);
  };
  return a;
}

// Open the perk menu from the HUD, pick the perk's item, press Purchase,
// see it bought, close the menu.
Action Bot::Impl::BuyPerk(int perkID) {
  auto item = [perkID]() -> vk::GameObject* {
    const UIPerkMenu* m = UIPerkMenu::instance.get();
    if (!m) return nullptr;
    for (const UIPerkItem& it : m->perkItemList)
      if (it.perkID == perkID) return it.rootObj;
    return nullptr;
  };
  auto menu = [](auto field) -> vk::GameObject* {
    const UIPerkMenu* m = UIPerkMenu::instance.get();
    return m ? m->*field : nullptr;
  };
  Action a;
  a.steps.push_back(ClickButton([] {
    const UIHUD* hud = UIHUD::GetInstance();
    return hud ? hud->butPerkMenuObj : nullptr;
  }));
  a.steps.push_back(WaitUntil([item] { return UIPerkMenu::IsOn() && ClickableButtonPoint(item()).has_value(); },
                              kPanelFrames * 2));
  a.steps.push_back(ClickButton(item));
  a.steps.push_back(Wait(2));
  a.steps.push_back(ClickButton([menu] { return menu(&UIPerkMenu::butPurchaseObj); }));
  a.steps.push_back(WaitUntil([perkID] { return PerkManager::IsPerkPurchased(perkID); }, kPanelFrames));
  a.steps.push_back(Do([this] { ++perks; }));
  a.steps.push_back(Wait(2));
  a.steps.push_back(ClickButton([menu] { return menu(&UIPerkMenu::butCloseObj); }));
  a.steps.push_back(WaitUntil([] { return UIMainControl::OpenScreen() == UIModal_::None; }, kPanelFrames * 2));
  a.onFail = [this] {
    if (UIPerkMenu::IsOn()) hands.Press(vk::Key::Escape);
  };
  return a;
}

// ============================================================ steps

Step Bot::Impl::Wait(int frames) {
  return [this, frames, until = -1L]() mutable {
    if (until < 0) until = frame + frames;
    return frame >= until ? Result::Done : Result::Running;
  };
}

Step Bot::Impl::WaitUntil(std::function<bool()> ready, int frames) {
  return [this, ready = std::move(ready), frames, until = -1L]() mutable {
    if (until < 0) until = frame + frames;
    if (ready()) return Result::Done;
    return frame >= until ? Result::Failed : Result::Running;
  };
}

Step Bot::Impl::Do(std::function<void()> what) {
  return [what = std::move(what)] {
    what();
    return Result::Done;
  };
}

// Brings a world point into the part of the screen the bot clicks in, the
// way a player does: the arrow keys pan the camera, held as long as the
// distance needs at the camera's pan speed, then it looks again.
Step Bot::Impl::Reveal(glm::vec3 world) {
  return [this, world, tries = 0, lookAt = -1L]() mutable {
    if (frame < lookAt) return Result::Running;
    if (ClickableMapPoint(world)) return Result::Done;
    const CameraControl* cc = CameraControl::instance.get();
    const vk::Camera* cam = vk::Camera::main();
    if (tries >= kPanTries || !cc || !cam) return Result::Failed;
    ++tries;
    const glm::vec2 c = SafeArea::OfScreen().centre();
    const vk::Ray ray = cam->ScreenPointToRay(glm::vec3(c, 0.0f));
    if (std::abs(ray.direction.y) < 1e-4f) return Result::Failed;
    const float along = (world.y - ray.origin.y) / ray.direction.y;
    const glm::vec3 d = world - ray.GetPoint(along);
    const float yaw = glm::radians(cc->transform().eulerAngles().y);
    const glm::vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    const glm::vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    const float dt = vk::Time::unscaledDeltaTime() > 0 ? vk::Time::unscaledDeltaTime() : 1.0f / 60.0f;
    const float perFrame = std::max(cc->panSpeed * dt, 1e-3f);
    const float dx = glm::dot(d, right), dz = glm::dot(d, forward);
    const int hx = int(std::lround(std::abs(dx) / perFrame)), hz = int(std::lround(std::abs(dz) / perFrame));
    if (hx == 0 && hz == 0) return Result::Failed;  // in the middle of the view and still covered
    if (hx > 0) hands.Hold(dx > 0 ? vk::Key::RightArrow : vk::Key::LeftArrow, hx);
    if (hz > 0) hands.Hold(dz > 0 ? vk::Key::UpArrow : vk::Key::DownArrow, hz);
    lookAt = frame + std::max(hx, hz) + kPanSettleFrames;
    return Result::Running;
  };
}

Step Bot::Impl::ClickMap(glm::vec3 world) {
  return [this, world] {
    const std::optional<glm::vec2> p = ClickableMapPoint(world);
    if (!p) return Result::Failed;
    hands.Click(*p);
    return Result::Done;
  };
}

// A click on the biggest group of creeps that shows in the clickable part
// of the screen: on the ground under them, or on the creep itself.
Step Bot::Impl::ClickCreeps(bool onAUnit) {
  return [this, onAUnit] {
    std::vector<glm::vec3> at;
    for (const UnitCreep* c : vk::FindObjectsOfType<UnitCreep>())
      if (!c->IsDestroyed()) at.push_back(c->transform().position());
    int best = -1, bestCount = 0;
    std::optional<glm::vec2> bestPoint;
    for (int i = 0; i < int(at.size()); ++i) {
      const glm::vec3 p = at[std::size_t(i)] + glm::vec3(0, onAUnit ? kCreepClickHeight : 0.0f, 0);
      const std::optional<glm::vec2> screen = ClickableMapPoint(p);
      if (!screen) continue;
      int count = 0;
      for (const glm::vec3& q : at) count += Ground2(q, at[std::size_t(i)]) <= kClusterRadius * kClusterRadius;
      if (count > bestCount) {
        best = i;
        bestCount = count;
        bestPoint = screen;
      }
    }
    if (best < 0) return Result::Failed;
    hands.Click(*bestPoint);
    return Result::Done;
  };
}

// A press of an interface button. In the touch layout the first tap only
// arms a build or upgrade button (it shows the cost) and a second tap on it
// acts, so the bot taps it twice there, as a player would.
Step Bot::Impl::ClickButton(std::function<vk::GameObject*()> element) {
  return [this, element = std::move(element), presses = 0, again = -1L]() mutable {
    if (presses > 0 && frame < again) return Result::Running;
    const std::optional<glm::vec2> p = ClickableButtonPoint(element());
    if (!p) return presses > 0 ? Result::Done : Result::Failed;
    hands.Click(*p);
    ++presses;
    if (presses == 1 && UIMainControl::InTouchMode()) {
      again = frame + kTouchSecondTapFrames;
      return Result::Running;
    }
    return Result::Done;
  };
}

// Escape closes the tower panel; pressed only while the panel is on, since
// Escape with nothing open pauses the game.
Step Bot::Impl::CloseTowerPanel() {
  return [this, pressed = false, until = -1L]() mutable {
    if (!pressed) {
      if (!UIMainControl::IsTowerPanelOn()) return Result::Done;
      hands.Press(vk::Key::Escape);
      pressed = true;
      until = frame + 2;
    }
    return frame >= until ? Result::Done : Result::Running;
  };
}

}  // namespace td::autoplay
