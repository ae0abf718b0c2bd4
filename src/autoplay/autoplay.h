// The autoplay bot: plays a map the way a player at the screen would.
//
// It looks at what the screen shows (the map, the towers, the money, the
// panels and where their buttons are) and answers with input only: clicks,
// key presses and wheel notches at screen points, pushed into the game's
// input queue exactly where the window's mouse and keyboard push theirs. It
// never calls the managers, so everything it does goes through the
// interface (a tile click opens the build bar, its button builds, a tower
// click opens the tower panel, its upgrade button upgrades), a recorder of
// the input sees a bot game like any other, and a person watching the
// window sees the panels open and the towers go up.
//
// `Plain` is the reference strategy the maps are balanced against: Sentry
// Guns only, on the tiles that see the most creep route (a map's plan
// first), taken to level 3 by the upgrade rule, at most four actions a
// second of game time; it never sells, never calls a wave early and never
// touches abilities, perks, first person or the store. `Varied` plays like
// a broader player: a mix of tower kinds, level-3 branches, the ability bar
// and the perk menu. `Idle` only watches: the baseline of a player who
// builds nothing, with the same account of the game at the end.
#pragma once

#include <memory>
#include <string_view>

namespace vk {
class Input;
}

namespace td::autoplay {

enum class Strategy { Plain, Varied, Idle };

// "plain", "varied" or "idle"; false for any other name.
[[nodiscard]] bool ParseStrategy(std::string_view name, Strategy* out);
[[nodiscard]] std::string_view StrategyName(Strategy s);

class Bot {
 public:
  explicit Bot(Strategy strategy);
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // Looks at the game as the last frame left it and pushes this frame's
  // input. Call it at the start of every frame, before `Input::BeginFrame`.
  void Update(vk::Input& input, long frame);

  // Puts what the bot did under "autoplay" in the run's closing line.
  void Report() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace td::autoplay
