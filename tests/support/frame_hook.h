// A begin-frame hook that lasts as long as the test's scope. The engine keeps
// its hooks for the whole program run, so a test that feeds scripted input
// every frame registers this one forwarder once and points it at its own
// callable for as long as the ScopedFrameHook lives; the next test in the
// same process never calls into a finished test's locals.
#pragma once

#include <functional>
#include <utility>

#include "platform/engine.h"

namespace velkin_test {

class ScopedFrameHook {
 public:
  explicit ScopedFrameHook(std::function<void()> fn) {
    static const bool registered = [] {
      vk::Engine::AddHook(vk::EnginePhase::BeginFrame, [] {
        if (Current()) Current()();
      });
      return true;
    }();
    (void)registered;
    Current() = std::move(fn);
  }
  ~ScopedFrameHook() { Current() = nullptr; }
  ScopedFrameHook(const ScopedFrameHook&) = delete;
  ScopedFrameHook& operator=(const ScopedFrameHook&) = delete;

 private:
  static std::function<void()>& Current() {
    static std::function<void()> fn;
    return fn;
  }
};

}  // namespace velkin_test
