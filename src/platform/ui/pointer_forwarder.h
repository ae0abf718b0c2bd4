// Calls stored callbacks on pointer enter, exit, down and up over its
// element (each only when set); interface code attaches behaviour to
// template copies with it.
#pragma once

#include "platform/component.h"
#include "platform/ui/pointer_events.h"

#include <functional>

namespace vk::ui {

class PointerForwarder : public Component, public PointerHandler {
  VK_COMPONENT(PointerForwarder)

  using Callback = std::function<void(GameObject*)>;
  using CallbackInputDependent = std::function<void(GameObject*, int pointerId)>;

  PointerForwarder() = default;
  // Callbacks are attached by code at run time and belong to the element
  // they were attached to: a copy starts without them.
  PointerForwarder(const PointerForwarder& o) : Component(o), PointerHandler() {}

  void SetEnterCallback(Callback cb) { enterCB_ = std::move(cb); }
  void SetExitCallback(Callback cb) { exitCB_ = std::move(cb); }
  void SetDownCallback(CallbackInputDependent cb) { downCB_ = std::move(cb); }
  void SetUpCallback(CallbackInputDependent cb) { upCB_ = std::move(cb); }

  void OnPointerEnter(const PointerEventData&) override {
    if (enterCB_) enterCB_(gameObject());
  }
  void OnPointerExit(const PointerEventData&) override {
    if (exitCB_) exitCB_(gameObject());
  }
  void OnPointerDown(const PointerEventData& e) override {
    if (downCB_) downCB_(gameObject(), e.pointerId);
  }
  void OnPointerUp(const PointerEventData& e) override {
    if (upCB_) upCB_(gameObject(), e.pointerId);
  }

 private:
  Callback enterCB_, exitCB_;
  CallbackInputDependent downCB_, upCB_;
};

}  // namespace vk::ui
