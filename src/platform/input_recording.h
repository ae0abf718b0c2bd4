// A recorded game: what a run started from (seed, scene, screen, the
// player's stored data, the versions of the rules and the content), every
// input event with the frame it arrived on, the script commands that ran,
// and the state of the game at checkpoints (every wave's end, the run's
// end) as named fields. `--record FILE` writes one, `--replay FILE` plays it
// back and compares the checkpoints field by field.
//
// The file is JSON: a few header keys, then one event, command or checkpoint
// a line, so a recording reads and diffs as a list of what the player did.
#pragma once

#include "platform/input.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vk {

struct InputRecording {
  // The format of the file itself; a reader refuses any other.
  static constexpr int kFormat = 1;
  // A recording larger than this is refused (a long game is a few MB).
  static constexpr std::size_t kMaxBytes = 64u << 20;

  struct StoredValue {
    std::string key;
    bool isInt = true;
    int i = 0;
    std::string s;
  };
  struct FrameEvent {
    long frame = 0;
    InputEvent event;
  };
  struct FrameCommand {
    long frame = 0;
    std::string line;  // a script line: "frame 120 build SentryGun 3 4"
  };
  struct ScreenSize {
    long frame = 0;
    int width = 0, height = 0;
  };
  struct Checkpoint {
    std::string label;  // "wave 3" (one-based), "end"
    long frame = 0;
    std::vector<std::pair<std::string, std::string>> fields;  // in the order they are compared
  };

  std::string rules;    // the rules version of the build that recorded
  std::string content;  // the content version (a hash of the shipped content files)
  std::string program;  // the program that recorded, for people: "velkin-td (rules 3)"
  std::uint64_t seed = 0;
  std::string scene;      // the first scene, by name
  std::string sceneFile;  // or the scene file it came from
  long frames = 0;        // frames the run lasted
  std::vector<StoredValue> store;  // the player's stored data as the run began
  std::vector<ScreenSize> screens;  // the screen's size from the first frame, and every change
  std::vector<FrameEvent> events;
  std::vector<FrameCommand> commands;
  std::vector<Checkpoint> checkpoints;

  // Writes the recording to `path` (through a temporary file beside it, so
  // a failed write never leaves half a file); false with the reason.
  bool Save(const std::string& path, std::string* error) const;
  // Reads a recording; false with the reason (not a recording, another
  // format, a broken line: "FILE: events[12]: ...").
  bool Load(const std::string& path, std::string* error);
  bool Parse(const std::string& text, const std::string& name, std::string* error);
};

// The names events are written under ("KeyDown", "MouseMove", ...).
[[nodiscard]] const char* InputEventKindName(InputEvent::Kind kind) noexcept;

// A 64-bit hash of every content file the game's rules read (the JSON
// files under the assets folder, by relative path and bytes, in path
// order), plus the extra file when one is named (a scene file from
// elsewhere), as 16 hex digits. It changes when content changes and only
// then.
[[nodiscard]] std::string ContentVersion(const std::string& assetsDir, const std::string& extraFile = {});

// FNV-1a over bytes, for hashing state and files alike.
class Fnv64 {
 public:
  void Add(const void* data, std::size_t n) noexcept;
  void Add(std::string_view s) noexcept {
    Add(s.data(), s.size());
    const char zero = 0;
    Add(&zero, 1);
  }
  template <class T>
  void AddValue(const T& v) noexcept {
    Add(&v, sizeof v);
  }
  [[nodiscard]] std::uint64_t value() const noexcept { return h_; }
  [[nodiscard]] std::string Hex() const;

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace vk
