// Script commands that drive game control: pause, resume and fast forward,
// as the pause menu and the HUD's fast-forward button do, and a life line
// for long test runs.
#include <string>

#include "core/game_control.h"
#include "platform/script.h"

namespace td {

namespace {

std::string NeedsGameControl() { return GameControl::instance ? "" : "this scene has no game control"; }

}  // namespace

VK_SCRIPT_COMMAND("pause", "", "") {
  if (std::string why = NeedsGameControl(); !why.empty()) return why;
  GameControl::PauseGame();
  return "";
}

VK_SCRIPT_COMMAND("resume", "", "") {
  if (std::string why = NeedsGameControl(); !why.empty()) return why;
  GameControl::ResumeGame();
  return "";
}

// "fast-forward" toggles like the HUD's button; "fast-forward on|off" sets it.
VK_SCRIPT_COMMAND("fast-forward", "[on|off]", "|s") {
  if (std::string why = NeedsGameControl(); !why.empty()) return why;
  bool on = !GameControl::IsFastForwardOn();
  if (call.has(0)) {
    const std::string& w = call.Word(0);
    if (w == "on") on = true;
    else if (w == "off") on = false;
    else return "expected on or off, got \"" + w + "\"";
  }
  GameControl::FastForward(on);
  return "";
}

// "life-regen RATE [CAP]": life comes back at RATE a second (the level's own
// regeneration, which must be on), up to CAP when given. Keeps a soak run or a
// long endless check alive without building a defence.
VK_SCRIPT_COMMAND("life-regen", "RATE [CAP]", "f|i") {
  if (std::string why = NeedsGameControl(); !why.empty()) return why;
  GameControl* gc = GameControl::instance.get();
  if (!gc->enableLifeGen) return "this level has no life regeneration (enableLifeGen is off)";
  if (call.Float(0) < 0) return "the rate must be 0 or more";
  gc->lifeRegenRate = call.Float(0);
  if (call.has(1)) {
    gc->capLife = true;
    gc->playerLifeCap = int(call.Int(1));
  }
  return "";
}

}  // namespace td
