// Lifetime counters of the player (kills per creep category, waves
// cleared), kept as decimal text in the player store under their keys.
// The leaderboard service installs itself to hear of every change; without
// one the counter is kept in the store alone, whose write-behind makes a
// kill cheap.
#pragma once

#include <string_view>

#include "platform/component.h"
#include "platform/handle.h"

namespace td {

class ScoreService {
 public:
  // Adds `amount` to the counter under `key`; returns the new total.
  virtual int Add(std::string_view key, int amount) = 0;

 protected:
  ~ScoreService() = default;
};

class ScoreCounter {
 public:
  ScoreCounter() = delete;
  static void Install(vk::Component* owner, ScoreService* service) {
    owner_.Reset(owner);
    service_ = owner ? service : nullptr;
  }
  // Adds to the stored counter; returns the new total.
  static int Add(std::string_view key, int amount = 1);
  // The stored total; 0 when nothing is stored.
  [[nodiscard]] static int Get(std::string_view key);

 private:
  static inline vk::Handle<vk::Component> owner_;
  static inline ScoreService* service_ = nullptr;
};

}  // namespace td
