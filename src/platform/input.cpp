/*
 * Turns pushed device events into state that stays fixed for a frame. Push queues events;
 * BeginFrame clears the last frame's transitions, applies the events held back earlier, then the
 * new ones, and finally updates the axes. A button or finger takes one press or release per frame:
 * Apply refuses a further one, and BeginFrame carries it to the next frame, so a quick click is
 * still seen as a down and then an up. The queries read what the last BeginFrame left behind.
 */
#include "platform/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vk {

Input* Input::instance = nullptr;

namespace {

// Indexed by the numeric value of Key in both directions, so the order must follow the enum, with
// None at 0.
constexpr std::string_view kKeyNames[kKeyCount] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Escape", "Space", "Return", "Tab", "Backspace", "Delete",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Plus", "Minus",
};

struct Alias {
  std::string_view name;
  Key key;
};
// Extra spellings that KeyFromName tries after the main table. KeyName does not return them, so a
// name read back may differ: "esc" gives "Escape".
constexpr Alias kAliases[] = {
    {"up", Key::UpArrow},       {"down", Key::DownArrow},     {"left", Key::LeftArrow},
    {"right", Key::RightArrow}, {"esc", Key::Escape},         {"enter", Key::Return},
    {"alpha0", Key::Alpha0},    {"alpha1", Key::Alpha1},      {"alpha2", Key::Alpha2},
    {"alpha3", Key::Alpha3},    {"alpha4", Key::Alpha4},      {"alpha5", Key::Alpha5},
    {"alpha6", Key::Alpha6},    {"alpha7", Key::Alpha7},      {"alpha8", Key::Alpha8},
    {"alpha9", Key::Alpha9},    {"left shift", Key::LeftShift}, {"right shift", Key::RightShift},
    {"left ctrl", Key::LeftControl}, {"right ctrl", Key::RightControl},
    {"left alt", Key::LeftAlt}, {"right alt", Key::RightAlt}, {"+", Key::Plus}, {"-", Key::Minus},
};

// Ignores case byte by byte. The casts matter because std::tolower is undefined for negative char
// values.
bool SameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Moves `from` towards `to` by at most `step`.
float MoveTowards(float from, float to, float step) noexcept {
  // Landing exactly on the target prevents overshoot: from 0.9 to 1 with a step of 0.3 gives 1,
  // not 1.2.
  if (std::fabs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}

}  // namespace

// An unknown name and "None" both give Key::None, so a caller cannot tell them apart.
Key KeyFromName(std::string_view name) noexcept {
  for (int i = 1; i < kKeyCount; ++i)
    if (SameName(kKeyNames[i], name)) return static_cast<Key>(i);
  for (const Alias& a : kAliases)
    if (SameName(a.name, name)) return a.key;
  return Key::None;
}

std::string_view KeyName(Key key) noexcept {
  const int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCount ? kKeyNames[i] : kKeyNames[0];
}

// ============================================================
// Set-up

Input::Input() {
  // Starting capacities, not limits, to spare allocations during play. pending_ has room for a
  // full queue_ and carried_ together: 64 + 16 = 80.
  queue_.reserve(64);
  carried_.reserve(16);
  pending_.reserve(80);
  touches_.reserve(10);
  touchChanged_.reserve(10);
  blockedFingers_.reserve(10);
  AxisSettings horizontal;
  horizontal.negative = Key::LeftArrow;
  horizontal.positive = Key::RightArrow;
  horizontal.altNegative = Key::A;
  horizontal.altPositive = Key::D;
  SetAxis("Horizontal", horizontal);
  AxisSettings vertical;
  vertical.negative = Key::DownArrow;
  vertical.positive = Key::UpArrow;
  vertical.altNegative = Key::S;
  vertical.altPositive = Key::W;
  SetAxis("Vertical", vertical);
  // One settings object serves the three pointer axes, with just its source changed between calls.
  // They are not smoothed, because easing would go on reporting movement after the pointer
  // stopped; a delta of 30 reads as 30 * 0.1 = 3.
  AxisSettings pointer;
  pointer.source = AxisSettings::Source::MouseX;
  pointer.scale = 0.1f;
  pointer.smooth = false;
  SetAxis("Mouse X", pointer);
  pointer.source = AxisSettings::Source::MouseY;
  SetAxis("Mouse Y", pointer);
  pointer.source = AxisSettings::Source::Wheel;
  SetAxis("Mouse ScrollWheel", pointer);
}

// Setting a known axis replaces its settings but keeps its current value, so a rebound axis eases
// on from where it was.
void Input::SetAxis(std::string_view name, const AxisSettings& settings) {
  for (Axis& a : axes_) {
    if (SameName(a.Name(), name)) {
      a.settings = settings;
      return;
    }
  }
  Axis a;
  a.nameLength = std::min(name.size(), Axis::kMaxName);
  std::copy_n(name.begin(), a.nameLength, a.name.begin());
  a.settings = settings;
  axes_.push_back(a);
}

std::optional<AxisSettings> Input::GetAxisSettings(std::string_view name) const {
  if (const Axis* a = FindAxis(name)) return a->settings;
  return std::nullopt;
}

// The pointer aims into axes_, so it must not be kept across a SetAxis that adds an axis.
const Input::Axis* Input::FindAxis(std::string_view name) const noexcept {
  for (const Axis& a : axes_)
    if (SameName(a.Name(), name)) return &a;
  return nullptr;
}

// ============================================================
// Sources

// Mouse deltas are derived here, in push order, so that holding an event
// back to the next frame never changes how far the pointer moved.
void Input::Push(const InputEvent& event) {
  InputEvent e = event;
  switch (e.kind) {
    case InputEvent::Kind::MouseMove:
    case InputEvent::Kind::MouseDown:
    case InputEvent::Kind::MouseUp:
      // An event that brings its own delta keeps it, but its position still becomes the base for
      // the next one. From 100, moves to 110 and 125 get deltas of 10 and 15.
      if (!e.hasDelta) {
        e.delta = e.position - queuedMousePosition_;
        e.hasDelta = true;
      }
      queuedMousePosition_ = e.position;
      break;
    default:
      break;
  }
  queue_.push_back(e);
}

// Nothing is released until the next BeginFrame. Releases of keys and buttons that are not held
// are consumed there without setting an up transition, so it is enough to push one for each of
// them.
void Input::ReleaseAll() {
  for (int k = 1; k < kKeyCount; ++k) Push(InputEvent::KeyRelease(static_cast<Key>(k)));
  for (int b = 0; b < kMouseButtonCount; ++b) Push(InputEvent::MouseRelease(b, queuedMousePosition_));
  for (const Touch& t : touches_) Push(InputEvent::FingerCancel(t.fingerId));
  // Fingers still waiting to go down are cancelled right behind their down.
  const std::size_t queued = queue_.size();
  // The count is taken beforehand because Push appends to the queue being walked; indexing also
  // stays valid if the vector reallocates.
  for (std::size_t i = 0; i < queued; ++i)
    if (queue_[i].kind == InputEvent::Kind::TouchDown) Push(InputEvent::FingerCancel(queue_[i].button));
  // Carried events are applied before the queue, so a cancel pushed here still lands behind the
  // carried down.
  for (const InputEvent& e : carried_)
    if (e.kind == InputEvent::Kind::TouchDown) Push(InputEvent::FingerCancel(e.button));
}

// ============================================================
// Called once at the start of every frame

// Every control is a channel (each key, the mouse, each finger). Events of
// one channel apply in the order they were pushed; once one of them has to
// wait for the next frame, the rest of that channel waits behind it.
void Input::BeginFrame(float dt) {
  // Must come first: the changed flags left from the last frame would make ApplyButton and
  // ApplyTouch refuse new events.
  ClearTransitions();

  std::array<bool, kKeyCount> blockedKeys{};
  bool mouseBlocked = false;
  blockedFingers_.clear();

  // The tap gets the newly pushed events before the carried ones are merged in, so an event held
  // back for several frames is not handed to it again.
  if (tap_) tap_->OnFrameEvents(queue_);
  // Held-back events first, then this frame's, each in its own order.
  pending_.swap(carried_);
  carried_.clear();
  pending_.insert(pending_.end(), queue_.begin(), queue_.end());
  queue_.clear();

  // With A down, A up and A down pushed in one frame, the first down applies, the up is refused
  // and the second down waits behind it. The next frame applies the up, and the one after that the
  // second down.
  for (const InputEvent& e : pending_) {
    bool blocked = false;
    switch (e.kind) {
      case InputEvent::Kind::KeyDown:
      case InputEvent::Kind::KeyUp:
        blocked = Valid(e.key) && blockedKeys[Index(e.key)];
        break;
      case InputEvent::Kind::MouseDown:
      case InputEvent::Kind::MouseUp:
      case InputEvent::Kind::MouseMove:
        // Moves share a channel with the buttons, so while a click is held back the pointer does
        // not run ahead of the place where it happened.
        blocked = mouseBlocked;
        break;
      case InputEvent::Kind::TouchDown:
      case InputEvent::Kind::TouchMove:
      case InputEvent::Kind::TouchUp:
      case InputEvent::Kind::TouchCancel:
        blocked = std::find(blockedFingers_.begin(), blockedFingers_.end(), e.button) != blockedFingers_.end();
        break;
      // The wheel just adds up and is never refused, so it needs no channel.
      case InputEvent::Kind::MouseWheel:
        break;
    }
    // The order of the test matters: Apply changes state, so it must not run for an event that has
    // to wait.
    if (!blocked && Apply(e)) continue;
    carried_.push_back(e);
    switch (e.kind) {
      case InputEvent::Kind::KeyDown:
      case InputEvent::Kind::KeyUp:
        if (Valid(e.key)) blockedKeys[Index(e.key)] = true;
        break;
      case InputEvent::Kind::MouseDown:
      case InputEvent::Kind::MouseUp:
      case InputEvent::Kind::MouseMove:
        mouseBlocked = true;
        break;
      case InputEvent::Kind::MouseWheel:
        break;
      default:
        // A blocked finger is already in the list, so this adds it once.
        if (!blocked) blockedFingers_.push_back(e.button);
        break;
    }
  }
  pending_.clear();

  // Last, because the axes read the keys, mouse delta and wheel that the events have just set.
  UpdateAxes(dt);
}

// Forgets last frame's transitions: fingers that ended leave, the others
// stand still until an event moves them.
void Input::ClearTransitions() {
  // held is left as it is, so a key stays down across frames until its release is applied.
  for (ButtonState& k : keys_) k.down = k.up = k.changed = k.taken = false;
  for (ButtonState& b : mouse_) b.down = b.up = b.changed = false;
  anyKeyDown_ = false;
  mouseDelta_ = glm::vec2(0.0f);
  wheel_ = 0.0f;
  // Packs the surviving touches to the front in their old order. touches_ and touchChanged_ are
  // parallel arrays and must move together; kept never passes i, so no unread entry is
  // overwritten.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    Touch t = touches_[i];
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) continue;
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
    touches_[kept] = t;
    touchChanged_[kept] = 0;
    ++kept;
  }
  touches_.resize(kept);
  touchChanged_.resize(kept);
}

// False means the event must wait for the next frame. The test for no change comes first, so a key
// repeat is consumed at once instead of being carried along.
bool Input::ApplyButton(ButtonState& b, bool press) {
  if (press == b.held) return true;  // a repeat or a release of nothing
  if (b.changed) return false;
  b.changed = true;
  b.held = press;
  (press ? b.down : b.up) = true;
  return true;
}

bool Input::Apply(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: {
      if (!Valid(e.key)) return true;
      const bool press = e.kind == InputEvent::Kind::KeyDown;
      if (!ApplyButton(keys_[Index(e.key)], press)) return false;
      // A repeat in a later frame is accepted too but leaves down unset, so holding a key does not
      // count as a new press.
      if (press && keys_[Index(e.key)].down) anyKeyDown_ = true;
      return true;
    }
    case InputEvent::Kind::MouseDown:
    case InputEvent::Kind::MouseUp: {
      if (e.button < 0 || e.button >= kMouseButtonCount) return true;
      // The position and delta are taken after the button accepts the event; a refused event is
      // applied again later, and its delta would otherwise count twice.
      if (!ApplyButton(mouse_[static_cast<std::size_t>(e.button)], e.kind == InputEvent::Kind::MouseDown))
        return false;
      mousePosition_ = e.position;
      mouseDelta_ += e.delta;
      return true;
    }
    case InputEvent::Kind::MouseMove:
      mousePosition_ = e.position;
      mouseDelta_ += e.delta;
      return true;
    case InputEvent::Kind::MouseWheel:
      wheel_ += e.wheel;
      return true;
    default:
      return ApplyTouch(e);
  }
}

// Finger ids are not indices: a touch's place in the list shifts when earlier ones leave, so it is
// looked up for each event.
int Input::FindTouch(int finger) const noexcept {
  for (std::size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].fingerId == finger) return static_cast<int>(i);
  return -1;
}

// A finger that changed phase this frame (began, ended, cancelled) keeps
// that phase for the whole frame; anything after it waits.
bool Input::ApplyTouch(const InputEvent& e) {
  const int i = FindTouch(e.button);
  // A move right after the down waits as well, so Began is reported with the position where the
  // finger landed.
  if (i >= 0 && touchChanged_[static_cast<std::size_t>(i)]) return false;
  if (e.kind == InputEvent::Kind::TouchDown) {
    if (i >= 0) {
      // The finger went down again without an up in between (the source
      // lost the release): end the old touch now, begin the new one next frame.
      Touch& old = touches_[static_cast<std::size_t>(i)];
      old.phase = TouchPhase::Ended;
      touchChanged_[static_cast<std::size_t>(i)] = 1;
      // Refusing keeps the down event. The next ClearTransitions drops the ended touch, and the
      // retry then finds no such finger and begins a new one.
      return false;
    }
    touches_.push_back(Touch{e.button, e.position, glm::vec2(0.0f), TouchPhase::Began});
    touchChanged_.push_back(1);
    return true;
  }
  if (i < 0) return true;  // a move or release of a finger that is not down
  Touch& t = touches_[static_cast<std::size_t>(i)];
  switch (e.kind) {
    case InputEvent::Kind::TouchMove:
      // Several moves in a frame add up: 10 to 14 to 20 gives 4 + 6 = 10. A move does not set
      // touchChanged_, so further moves or the release can still apply in the same frame.
      t.deltaPosition += e.position - t.position;
      t.position = e.position;
      t.phase = TouchPhase::Moved;
      break;
    case InputEvent::Kind::TouchUp:
      t.deltaPosition += e.position - t.position;
      t.position = e.position;
      t.phase = TouchPhase::Ended;
      touchChanged_[static_cast<std::size_t>(i)] = 1;
      break;
    default:  // cancelled: the position stays where the finger was last seen
      t.phase = TouchPhase::Cancelled;
      touchChanged_[static_cast<std::size_t>(i)] = 1;
      break;
  }
  return true;
}

// ============================================================
// Queries

bool Input::GetMouseButton(int button) const noexcept {
  // A button number out of range answers false here and in the two queries below, where down and
  // up hold for just the frame of the change.
  return button >= 0 && button < kMouseButtonCount && mouse_[static_cast<std::size_t>(button)].held;
}
bool Input::GetMouseButtonDown(int button) const noexcept {
  return button >= 0 && button < kMouseButtonCount && mouse_[static_cast<std::size_t>(button)].down;
}
bool Input::GetMouseButtonUp(int button) const noexcept {
  return button >= 0 && button < kMouseButtonCount && mouse_[static_cast<std::size_t>(button)].up;
}

float Input::RawOf(const AxisSettings& s) const noexcept {
  switch (s.source) {
    case AxisSettings::Source::MouseX:
      return mouseDelta_.x * s.scale;
    case AxisSettings::Source::MouseY:
      return mouseDelta_.y * s.scale;
    case AxisSettings::Source::Wheel:
      return wheel_ * s.scale;
    case AxisSettings::Source::Keys:
      break;
  }
  const bool pos = GetKey(s.positive) || GetKey(s.altPositive);
  const bool neg = GetKey(s.negative) || GetKey(s.altNegative);
  // Opposite keys held together cancel: 1 - 1 = 0. A single side gives plus or minus scale.
  return (static_cast<float>(pos) - static_cast<float>(neg)) * s.scale;
}

// Key axes ease: towards the raw value by `sensitivity` per second, back to
// 0 by `gravity` per second, and with `snap` a reversal starts from 0.
void Input::UpdateAxes(float dt) {
  // A negative dt counts as 0; a negative step would push values away from their target.
  const float step = std::max(dt, 0.0f);
  for (Axis& a : axes_) {
    const AxisSettings& s = a.settings;
    a.raw = RawOf(s);
    if (!s.smooth) {
      a.value = a.raw;
      continue;
    }
    if (a.raw != 0.0f) {
      // A negative product means the value and the keys point opposite ways: at 0.8 with raw -1
      // the value drops to 0 first, then eases towards -1.
      if (s.snap && a.value * a.raw < 0.0f) a.value = 0.0f;
      // With a sensitivity of 3 and a dt of 0.1, an axis at 0 heading for 1 reaches 0.3 in this
      // frame.
      a.value = MoveTowards(a.value, a.raw, s.sensitivity * step);
    } else {
      a.value = MoveTowards(a.value, 0.0f, s.gravity * step);
    }
  }
}

// An unknown axis reads as 0, just like one at rest.
float Input::GetAxis(std::string_view name) const noexcept {
  const Axis* a = FindAxis(name);
  return a ? a->value : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) const noexcept {
  const Axis* a = FindAxis(name);
  return a ? a->raw : 0.0f;
}

// True while a key of either side is held, even when opposite keys cancel the axis to 0. Pointer
// and wheel axes have no keys to hold, so they answer false.
bool Input::GetButton(std::string_view name) const noexcept {
  const Axis* a = FindAxis(name);
  if (!a || a->settings.source != AxisSettings::Source::Keys) return false;
  const AxisSettings& s = a->settings;
  return GetKey(s.positive) || GetKey(s.altPositive) || GetKey(s.negative) || GetKey(s.altNegative);
}

}  // namespace vk
