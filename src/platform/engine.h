// The frame loop.
//
// Each frame: time advances, input is read, pending Starts run, the fixed
// steps that are due run (with a cap on catch-up), then frame updates, then
// timed routines, then after-frame updates, then destroyed objects go, then
// a pending scene load happens. The back end draws after RunFrame.
#pragma once

#include <functional>

namespace vk {

// What a back end gives the loop: events, drawing, a clock.
class Backend {
 public:
  virtual ~Backend() = default;
  // Reads window and input events; false when the player closed the game.
  virtual bool PollEvents() = 0;
  // Draws the scene at `alpha` of the way between the last two fixed steps.
  virtual void Draw(float alpha) = 0;
  virtual void Present() = 0;
  // Seconds of real time since some start.
  [[nodiscard]] virtual double Now() = 0;
  [[nodiscard]] virtual bool windowed() const = 0;
  // Called once after the last frame, before the run's report is printed
  // (the closing screenshot, the run's drawing figures).
  virtual void Finish() {}
};

// No window, no sound, a virtual clock advanced by the loop.
class HeadlessBackend final : public Backend {
 public:
  bool PollEvents() override { return true; }
  void Draw(float) override {}
  void Present() override {}
  double Now() override { return now_; }
  [[nodiscard]] bool windowed() const override { return false; }
  void Advance(double dt) { now_ += dt; }

 private:
  double now_ = 0;
};

enum class EnginePhase {
  BeginFrame,      // after time advances, before anything runs (input)
  AfterFixedStep,  // after each fixed step's updates (physics contacts)
  EndOfFrame,      // after destroys and scene loads (store write-behind)
};

class Engine {
 public:
  // Runs one frame of `realDt` seconds of real time.
  static void RunFrame(double realDt);
  static void AddHook(EnginePhase phase, std::function<void()> fn);
  // Asks the run to end after this frame (game over in a headless run, quit).
  static void RequestQuit() noexcept { quit_ = true; }
  [[nodiscard]] static bool quitRequested() noexcept { return quit_; }
  // Something in the scene keeps a headless run going until it asks to quit
  // (a game in progress); with nothing, a headless run ends at once.
  static void HoldRun(bool on) noexcept { held_ = on; }
  [[nodiscard]] static bool runHeld() noexcept { return held_; }
  // Destroys every object and resets the clock (end of a run, tests).
  static void Shutdown();

 private:
  static inline bool quit_ = false;
  static inline bool held_ = false;
};

namespace world {
// The per-hook passes over live components, in the order they were added.
void RunPendingStarts();
void RunFixedUpdate();
void RunUpdate();
void RunLateUpdate();
void ProcessDestroys();
// Live components now (figures).
[[nodiscard]] std::size_t ComponentCount();
}  // namespace world

}  // namespace vk
