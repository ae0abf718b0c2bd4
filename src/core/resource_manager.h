// ResourceManager: the player's currencies inside a level.
//
// The kinds come from the resource database, in its order (0 coins, 1 gears,
// 2 gems); every price, reward, payout and refund of the game is a resource
// amount list with one entry per kind in that order. A list of another
// length is refused by every operation. Amounts never go below 0.
//
// One manager per game scene, reached through `instance`; game control
// initialises it during start-up. The amounts a won level ends with, and
// those the current level started with, outlive the scene so the next level
// can carry them over and a restart can start again from them.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "core/event.h"
#include "core/rsc.h"
#include "core/startup_hook.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace td {

class ResourceManager : public vk::Component, public StartupHook {
  VK_COMPONENT(ResourceManager)

 public:
  // Amounts the next carrying level starts with; written on a win and on a restart.
  static inline std::vector<int> lastLevelValueList;
  // Amounts the current level started with.
  static inline std::vector<int> initialValueList;
  static inline vk::Handle<ResourceManager> instance;

  bool carryFromLastScene = false;     // start with the amounts kept from the last won level
  bool enableRscGen = false;           // generate resources over time
  std::vector<float> rscGenRateList;   // generated per second, one entry per kind
  std::vector<int> startingValueList;  // starting amounts; kinds beyond its end keep the database amount
  std::vector<Rsc> rscList;            // the current amounts: a private copy of the database

  // ---- called once at start, by game control
  [[nodiscard]] StartupStep GetStartupStep() const override { return StartupStep::ResourceManager; }
  void RunStartupStep() override { Init(); }
  void Init();
  void OnDestroy() override;

  // ---- amounts
  // The manager's own list: the interface reads it, the gem store edits it.
  [[nodiscard]] static std::vector<Rsc>& GetResourceList();
  [[nodiscard]] static int GetResourceCount();
  // -1 when every amount covers the matching entry, else the first kind that
  // falls short; -99 (and a log line) for a list of the wrong length.
  [[nodiscard]] static int HasSufficientResource(const std::vector<int>& rscL);
  static void SpendResource(const std::vector<int>& rscL);
  // With useMul the amounts are first scaled by 1 + the perk gain bonus +
  // mulL (entry by entry); mulL may be null.
  static void GainResource(const std::vector<int>& rscL, const std::vector<float>* mulL = nullptr,
                           bool useMul = true);
  static void GainResource(const std::vector<int>& rscL, const std::vector<float>& mulL, bool useMul = true) {
    GainResource(rscL, &mulL, useMul);
  }
  // Sets every amount (negative ones to 0); raises no event.
  static void SetResourceValue(const std::vector<int>& rscL);

  // ---- across levels
  static void OnGameOver(bool flag);
  static void OnRestartLevel();

 private:
  void Apply(const std::vector<int>& rscL, const std::vector<float>* mulL, bool useMul, int sign);
  vk::Routine RscGenRoutine();
  void PublishRunReport() const;

  // Scratch lists reused by every gain and spend, so paying a kill allocates nothing.
  std::deque<std::vector<int>> scratch_;  // one per nesting depth of a raise (stable when it grows)
  std::size_t depth_ = 0;
  std::vector<float> bonus_;
};

}  // namespace td
