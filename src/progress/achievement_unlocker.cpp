/*
 * Listens for counter changes and turns each reported value into at most one unlock request. Awake
 * settles which object holds the shared handle, and OnEnable subscribes only that one, so Awake
 * has to come first. The list must be sorted before an event arrives, because OnScoreAdded stops
 * at the first threshold the value meets.
 */
#include "progress/achievement_unlocker.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "progress/score_ladders.h"
#include "progress/score_manager.h"

namespace td {

std::vector<AchievementEntry> AchievementUnlocker::DefaultThresholds() {
  std::vector<AchievementEntry> out;
  for (int t : kAchievementThresholds) out.push_back({std::to_string(t), t});
  return out;
}

void AchievementUnlocker::Awake() {
  if (AchievementUnlocker* first = instance.get(); first && first != this) {
    vk::Destroy(gameObject());
    return;
  }
  instance.Reset(this);
  vk::DontDestroyOnLoad(gameObject());
}

/*
 * The highest rung reached is the first of a descending list. The list is
 * put in that order once: turning it round again at every enable would
 * bring it back to ascending and unlock the lowest rung instead.
 */
void AchievementUnlocker::OnEnable() {
  // A copy turned away in Awake must not subscribe, or it would answer the same events as the
  // first one.
  if (!instance.Refers(this)) return;
  if (!sorted_) {
    std::stable_sort(achievements.begin(), achievements.end(),
                     [](const AchievementEntry& a, const AchievementEntry& b) { return a.scoreToUnlock > b.scoreToUnlock; });
    sorted_ = true;
  }
  ScoreManager::onScoreAddedE.Subscribe(
      Event<int, std::string_view>::Handler::Of<&AchievementUnlocker::OnScoreAdded>(this));
}

void AchievementUnlocker::OnDisable() {
  ScoreManager::onScoreAddedE.Unsubscribe(
      Event<int, std::string_view>::Handler::Of<&AchievementUnlocker::OnScoreAdded>(this));
}

void AchievementUnlocker::OnDestroy() {
  // A departing copy runs this too, and must leave the handle to the object that holds it.
  if (instance.Refers(this)) instance.Reset();
}

void AchievementUnlocker::OnScoreAdded(int value, std::string_view key) {
  if (disable) return;
  const AchievementEntry* reached = nullptr;
  // With thresholds 100, 50 and 10, a value of 60 passes over 100 and stops at 50; this call does
  // not unlock 10.
  for (const AchievementEntry& a : achievements)
    if (a.scoreToUnlock <= value) {
      reached = &a;
      break;
    }
  if (!reached) {
    vk::Log(" acmName ");
    return;
  }
  vk::LogWarning(" SCORE {} acm.scoreToUnlock {}", value, reached->scoreToUnlock);
  const std::string name = AchievementName(reached->scoreToUnlock, key);
  vk::LogWarning(" acmName {}", name);
  // An empty name means there is nothing to unlock for this rung and key.
  if (!name.empty()) vk::Services().UnlockAchievement(name);
}

VK_FIELDS(AchievementEntry, f) {
  f.Add("achievementName", &AchievementEntry::achievementName);
  f.Add("scoreToUnlock", &AchievementEntry::scoreToUnlock);
}

VK_REGISTER_COMPONENT(AchievementUnlocker, f) {
  f.Add("disable", &AchievementUnlocker::disable);
  f.Add("achievements", &AchievementUnlocker::achievements);
}

}  // namespace td
