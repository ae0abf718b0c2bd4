/*
 * Turns mouse and touch input into pointer events for the objects underneath. Update gathers one
 * sample per pointer, and Process steps each through hover, then press, drag or release, keeping
 * its state in pointers_ between frames. Hover covers the hit object and its parents, while a
 * press belongs to the nearest object with an enabled handler and stays with it when the pointer
 * moves off. Send delivers an event to the handlers on one object.
 */
#include "platform/ui/event_system.h"

#include "platform/game_object.h"
#include "platform/input.h"

#include <algorithm>

namespace vk::ui {

// ---------------------------------------------------------------------------
// called every frame
// ---------------------------------------------------------------------------

void EventSystem::OnEnable() {
  // The first system enabled stays the instance; OnDisable clears it only when it is this one.
  if (!instance_) instance_ = this;
}

void EventSystem::OnDisable() {
  for (Pointer& p : pointers_) {
    p.press = nullptr;
    p.chain.clear();
    p.hovered = nullptr;
  }
  if (instance_.get() == this) instance_ = nullptr;
}

void EventSystem::Update() {
  if (readInput && Input::instance) ProcessInput(*Input::instance);
}

void EventSystem::ProcessInput(const Input& input) {
  samples_.clear();
  samples_.push_back({kMousePointer, input.mousePosition(), input.GetMouseButton(0)});
  for (const Touch& t : input.touches()) {
    const bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled;
    samples_.push_back({t.fingerId, t.position, down});
  }
  Process(samples_);
}

void EventSystem::Process(std::span<const PointerSample> samples) {
  for (Pointer& p : pointers_) p.seen = false;
  for (const PointerSample& s : samples) {
    Pointer& p = Track(s.id);
    p.seen = true;
    Step(p, s);
  }
  // Fingers no longer listed have lifted where they were last seen.
  for (Pointer& p : pointers_) {
    // The mouse is kept even when no sample names it. A vanished finger that was pressed gives Up
    // without Click, then Exit on what it hovered.
    if (p.seen || p.id == kMousePointer) continue;
    if (p.pressed) Release(p, false);
    LeaveAll(p);
  }
  std::erase_if(pointers_, [](const Pointer& p) { return !p.seen && p.id != kMousePointer; });
}

EventSystem::Pointer& EventSystem::Track(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return p;
  Pointer p;
  p.id = id;
  pointers_.push_back(std::move(p));
  return pointers_.back();
}

GameObject* EventSystem::TopHit(glm::vec2 at) {
  ui::RaycastAll(at, hits_);
  return hits_.empty() ? nullptr : hits_.front().gameObject;
}

// One pointer's frame: what it is over, then press, drag or release.
void EventSystem::Step(Pointer& p, const PointerSample& s) {
  // Compared before the position is overwritten, since a drag is sent only when the pointer moved.
  const bool moved = s.position != p.position;
  p.position = s.position;
  GameObject* target = TopHit(s.position);
  UpdateHover(p, target);
  if (s.pressed && !p.pressed) {
    p.pressed = true;
    p.pressPosition = s.position;
    p.press = HandlerObject(target);
    if (GameObject* g = p.press.get()) Send(g, Kind::Down, p);
  } else if (s.pressed && p.pressed && moved) {
    if (GameObject* g = p.press.get()) Send(g, Kind::Drag, p);
  } else if (!s.pressed && p.pressed) {
    GameObject* pressObj = p.press.get();
    bool over = false;
    // The press object counts as hit when it is anywhere in the hover chain. Press a button's
    // label and release on its icon: the chain runs icon, button and up, so the button still gets
    // its click.
    for (const auto& h : p.chain) over = over || (pressObj && h.get() == pressObj);
    Release(p, over);
    if (p.id != kMousePointer) LeaveAll(p);  // a lifted finger hovers nothing
  }
}

void EventSystem::Release(Pointer& p, bool overPress) {
  // State is cleared before the handlers run, so they find the press already over. Up goes out
  // before Click.
  p.pressed = false;
  GameObject* g = p.press.get();
  p.press = nullptr;
  if (!g) return;
  Send(g, Kind::Up, p);
  if (overPress) Send(g, Kind::Click, p);
}

// Exits the objects the pointer left (from the old hovered object up),
// then enters the ones it came over (from the new one up).
void EventSystem::UpdateHover(Pointer& p, GameObject* target) {
  // A destroyed hovered object reads as null, like a pointer over nothing. Its parents may still
  // be in the chain and need their Exit, so an unchanged null target returns early only with an
  // empty chain.
  if (p.hovered.get() == target && (target || p.chain.empty())) return;
  newChain_.clear();
  for (GameObject* g = target; g; g = g->parent()) newChain_.push_back(g);
  const auto contains = [](const std::vector<Handle<GameObject>>& v, GameObject* g) {
    return std::any_of(v.begin(), v.end(), [g](const Handle<GameObject>& h) { return h.get() == g; });
  };
  for (const Handle<GameObject>& old : p.chain)
    if (GameObject* g = old.get(); g && !contains(newChain_, g)) Send(g, Kind::Exit, p);
  // The old chain as it was, to tell which of the new ones are new.
  std::swap(p.chain, newChain_);
  p.hovered = target;
  // From here newChain_ holds the old chain. Moving from one child of a panel to another gives
  // Exit to the first and Enter to the second; the panel, in both chains, gets neither.
  for (const Handle<GameObject>& now : p.chain)
    if (GameObject* g = now.get(); g && !contains(newChain_, g)) Send(g, Kind::Enter, p);
}

void EventSystem::LeaveAll(Pointer& p) {
  for (const Handle<GameObject>& old : p.chain)
    if (GameObject* g = old.get()) Send(g, Kind::Exit, p);
  p.chain.clear();
  p.hovered = nullptr;
}

// The object a press belongs to: the hit object or the nearest parent that
// has a pointer handler.
GameObject* EventSystem::HandlerObject(GameObject* from) {
  for (GameObject* g = from; g; g = g->parent())
    for (const auto& c : g->components())
      if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return g;
  return nullptr;
}

void EventSystem::Send(GameObject* go, Kind kind, const Pointer& p) {
  // Handlers may add, remove or destroy components: take the list first and
  // skip those that went away.
  handlers_.clear();
  for (const auto& c : go->components())
    if (dynamic_cast<PointerHandler*>(c.get())) handlers_.push_back(c.get());
  PointerEventData e{p.id, p.position, p.pressPosition, go};
  for (std::size_t i = 0; i < handlers_.size(); ++i) {
    Component* c = handlers_[i].get();
    // Tested at the call, not when listed, so a handler that an earlier one disabled or destroyed
    // is skipped.
    if (!c || !c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c);
    switch (kind) {
      case Kind::Enter: h->OnPointerEnter(e); break;
      case Kind::Exit: h->OnPointerExit(e); break;
      case Kind::Down: h->OnPointerDown(e); break;
      case Kind::Up: h->OnPointerUp(e); break;
      case Kind::Click: h->OnPointerClick(e); break;
      case Kind::Drag: h->OnDrag(e); break;
    }
  }
}

// ---------------------------------------------------------------------------
// queries
// ---------------------------------------------------------------------------

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  // With input present the answer comes from a fresh hit test at the current position, and a
  // finger not listed gives false. Only without input does it fall back to the hover stored by
  // Process.
  if (const Input* in = Input::instance) {
    if (pointerId == kMousePointer) return TopHit(in->mousePosition()) != nullptr;
    for (const Touch& t : in->touches())
      if (t.fingerId == pointerId) return TopHit(t.position) != nullptr;
    return false;
  }
  for (const Pointer& p : pointers_)
    if (p.id == pointerId) return p.hovered.get() != nullptr;
  return false;
}

GameObject* EventSystem::hoveredObject(int pointerId) const {
  for (const Pointer& p : pointers_)
    if (p.id == pointerId) return p.hovered.get();
  return nullptr;
}

}  // namespace vk::ui
