// A scripted input source: a list of input events, each due at a moment of
// the run (a frame number or a time in seconds), pushed into the game's
// input when that moment comes. Tests, the autoplay bot and replays drive
// the game through it exactly as a player would through the window.
#pragma once

#include "platform/input.h"

#include <cstddef>
#include <vector>

namespace vk {

// When a scripted event is due: at a frame number or at a time in seconds,
// both counted as the caller of `InputScript::Feed` counts them.
struct Moment {
  enum class Kind : unsigned char { Frame, Time };
  Kind kind = Kind::Frame;
  double value = 0.0;

  static constexpr Moment AtFrame(long frame) { return {Kind::Frame, static_cast<double>(frame)}; }
  static constexpr Moment AtTime(double seconds) { return {Kind::Time, seconds}; }
  // The same kind of moment `amount` frames or seconds later.
  [[nodiscard]] constexpr Moment Later(double amount) const { return {kind, value + amount}; }
};

class InputScript {
 public:
  // Adds one event. Events due at the same moment are pushed in the order
  // they were added.
  void Add(Moment at, const InputEvent& event);

  // A finger touching and leaving at one point: the touch begins on the
  // frame it is due and ends on the next.
  void Tap(Moment at, glm::vec2 point, int finger = 0);
  // A click of a mouse button: the pointer moves there, the button goes
  // down on the frame it is due and up on the next.
  void Click(Moment at, glm::vec2 point, int button = 0);
  // A finger drag (finger >= 0) or a drag with a mouse button held
  // (finger < 0, button = -1 - finger: -1 the primary button) from `from` to
  // `to`: down at `at`, `steps` even moves over `duration` (frames or
  // seconds, as `at`), up at the end.
  void Drag(Moment at, glm::vec2 from, glm::vec2 to, double duration, int steps, int finger = 0);
  // Two fingers (0 and 1) either side of `center` on a level line, their
  // spread going from `fromSpread` to `toSpread` pixels in `steps` even
  // moves over `duration`: a pinch (closing) or a spread (opening).
  void Pinch(Moment at, glm::vec2 center, float fromSpread, float toSpread, double duration, int steps);
  // A key held from `at` for `hold` (frames or seconds, as `at`; 0: released
  // on the next frame).
  void KeyPress(Moment at, Key key, double hold = 0.0);

  // Pushes into `input` every event due by this frame number or time, in
  // order, each once. Call it before `Input::BeginFrame`.
  void Feed(Input& input, long frame, double time);

  [[nodiscard]] bool Done() const noexcept;
  // Events held, a drag counting as its press alone: its moves and its
  // release are made one by one as they come due, so a drag of any length
  // costs the same few bytes.
  [[nodiscard]] std::size_t size() const noexcept {
    return byFrame_.entries.size() + byTime_.entries.size();
  }

 private:
  struct Entry {
    double at;
    InputEvent event;
  };
  // The moves and the release of a drag still to come.
  struct DragRest {
    double start = 0, duration = 0;
    glm::vec2 from{0}, to{0};
    int steps = 1, finger = 0;
    int next = 1;  // the move to come, 1..steps; steps + 1 is the release
    [[nodiscard]] double NextAt() const { return next > steps ? start + duration : start + duration * next / steps; }
    [[nodiscard]] InputEvent NextEvent() const;
  };
  // Entries of one kind of moment, kept in due order (ties in the order
  // they were added), and the drags under way.
  struct Track {
    std::vector<Entry> entries;
    std::size_t next = 0;
    bool sorted = true;
    std::vector<DragRest> drags;
    void Add(double at, const InputEvent& e);
    void Feed(Input& input, double now);
    [[nodiscard]] bool Done() const noexcept { return next == entries.size() && drags.empty(); }
  };

  Track byFrame_;
  Track byTime_;
};

}  // namespace vk
