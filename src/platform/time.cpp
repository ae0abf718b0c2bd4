#include "platform/time.h"

namespace vk {

namespace {
// A frame that took longer than this (a stall, a debugger) is counted as
// this long, so the game does not leap.
constexpr double kMaxFrameDelta = 0.334;
}  // namespace

float Time::deltaTime() noexcept { return float(inFixed_ ? fixedDelta_ : delta_); }

double Time::timeD() noexcept { return inFixed_ ? fixedTime_ : time_; }

void Time::SetFixedDeltaTime(float seconds) noexcept {
  if (seconds > 0.0001f) fixedDelta_ = seconds;
}

void Time::BeginFrame(double realDt) noexcept {
  if (realDt < 0) realDt = 0;
  unscaledDelta_ = realDt;
  realtime_ += realDt;
  const double dt = realDt > kMaxFrameDelta ? kMaxFrameDelta : realDt;
  delta_ = dt * timeScale_;
  time_ += delta_;
  ++frameCount_;
  stepsThisFrame_ = 0;
}

bool Time::NextFixedStep() noexcept {
  // A tiny tolerance keeps a step that lands exactly on the frame time from
  // slipping to the next frame through rounding.
  if (fixedTime_ + fixedDelta_ > time_ + 1e-9) return false;
  if (stepsThisFrame_ >= maxSteps_) {
    // Too far behind: drop the backlog rather than spiral.
    fixedTime_ = time_ - fixedDelta_ * 0.5;
    return false;
  }
  fixedTime_ += fixedDelta_;
  ++fixedSteps_;
  ++stepsThisFrame_;
  inFixed_ = true;
  return true;
}

void Time::EndFixedSteps() noexcept {
  inFixed_ = false;
  const double a = (time_ - fixedTime_) / fixedDelta_;
  alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a);
}

void Time::Reset() noexcept {
  time_ = fixedTime_ = realtime_ = 0;
  delta_ = unscaledDelta_ = 0;
  fixedDelta_ = 0.02;
  timeScale_ = 1;
  alpha_ = 0;
  frameCount_ = fixedSteps_ = 0;
  stepsThisFrame_ = 0;
  inFixed_ = false;
}

}  // namespace vk
