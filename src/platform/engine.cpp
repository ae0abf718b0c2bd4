// The frame loop: time, the begin-frame hooks, pending Starts, the fixed
// steps that are due, the frame updates, routines, after-frame updates,
// destroys, a pending scene load, the end-of-frame hooks.
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/time.h"
#include "platform/world_state.h"

namespace vk {

void Engine::AddHook(EnginePhase phase, std::function<void()> fn) {
  W().hooks[int(phase)].push_back(std::move(fn));
}

void Engine::RunFrame(double realDt) {
  World& w = W();
  Time::BeginFrame(realDt);
  for (auto& h : w.hooks[int(EnginePhase::BeginFrame)]) h();
  world::RunPendingStarts();
  while (Time::NextFixedStep()) {
    world::RunFixedUpdate();
    for (auto& h : w.hooks[int(EnginePhase::AfterFixedStep)]) h();
    Time::EndFixedSteps();
    world::RunPendingStarts();
  }
  Time::EndFixedSteps();
  world::RunPendingStarts();
  world::RunUpdate();
  routines::ResumeDue();
  world::RunLateUpdate();
  world::ProcessDestroys();
  SceneManager::ProcessPending();
  for (auto& h : w.hooks[int(EnginePhase::EndOfFrame)]) h();
  log::Flush();
}

void Engine::Shutdown() {
  World& w = W();
  for (Scene* s : {w.active.get(), w.persistent.get()}) {
    if (!s) continue;
    while (!s->roots_.empty()) WorldAccess::DestroyNow(s->roots_.back(), true);
  }
  world::ProcessDestroys();
  w.pendingStart.clear();
  w.active.reset();
  w.persistent.reset();
  log::Flush();
}

}  // namespace vk
