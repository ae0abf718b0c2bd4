// Game time: scaled and real frame time, the fixed step, time scale.
//
// Rules that move units run in fixed steps of scaled time; time scale 0
// stops scaled time and fixed steps (pause, modal menus), above 1 speeds them
// (fast forward). Fades and menu waits read real time.
#pragma once

#include <cstdint>

namespace vk {

class Time {
 public:
  // Scaled seconds of this frame (the fixed step length inside a fixed step).
  [[nodiscard]] static float deltaTime() noexcept;
  [[nodiscard]] static float unscaledDeltaTime() noexcept { return float(unscaledDelta_); }
  [[nodiscard]] static float fixedDeltaTime() noexcept { return float(fixedDelta_); }
  static void SetFixedDeltaTime(float seconds) noexcept;
  // Scaled seconds since start (the fixed-step clock inside a fixed step).
  [[nodiscard]] static float time() noexcept { return float(timeD()); }
  [[nodiscard]] static double timeD() noexcept;
  [[nodiscard]] static float unscaledTime() noexcept { return float(realtime_); }
  [[nodiscard]] static float realtimeSinceStartup() noexcept { return float(realtime_); }
  [[nodiscard]] static double realtimeD() noexcept { return realtime_; }
  [[nodiscard]] static float timeScale() noexcept { return float(timeScale_); }
  static void SetTimeScale(float scale) noexcept { timeScale_ = scale < 0 ? 0 : scale; }
  [[nodiscard]] static std::int64_t frameCount() noexcept { return frameCount_; }
  // Number of fixed steps run since start.
  [[nodiscard]] static std::int64_t fixedStepCount() noexcept { return fixedSteps_; }
  // Fraction of a fixed step that has passed since the last one, for drawing.
  [[nodiscard]] static float fixedStepAlpha() noexcept { return float(alpha_); }
  [[nodiscard]] static bool inFixedStep() noexcept { return inFixed_; }
  // Most fixed steps one frame may run to catch up.
  static void SetMaxStepsPerFrame(int n) noexcept { maxSteps_ = n < 1 ? 1 : n; }

  // ---- driven by the engine loop ----
  static void BeginFrame(double realDt) noexcept;
  // True while another fixed step is due this frame; advances the fixed clock.
  static bool NextFixedStep() noexcept;
  static void EndFixedSteps() noexcept;
  static void Reset() noexcept;

 private:
  static inline double time_ = 0, fixedTime_ = 0, realtime_ = 0;
  static inline double delta_ = 0, unscaledDelta_ = 0, fixedDelta_ = 0.02;
  static inline double timeScale_ = 1, alpha_ = 0;
  static inline std::int64_t frameCount_ = 0, fixedSteps_ = 0;
  static inline int stepsThisFrame_ = 0, maxSteps_ = 16;
  static inline bool inFixed_ = false;
};

}  // namespace vk
