// ScoreManager: keeps the player's lifetime counters (waves cleared, creeps
// destroyed per category) in the player store as decimal text, and
// announces every change to the achievements.
//
// It lives for the whole run: the first one created stays across scene
// loads; copies in later scenes remove themselves. Without one, the
// counters are still kept (units/score_counter.h), but nobody hears of them.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "core/event.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "units/score_counter.h"

namespace td {

class ScoreManager : public vk::Component, public ScoreService {
  VK_COMPONENT(ScoreManager)

 public:
  static inline vk::Handle<ScoreManager> instance;
  // Raised with (new value, key) after every add.
  static inline Event<int, std::string_view> onScoreAddedE;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Adds `amount` to the counter under `key` and announces the new value.
  int Add(std::string_view key, int amount) override;
  static int AddScore(int amount, std::string_view key) { return ScoreCounter::Add(key, amount); }

  // The counter under `key`: 0 when absent or empty, and 0 (with one warning
  // a run) when its text is not a number; the text stays as it is until the
  // next add replaces it.
  [[nodiscard]] static int GetCount(std::string_view key);

  // Writes the counters to the disk now (also done at every game over).
  static void Flush();

 private:
  void OnGameOver(bool won);
};

}  // namespace td
