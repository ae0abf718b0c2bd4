// AchievementUnlocker: hears every change of a lifetime counter and unlocks
// the highest achievement of its ladder the new value has reached.
//
// It lives for the whole run, like the score manager: the first one created
// stays across scene loads; copies in later scenes remove themselves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace td {

// One rung: its name for the designer, and the counter value that unlocks it.
struct AchievementEntry {
  std::string achievementName;
  int scoreToUnlock = 0;
};

class AchievementUnlocker : public vk::Component {
  VK_COMPONENT(AchievementUnlocker)

 public:
  static inline vk::Handle<AchievementUnlocker> instance;

  bool disable = false;  // unlock nothing
  // The thresholds, in any order (the sixteen rungs, lowest first, by
  // default); only scoreToUnlock is read.
  std::vector<AchievementEntry> achievements = DefaultThresholds();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // A counter changed: unlock the highest rung it has reached.
  void OnScoreAdded(int value, std::string_view key);

  [[nodiscard]] static std::vector<AchievementEntry> DefaultThresholds();

 private:
  bool sorted_ = false;  // the thresholds are in descending order (done once)
};

}  // namespace td
