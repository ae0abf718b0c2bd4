// The game's input: touches, mouse, keys and the named axes.
//
// Sources never change the state the game reads directly: the windowed back
// end (SDL events), a scripted source (tests, the autoplay bot, replays) or a
// test push plain `InputEvent`s into one queue, and the engine calls
// `BeginFrame` once at the start of every frame to turn the queued events into
// this frame's state. Between two `BeginFrame` calls every query answers the
// same, so a key that "went down this frame" reads so for every component that
// asks, in whatever order they run.
//
// Screen positions are pixels with the origin at the bottom-left corner and y
// pointing up (a mouse moved up raises "Mouse Y" and the pointer's y). A back
// end whose window reports y downwards flips it when it pushes events.
//
// No transition is ever lost: when a key, button or finger goes down and up
// again inside one frame, this frame reports it down (and held) and the next
// frame reports it up, so a quick tap is still seen as a tap.
#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vk {

// Keys the game can ask for by name. `KeyFromName` accepts these names in any
// case ("Escape", "escape", "space", "F3", "1", "up").
enum class Key : std::uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Escape, Space, Return, Tab, Backspace, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Plus, Minus,
  Count_
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count_);

// The key of a name, or Key::None for a name that is no key.
[[nodiscard]] Key KeyFromName(std::string_view name) noexcept;
// The canonical name of a key ("Escape", "A", "1", "F3", "UpArrow").
[[nodiscard]] std::string_view KeyName(Key key) noexcept;

// Mouse buttons: 0 primary (left), 1 secondary (right), 2 middle.
inline constexpr int kMouseButtonCount = 3;

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen as the game sees it this frame.
struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};       // pixels, bottom-left origin
  glm::vec2 deltaPosition{0.0f};  // movement since the previous frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

// Plain data a source pushes. `position` and `delta` are in pixels; `delta`
// of a mouse move is optional (the queue derives it from the previous
// position when a source gives none; a source with relative motion, such as
// a locked pointer, gives it).
struct InputEvent {
  enum class Kind : std::uint8_t {
    KeyDown, KeyUp,
    MouseDown, MouseUp, MouseMove, MouseWheel,
    TouchDown, TouchMove, TouchUp, TouchCancel,
  };
  Kind kind = Kind::KeyDown;
  Key key = Key::None;
  int button = 0;          // mouse button, or finger id for touch events
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
  bool hasDelta = false;
  float wheel = 0.0f;      // wheel notches, positive away from the player

  static InputEvent KeyPress(Key k) { return {Kind::KeyDown, k}; }
  static InputEvent KeyRelease(Key k) { return {Kind::KeyUp, k}; }
  static InputEvent MousePress(int button, glm::vec2 at) { return {Kind::MouseDown, Key::None, button, at}; }
  static InputEvent MouseRelease(int button, glm::vec2 at) { return {Kind::MouseUp, Key::None, button, at}; }
  static InputEvent MouseMoveTo(glm::vec2 at) { return {Kind::MouseMove, Key::None, 0, at}; }
  static InputEvent MouseMoveBy(glm::vec2 at, glm::vec2 by) { return {Kind::MouseMove, Key::None, 0, at, by, true}; }
  static InputEvent Wheel(float notches) {
    InputEvent e{Kind::MouseWheel};
    e.wheel = notches;
    return e;
  }
  static InputEvent FingerDown(int finger, glm::vec2 at) { return {Kind::TouchDown, Key::None, finger, at}; }
  static InputEvent FingerMove(int finger, glm::vec2 at) { return {Kind::TouchMove, Key::None, finger, at}; }
  static InputEvent FingerUp(int finger, glm::vec2 at) { return {Kind::TouchUp, Key::None, finger, at}; }
  static InputEvent FingerCancel(int finger) { return {Kind::TouchCancel, Key::None, finger}; }
};

// How a named axis reads its input and eases its smoothed value.
struct AxisSettings {
  enum class Source : std::uint8_t { Keys, MouseX, MouseY, Wheel };
  Source source = Source::Keys;
  Key negative = Key::None, positive = Key::None;         // Keys: the two directions
  Key altNegative = Key::None, altPositive = Key::None;   // Keys: a second pair
  float gravity = 3.0f;      // units per second the smoothed value falls back to 0
  float sensitivity = 3.0f;  // units per second it moves towards the raw value
  float scale = 1.0f;        // mouse axes: value per pixel; wheel: value per notch
  bool snap = true;          // a reversal jumps through 0 instead of easing across
  bool smooth = true;        // false: the smoothed value is the raw value
};

// Watches, or takes the place of, the events a frame is about to apply: a
// recorder writes them down with their frame, a replay drops what the
// sources pushed and puts the recorded events in their place. It sees each
// event once, as pushed (mouse deltas filled in), before the frame applies
// any of them.
class InputTap {
 public:
  virtual ~InputTap() = default;
  virtual void OnFrameEvents(std::vector<InputEvent>& events) = 0;
};

// The default axes. Key axes ease (gravity and sensitivity 3, snapping on a
// reversal); the pointer and wheel axes read the same raw and smoothed by
// default, so one wheel notch or one pixel is worth the same at any frame
// rate ("Mouse X"/"Mouse Y": 0.1 per pixel, "Mouse ScrollWheel": 0.1 per
// notch). `Input::SetAxis` changes them.

class Input {
 public:
  // The input the running game reads. The engine sets it to the input it
  // owns; nothing reads input when it is none.
  static Input* instance;

  Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // ----- sources
  // Queues an event for the next BeginFrame. Allocates only when the queue
  // grows past anything seen before.
  void Push(const InputEvent& event);
  // Turns the queued events into this frame's state. `dt` is the real
  // (unscaled) frame time in seconds: it eases the smoothed axes.
  void BeginFrame(float dt);
  // Releases every held key and button and cancels every finger on the next
  // frame (the window lost focus and will not report the releases).
  void ReleaseAll();
  // The tap that sees every frame's new events (none: no tap). The caller
  // keeps it alive while it is set.
  void SetTap(InputTap* tap) noexcept { tap_ = tap; }

  // ----- keys
  [[nodiscard]] bool GetKey(Key key) const noexcept { return Valid(key) && keys_[Index(key)].held; }
  [[nodiscard]] bool GetKeyDown(Key key) const noexcept { return Valid(key) && keys_[Index(key)].down; }
  [[nodiscard]] bool GetKeyUp(Key key) const noexcept { return Valid(key) && keys_[Index(key)].up; }
  [[nodiscard]] bool GetKey(std::string_view name) const noexcept { return GetKey(KeyFromName(name)); }
  [[nodiscard]] bool GetKeyDown(std::string_view name) const noexcept { return GetKeyDown(KeyFromName(name)); }
  [[nodiscard]] bool GetKeyUp(std::string_view name) const noexcept { return GetKeyUp(KeyFromName(name)); }
  [[nodiscard]] bool anyKeyDown() const noexcept { return anyKeyDown_; }
  // A screen drawn over everything that answers a key press (Escape closing
  // a score screen or an advertisement) marks it taken for the rest of the
  // frame, so the screens beneath it leave that press alone.
  void TakeKeyDown(Key key) noexcept {
    if (Valid(key)) keys_[Index(key)].taken = true;
  }
  [[nodiscard]] bool KeyDownTaken(Key key) const noexcept { return Valid(key) && keys_[Index(key)].taken; }

  // ----- mouse
  [[nodiscard]] bool GetMouseButton(int button) const noexcept;
  [[nodiscard]] bool GetMouseButtonDown(int button) const noexcept;
  [[nodiscard]] bool GetMouseButtonUp(int button) const noexcept;
  [[nodiscard]] glm::vec2 mousePosition() const noexcept { return mousePosition_; }
  // Pointer movement since the previous frame, pixels.
  [[nodiscard]] glm::vec2 mouseDelta() const noexcept { return mouseDelta_; }
  // Wheel notches turned this frame.
  [[nodiscard]] float mouseScrollDelta() const noexcept { return wheel_; }

  // ----- touches, in the order the fingers went down
  [[nodiscard]] int touchCount() const noexcept { return static_cast<int>(touches_.size()); }
  [[nodiscard]] const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] const std::vector<Touch>& touches() const noexcept { return touches_; }

  // ----- named axes: "Horizontal", "Vertical", "Mouse X", "Mouse Y",
  // "Mouse ScrollWheel". An unknown name reads 0.
  [[nodiscard]] float GetAxis(std::string_view name) const noexcept;
  [[nodiscard]] float GetAxisRaw(std::string_view name) const noexcept;
  // A key axis counts as a button held while any of its keys is held.
  [[nodiscard]] bool GetButton(std::string_view name) const noexcept;
  // Changes an axis' settings (or adds an axis); the name is kept as given.
  void SetAxis(std::string_view name, const AxisSettings& settings);
  [[nodiscard]] std::optional<AxisSettings> GetAxisSettings(std::string_view name) const;

  // ----- cursor
  [[nodiscard]] bool cursorVisible() const noexcept { return cursorVisible_; }
  // The window back end shows or hides the pointer to match.
  void SetCursorVisible(bool visible) noexcept { cursorVisible_ = visible; }

 private:
  struct ButtonState {
    bool held = false, down = false, up = false;
    bool changed = false;  // had a transition this frame
    bool taken = false;    // a press already answered this frame (keys only)
  };
  struct Axis {
    static constexpr std::size_t kMaxName = 32;
    std::array<char, kMaxName> name{};
    std::size_t nameLength = 0;
    AxisSettings settings;
    float raw = 0.0f;
    float value = 0.0f;
    [[nodiscard]] std::string_view Name() const { return {name.data(), nameLength}; }
  };

  static constexpr bool Valid(Key k) noexcept { return k != Key::None && k != Key::Count_; }
  static constexpr std::size_t Index(Key k) noexcept { return static_cast<std::size_t>(k); }

  void ClearTransitions();
  // Applies one queued event; false when it must wait for the next frame
  // because its key, button or finger already changed this frame.
  bool Apply(const InputEvent& e);
  static bool ApplyButton(ButtonState& b, bool press);
  bool ApplyTouch(const InputEvent& e);
  [[nodiscard]] int FindTouch(int finger) const noexcept;
  void UpdateAxes(float dt);
  [[nodiscard]] float RawOf(const AxisSettings& s) const noexcept;
  [[nodiscard]] const Axis* FindAxis(std::string_view name) const noexcept;

  std::vector<InputEvent> queue_;
  std::vector<InputEvent> carried_;  // events held back to the next frame
  std::vector<InputEvent> pending_;  // this frame's work list
  std::vector<int> blockedFingers_;
  std::array<ButtonState, kKeyCount> keys_{};
  std::array<ButtonState, kMouseButtonCount> mouse_{};
  std::vector<Touch> touches_;
  std::vector<std::uint8_t> touchChanged_;  // parallel to touches_: began/ended/cancelled this frame
  std::vector<Axis> axes_;
  glm::vec2 mousePosition_{0.0f};
  glm::vec2 mouseDelta_{0.0f};
  glm::vec2 queuedMousePosition_{0.0f};  // last position pushed, to derive deltas
  float wheel_ = 0.0f;
  bool anyKeyDown_ = false;
  bool cursorVisible_ = true;
  InputTap* tap_ = nullptr;
};

}  // namespace vk
