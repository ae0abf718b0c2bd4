#include "platform/input_script.h"

#include <algorithm>

namespace vk {

void InputScript::Track::Add(double at, const InputEvent& e) {
  if (!entries.empty() && at < entries.back().at) sorted = false;
  entries.push_back({at, e});
}

// Events added after feeding began that are due before the ones still
// waiting are sorted in among them; those already pushed stay pushed.
void InputScript::Track::Feed(Input& input, double now) {
  if (!sorted) {
    std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(next), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.at < b.at; });
    sorted = true;
  }
  // The earliest due of the fixed entries and the drags' next events, in
  // time order; on a tie the fixed entry goes first, then the drags in the
  // order they began.
  while (true) {
    DragRest* drag = nullptr;
    for (DragRest& d : drags)
      if (d.NextAt() <= now && (!drag || d.NextAt() < drag->NextAt())) drag = &d;
    const bool entryDue = next < entries.size() && entries[next].at <= now;
    if (entryDue && (!drag || entries[next].at <= drag->NextAt())) {
      input.Push(entries[next++].event);
    } else if (drag) {
      input.Push(drag->NextEvent());
      if (++drag->next > drag->steps + 1) drags.erase(drags.begin() + (drag - drags.data()));
    } else {
      break;
    }
  }
}

InputEvent InputScript::DragRest::NextEvent() const {
  const bool mouse = finger < 0;
  if (next > steps) return mouse ? InputEvent::MouseRelease(-1 - finger, to) : InputEvent::FingerUp(finger, to);
  const float f = static_cast<float>(next) / static_cast<float>(steps);
  const glm::vec2 p = from + (to - from) * f;
  return mouse ? InputEvent::MouseMoveTo(p) : InputEvent::FingerMove(finger, p);
}

void InputScript::Add(Moment at, const InputEvent& event) {
  Track& t = at.kind == Moment::Kind::Frame ? byFrame_ : byTime_;
  t.Add(at.value, event);
}

void InputScript::Tap(Moment at, glm::vec2 point, int finger) {
  Add(at, InputEvent::FingerDown(finger, point));
  Add(at, InputEvent::FingerUp(finger, point));
}

void InputScript::Click(Moment at, glm::vec2 point, int button) {
  Add(at, InputEvent::MouseMoveTo(point));
  Add(at, InputEvent::MousePress(button, point));
  Add(at, InputEvent::MouseRelease(button, point));
}

void InputScript::Drag(Moment at, glm::vec2 from, glm::vec2 to, double duration, int steps, int finger) {
  steps = std::max(steps, 1);
  const bool mouse = finger < 0;
  const int button = -1 - finger;
  if (mouse) {
    Add(at, InputEvent::MouseMoveTo(from));
    Add(at, InputEvent::MousePress(button, from));
  } else {
    Add(at, InputEvent::FingerDown(finger, from));
  }
  DragRest rest;
  rest.start = at.value;
  rest.duration = duration;
  rest.from = from;
  rest.to = to;
  rest.steps = steps;
  rest.finger = finger;
  (at.kind == Moment::Kind::Frame ? byFrame_ : byTime_).drags.push_back(rest);
}

void InputScript::Pinch(Moment at, glm::vec2 center, float fromSpread, float toSpread, double duration, int steps) {
  steps = std::max(steps, 1);
  const glm::vec2 half0(fromSpread * 0.5f, 0.0f);
  Add(at, InputEvent::FingerDown(0, center - half0));
  Add(at, InputEvent::FingerDown(1, center + half0));
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    const glm::vec2 half((fromSpread + (toSpread - fromSpread) * f) * 0.5f, 0.0f);
    const Moment m = at.Later(duration * i / steps);
    Add(m, InputEvent::FingerMove(0, center - half));
    Add(m, InputEvent::FingerMove(1, center + half));
  }
  const glm::vec2 half1(toSpread * 0.5f, 0.0f);
  const Moment end = at.Later(duration);
  Add(end, InputEvent::FingerUp(0, center - half1));
  Add(end, InputEvent::FingerUp(1, center + half1));
}

void InputScript::KeyPress(Moment at, Key key, double hold) {
  Add(at, InputEvent::KeyPress(key));
  Add(at.Later(std::max(hold, 0.0)), InputEvent::KeyRelease(key));
}

void InputScript::Feed(Input& input, long frame, double time) {
  byFrame_.Feed(input, static_cast<double>(frame));
  // Times written in a script and sums of them are not exact in binary:
  // a microsecond of slack keeps "0.05 s later" on the frame it names.
  byTime_.Feed(input, time + 1e-6);
}

bool InputScript::Done() const noexcept { return byFrame_.Done() && byTime_.Done(); }

}  // namespace vk
