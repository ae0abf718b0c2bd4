// The managers game control brings up when a game scene starts.
//
// Game control's creation step initialises the level's managers in one fixed
// order, whatever order the scene lists them in; a manager the scene lacks is
// simply not there. A manager takes part by deriving from StartupHook (beside
// vk::Component) and naming its step; game control finds the hooks in the
// scene and runs them step by step, several of one step (the paths) in scene
// order.
#pragma once

#include <cstdint>

namespace td {

// In the order game control runs them. The hub's content databases load
// between Path and ResourceManager.
enum class StartupStep : std::uint8_t {
  NodeGenerator,     // its creation step, run early
  PathFinder,        // its creation step, run early
  Path,              // Init of every path, in scene order
  ResourceManager,
  PerkManager,
  BuildManager,
  AbilityManager,
  FPSControl,
  IndicatorControl,
};

class StartupHook {
 public:
  [[nodiscard]] virtual StartupStep GetStartupStep() const = 0;
  // Game control's creation step reached this manager's turn.
  virtual void RunStartupStep() = 0;
  // Game control's start step begins (every component of the scene exists).
  // The build manager registers the towers placed in the scene here.
  virtual void OnGameStart() {}

 protected:
  ~StartupHook() = default;
};

}  // namespace td
