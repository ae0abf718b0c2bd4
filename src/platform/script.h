// Scripted runs: a small text file of timed commands run against the game's
// public operations (`--script FILE`), for tests, fixtures and checks.
//
//   # a comment; blank lines are skipped
//   at 1.5 tap 640 360          # at 1.5 s of real time (the virtual clock headless)
//   frame 120 key Escape        # on the 120th frame of the run (the first is 1)
//   at 2 drag 100 100 400 100 0.5
//
// A line is `at SECONDS` or `frame N`, then a command and its arguments.
// Commands come from a table other parts of the game add to:
//
//   VK_SCRIPT_COMMAND("build", "KIND X Z", "iff") { ... call.Int(0) ... return ""; }
//
// The argument kinds are `i` (whole number), `f` (number), `s` (a word),
// `k` (a key name); after a `|` they are optional. A handler returns "" when it ran, or the
// reason it could not. Unknown commands and bad arguments are found when the
// script is read, runtime failures when they happen; both are reported as
// "FILE:LINE: what" and make the run exit with code 2.
#pragma once

#include "platform/input_script.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

// One command as the handler sees it: its arguments, parsed by kind.
class ScriptCall {
 public:
  [[nodiscard]] std::size_t count() const noexcept { return words_.size(); }
  [[nodiscard]] bool has(std::size_t i) const noexcept { return i < words_.size(); }
  [[nodiscard]] long long Int(std::size_t i, long long fallback = 0) const;
  [[nodiscard]] float Float(std::size_t i, float fallback = 0) const;
  [[nodiscard]] const std::string& Word(std::size_t i) const;
  [[nodiscard]] int line() const noexcept { return line_; }
  // The frame number and the time the command runs at.
  [[nodiscard]] long frame() const noexcept { return frame_; }
  [[nodiscard]] double time() const noexcept { return time_; }
  // Scripted input, pushed into the game's input from this frame on.
  [[nodiscard]] InputScript& input() const noexcept { return *input_; }

 private:
  friend class ScriptRunner;
  std::vector<std::string> words_;
  int line_ = 0;
  long frame_ = 0;
  double time_ = 0;
  InputScript* input_ = nullptr;
};

struct ScriptCommand {
  std::string name;
  std::string usage;  // the arguments as a reader would write them ("KIND X Z")
  std::string kinds;  // "iff", "ff|i"
  std::function<std::string(const ScriptCall&)> run;
};

// The table of commands.
class ScriptCommands {
 public:
  static bool Register(ScriptCommand command);
  [[nodiscard]] static const ScriptCommand* Find(std::string_view name);
  [[nodiscard]] static std::vector<std::string> Names();
};

class ScriptRunner {
 public:
  // A script larger than this is refused (a script is a page of commands;
  // this keeps a wrong file, or an endless one, from being read into memory).
  static constexpr std::size_t kMaxBytes = 1u << 20;

  // Reads a script; false when it has problems (each logged as
  // "FILE:LINE: what" and kept in errors()).
  bool Load(const std::string& file);
  bool Parse(std::string_view text, std::string_view name);

  // Runs every command due by this frame number or time, in the order of
  // the file among those due together, then feeds the scripted input due.
  // Call it at the start of each frame, before `Input::BeginFrame`.
  void Update(Input& input, long frame, double time);

  // Every command has run and every scripted event was fed.
  [[nodiscard]] bool Done() const noexcept;
  // A command failed while running (the run should end with code 2).
  [[nodiscard]] bool failed() const noexcept { return failed_; }
  [[nodiscard]] const std::vector<std::string>& errors() const noexcept { return errors_; }
  // Told of every command as it runs, with the frame it runs on, written
  // as a script line of its own ("frame 120 build SentryGun 3 4"): a
  // recording of the run keeps them so a replay can run them again.
  void SetRunListener(std::function<void(long frame, const std::string& line)> listener) {
    onRun_ = std::move(listener);
  }

 private:
  struct Step {
    bool byFrame = false;
    double at = 0;
    int line = 0;
    const ScriptCommand* command = nullptr;
    std::vector<std::string> words;
    bool done = false;
  };
  void Error(int line, const std::string& what);

  std::string name_;
  std::vector<Step> steps_;
  // The steps not yet run, by frame and by time, each in due order (ties in
  // file order): a frame looks only at the front of each, whatever the
  // script's length.
  std::vector<std::size_t> byFrame_, byTime_;
  std::size_t nextByFrame_ = 0, nextByTime_ = 0;
  std::vector<std::size_t> due_;  // this frame's steps, put in file order
  std::size_t remaining_ = 0;
  InputScript input_;
  std::vector<std::string> errors_;
  bool failed_ = false;
  std::function<void(long frame, const std::string& line)> onRun_;
};

}  // namespace vk

#define VK_SCRIPT_COMMAND(name, usage, kinds) VK_SCRIPT_COMMAND_AT_(name, usage, kinds, __COUNTER__)
#define VK_SCRIPT_COMMAND_AT_(name, usage, kinds, line) VK_SCRIPT_COMMAND_AT2_(name, usage, kinds, line)
#define VK_SCRIPT_COMMAND_AT2_(name, usage, kinds, line)                                        \
  static std::string vkScriptCommand_##line(const ::vk::ScriptCall& call);                     \
  [[maybe_unused]] static const bool vkScriptCommandRegistered_##line =                         \
      ::vk::ScriptCommands::Register({name, usage, kinds, &vkScriptCommand_##line});            \
  static std::string vkScriptCommand_##line([[maybe_unused]] const ::vk::ScriptCall& call)
