#include "units/tower_level_look.h"

#include <algorithm>
#include <utility>

#include "core/velkin.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/transform.h"
#include "units/unit_tower.h"

namespace td {

namespace {

// The entries in level order; entries of one level keep their listed order.
std::vector<const TowerLevelParts*> LookEntriesByLevel(const std::vector<TowerLevelParts>& levels) {
  std::vector<const TowerLevelParts*> order;
  order.reserve(levels.size());
  for (const TowerLevelParts& e : levels) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(),
                   [](const TowerLevelParts* a, const TowerLevelParts* b) { return a->level < b->level; });
  return order;
}

// Decides one part's state from one entry, taking the entries in level
// order: an entry the tower has reached sets it; one it has not reached yet
// only tells what the part looked like before (the opposite of what that
// entry does), if nothing reached has named the part.
void DecideLookPart(std::vector<std::pair<vk::GameObject*, bool>>& states, vk::GameObject* part, bool reached,
                    bool shown) {
  if (!part) return;
  auto it = std::find_if(states.begin(), states.end(), [part](const auto& s) { return s.first == part; });
  if (it == states.end())
    states.emplace_back(part, reached ? shown : !shown);
  else if (reached)
    it->second = shown;
}

// Every point some entry moves, once each, in the order the entries name them.
std::vector<vk::Transform*> LookPlaceTargets(const std::vector<TowerLevelParts>& levels) {
  std::vector<vk::Transform*> targets;
  for (const TowerLevelParts& e : levels)
    for (const TowerLevelPlace& p : e.place)
      if (p.target && std::find(targets.begin(), targets.end(), p.target) == targets.end()) targets.push_back(p.target);
  return targets;
}

}  // namespace

// ============================================================ engine hooks

void TowerLevelLook::Awake() {
  RememberTemplatePlaces();
  const UnitTower* tower = GetComponent<UnitTower>();
  const int count = tower ? std::max(1, int(tower->stats.size())) : 1;
  for (const TowerLevelParts& e : levels)
    if (e.level < 1 || e.level > count)
      vk::LogWarning("TowerLevelLook on {}: parts for level {}, but the tower has levels 1 to {}",
                     gameObject()->name(), e.level, count);
}

void TowerLevelLook::OnEnable() {
  Velkin::onTowerConstructedE.Subscribe(Velkin::TowerConstructedHandler::Of<&TowerLevelLook::OnTowerDone>(this));
  Velkin::onTowerUpgradedE.Subscribe(Velkin::TowerUpgradedHandler::Of<&TowerLevelLook::OnTowerDone>(this));
  ApplyTowerLevel();
}

void TowerLevelLook::OnDisable() {
  Velkin::onTowerConstructedE.Unsubscribe(Velkin::TowerConstructedHandler::Of<&TowerLevelLook::OnTowerDone>(this));
  Velkin::onTowerUpgradedE.Unsubscribe(Velkin::TowerUpgradedHandler::Of<&TowerLevelLook::OnTowerDone>(this));
}

// A construction or an upgrade of this very tower has just completed.
void TowerLevelLook::OnTowerDone(UnitTower& tower) {
  if (tower.gameObject() == gameObject()) ApplyTowerLevel();
}

// ============================================================ the look

void TowerLevelLook::RememberTemplatePlaces() {
  const std::vector<vk::Transform*> targets = LookPlaceTargets(levels);
  if (placesRemembered_ && templatePlaces_.size() == targets.size()) return;
  placesRemembered_ = true;
  templatePlaces_.clear();
  for (const vk::Transform* t : targets) templatePlaces_.push_back(t->localPosition());
}

void TowerLevelLook::ApplyTowerLevel() {
  const UnitTower* tower = GetComponent<UnitTower>();
  ApplyLevel(tower ? tower->currentActiveStat + 1 : 1);
}

void TowerLevelLook::ApplyLevel(int lvl) {
  RememberTemplatePlaces();
  const std::vector<const TowerLevelParts*> order = LookEntriesByLevel(levels);

  std::vector<std::pair<vk::GameObject*, bool>> states;
  for (const TowerLevelParts* e : order) {
    const bool reached = e->level <= lvl;
    for (vk::GameObject* part : e->show) DecideLookPart(states, part, reached, true);
    for (vk::GameObject* part : e->hide) DecideLookPart(states, part, reached, false);
  }
  // Each part is switched once, to its final state, so nothing flickers
  // through an intermediate look.
  for (const auto& [part, shown] : states)
    if (part->activeSelf() != shown) part->SetActive(shown);

  const std::vector<vk::Transform*> targets = LookPlaceTargets(levels);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    glm::vec3 at = templatePlaces_[i];
    for (const TowerLevelParts* e : order) {
      if (e->level > lvl) break;
      for (const TowerLevelPlace& p : e->place)
        if (p.target == targets[i]) at = p.position;
    }
    targets[i]->SetLocalPosition(at);
  }
  applied_ = lvl;
}

// ============================================================ designer-set fields

VK_FIELDS(td::TowerLevelPlace, f) {
  f.Add("target", &TowerLevelPlace::target);
  f.Add("position", &TowerLevelPlace::position);
}

VK_FIELDS(td::TowerLevelParts, f) {
  f.Add("level", &TowerLevelParts::level);
  f.Add("show", &TowerLevelParts::show);
  f.Add("hide", &TowerLevelParts::hide);
  f.Add("place", &TowerLevelParts::place);
}

// A tower template lists the parts of its later levels; the look is not
// saved anywhere, it follows the tower's level.
VK_REGISTER_COMPONENT(TowerLevelLook, f) { f.Add("levels", &TowerLevelLook::levels); }

}  // namespace td
