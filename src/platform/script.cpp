/*
 * Turns script text into a checked list of steps and plays it back against the frame counter and
 * the clock. Handlers enter themselves in a shared table during static initialization, and a
 * script can use only commands registered before it is read. Parse looks each command up there,
 * checks its arguments and sorts the steps into one queue by frame and one by time. Update takes
 * what is due from both queues, runs the handlers, then feeds the input events they scheduled.
 * Problems from reading and running share one error list, but only a failed run stops later steps.
 */
#include "platform/script.h"

#include "platform/engine.h"
#include "platform/log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace vk {
namespace {

// The local static is built on first use, so registrations made by static initializers in other
// sources find it ready whatever their order. Map entries do not move when others are added, which
// keeps the pointers that Find gives out and steps store valid.
std::map<std::string, ScriptCommand, std::less<>>& Table() {
  static std::map<std::string, ScriptCommand, std::less<>> table;
  return table;
}

// The whole word must be a decimal integer: "12x" stops at the x and fails. Overflow shows only in
// errno, so errno is cleared first. out is written even on failure, so callers must go by the
// result.
bool ParseInt(const std::string& w, long long& out) {
  if (w.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(w.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

bool ParseNumber(const std::string& w, double& out) {
  if (w.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(w.c_str(), &end);
  // strtod accepts "inf" and "nan" as numbers, so isfinite turns them away; a NaN time would
  // compare false with everything and upset the sorting of steps.
  return errno == 0 && *end == '\0' && std::isfinite(out);
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // A # opens a comment only where a word would start: "a #b" ends after a, while "a#b" stays
    // one word.
    if (i >= line.size() || line[i] == '#') break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// Checks the arguments against the command's kinds; "" when they fit.
std::string CheckArguments(const ScriptCommand& c, const std::vector<std::string>& args) {
  // For "ff|i" the bar is at 2, so required is "ff" and all is "ffi", and two or three arguments
  // pass. With no bar, substr takes the whole string and every argument is required.
  const std::size_t bar = c.kinds.find('|');
  const std::string required = c.kinds.substr(0, bar);
  const std::string all = bar == std::string::npos ? c.kinds : required + c.kinds.substr(bar + 1);
  const std::string usage = " (usage: " + c.name + (c.usage.empty() ? "" : " " + c.usage) + ")";
  if (args.size() < required.size()) return "too few arguments" + usage;
  if (args.size() > all.size()) return "too many arguments" + usage;
  // The count check above keeps all[i] in range. A kind with no test here, such as s, accepts any
  // word.
  for (std::size_t i = 0; i < args.size(); ++i) {
    long long n = 0;
    double d = 0;
    if (all[i] == 'i' && !ParseInt(args[i], n))
      return "argument " + std::to_string(i + 1) + " \"" + args[i] + "\" is not a whole number" + usage;
    if (all[i] == 'f' && !ParseNumber(args[i], d))
      return "argument " + std::to_string(i + 1) + " \"" + args[i] + "\" is not a number" + usage;
    if (all[i] == 'k' && KeyFromName(args[i]) == Key::None)
      return "argument " + std::to_string(i + 1) + " \"" + args[i] + "\" is not a key" + usage;
  }
  return "";
}

}  // namespace

// ============================================================ ScriptCall

long long ScriptCall::Int(std::size_t i, long long fallback) const {
  // A failed parse can leave part of a value in v ("12x" leaves 12), so the fallback itself is
  // returned then, not v.
  long long v = fallback;
  return has(i) && ParseInt(words_[i], v) ? v : fallback;
}

float ScriptCall::Float(std::size_t i, float fallback) const {
  double v = fallback;
  return has(i) && ParseNumber(words_[i], v) ? static_cast<float>(v) : fallback;
}

const std::string& ScriptCall::Word(std::size_t i) const {
  // The result is a reference, so a missing argument needs an empty string that outlives the call.
  static const std::string none;
  return has(i) ? words_[i] : none;
}

// ============================================================ the table

bool ScriptCommands::Register(ScriptCommand command) {
  auto& t = Table();
  if (t.count(command.name)) {
    LogWarning("script command {} is registered twice; the first one stays", command.name);
    return false;
  }
  // The key is a separate copy, so the stored command keeps its own name for usage messages and
  // the run listener.
  std::string name = command.name;
  t.emplace(std::move(name), std::move(command));
  return true;
}

const ScriptCommand* ScriptCommands::Find(std::string_view name) {
  const auto& t = Table();
  const auto it = t.find(name);
  return it == t.end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptCommands::Names() {
  std::vector<std::string> out;
  for (const auto& [name, c] : Table()) out.push_back(name);
  return out;
}

// ============================================================ the runner

void ScriptRunner::Error(int line, const std::string& what) {
  std::string text = name_ + ":" + std::to_string(line) + ": " + what;
  LogWarning("{}", text);
  errors_.push_back(std::move(text));
}

bool ScriptRunner::Load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  name_ = file;
  if (!in) {
    Error(0, "cannot read the script");
    return false;
  }
  // Read at most one byte past the limit: /dev/zero or a huge file stops there.
  std::string text(kMaxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  // Exactly 1048576 bytes still pass; one more byte read means the file is too large, without
  // asking for its size.
  if (text.size() > kMaxBytes) {
    Error(0, "the script is larger than " + std::to_string(kMaxBytes >> 10) + " KB");
    return false;
  }
  return Parse(text, file);
}

bool ScriptRunner::Parse(std::string_view text, std::string_view name) {
  name_ = std::string(name);
  // Earlier errors are kept, so success means that this call added none.
  const std::size_t before = errors_.size();
  int line = 0;
  std::size_t pos = 0;
  // The <= lets the last line end without a newline. For "a\n" the passes start at 0 and 2, the
  // second sees an empty line, and pos becomes 3 and ends the loop.
  while (pos <= text.size()) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    ++line;
    const std::vector<std::string> w = Words(text.substr(pos, end - pos));
    pos = end + 1;
    if (w.empty()) continue;
    Step s;
    s.line = line;
    if (w[0] == "at") {
      double t = 0;
      if (w.size() < 2 || !ParseNumber(w[1], t) || t < 0) {
        Error(line, "\"at\" needs a time in seconds, 0 or more");
        continue;
      }
      s.at = t;
    } else if (w[0] == "frame") {
      long long f = 0;
      if (w.size() < 2 || !ParseInt(w[1], f) || f < 0) {
        Error(line, "\"frame\" needs a frame number, 0 or more");
        continue;
      }
      s.byFrame = true;
      // Frame numbers share the field used for seconds, so one comparison can sort both queues.
      s.at = static_cast<double>(f);
    } else {
      Error(line, "a line starts with \"at SECONDS\" or \"frame N\", not \"" + w[0] + "\"");
      continue;
    }
    if (w.size() < 3) {
      Error(line, "no command after \"" + w[0] + " " + w[1] + "\"");
      continue;
    }
    s.command = ScriptCommands::Find(w[2]);
    if (!s.command) {
      Error(line, "unknown command \"" + w[2] + "\"");
      continue;
    }
    s.words.assign(w.begin() + 3, w.end());
    if (const std::string bad = CheckArguments(*s.command, s.words); !bad.empty()) {
      Error(line, bad);
      continue;
    }
    // Good lines are kept even when others are bad, so steps may be waiting although Parse returns
    // false.
    steps_.push_back(std::move(s));
  }
  // The queues are rebuilt from all steps, so another Parse adds to what was loaded before, and
  // steps that already ran are left out. They hold indices because steps_ may reallocate as it
  // grows.
  remaining_ = 0;
  byFrame_.clear();
  byTime_.clear();
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (steps_[i].done) continue;
    (steps_[i].byFrame ? byFrame_ : byTime_).push_back(i);
    ++remaining_;
  }
  const auto earlier = [this](std::size_t a, std::size_t b) { return steps_[a].at < steps_[b].at; };
  // Indices went in by file order, and a stable sort keeps that order for equal times.
  std::stable_sort(byFrame_.begin(), byFrame_.end(), earlier);
  std::stable_sort(byTime_.begin(), byTime_.end(), earlier);
  nextByFrame_ = nextByTime_ = 0;
  return errors_.size() == before;
}

void ScriptRunner::Update(Input& input, long frame, double time) {
  if (remaining_ > 0 && !failed_) {
    due_.clear();
    // Comparing with <= catches up after a gap: a step for frame 120 still runs if the next update
    // is for frame 121.
    while (nextByFrame_ < byFrame_.size() && steps_[byFrame_[nextByFrame_]].at <= static_cast<double>(frame))
      due_.push_back(byFrame_[nextByFrame_++]);
    // the same slack as scripted input
    while (nextByTime_ < byTime_.size() && steps_[byTime_[nextByTime_]].at <= time + 1e-6)
      due_.push_back(byTime_[nextByTime_++]);
    // Indices follow the file, so sorting them merges the two queues: 5 by frame and 2, 3 by time
    // run as 2, 3, 5.
    std::sort(due_.begin(), due_.end());
    for (const std::size_t i : due_) {
      Step& s = steps_[i];
      // Marked before the handler runs, so a failing command also counts as used up and a later
      // Parse will not queue it again.
      s.done = true;
      --remaining_;
      ScriptCall call;
      call.words_ = s.words;
      call.line_ = s.line;
      call.frame_ = frame;
      call.time_ = time;
      call.input_ = &input_;
      // The listener hears of the command before it runs, so one that then fails is reported to it
      // too.
      if (onRun_) {
        std::string line = "frame " + std::to_string(frame) + " " + s.command->name;
        for (const std::string& w : s.words) line += " " + w;
        onRun_(frame, line);
      }
      // The remaining due steps have already left their queues, but failed_ keeps any further
      // command from running.
      if (const std::string why = s.command->run(call); !why.empty()) {
        Error(s.line, why);
        failed_ = true;
        break;
      }
    }
  }
  // Feeding comes after the handlers so that input they schedule for this moment can go out in the
  // same frame. It stays outside the test above, since a drag can outlast the last command.
  input_.Feed(input, frame, time);
}

// After a failure the unrun steps no longer count, but input already scheduled must still finish.
bool ScriptRunner::Done() const noexcept { return (remaining_ == 0 || failed_) && input_.Done(); }

// ============================================================ input commands

namespace {

// Steps given by frame also schedule their input by time, counted from when they run.
Moment Now(const ScriptCall& c) { return Moment::AtTime(c.time()); }

// Seconds a drag may last: its moves are made as they come due, one a frame,
// but a drag longer than this is a slip of the pen.
constexpr float kLongestDrag = 3600;

}  // namespace

VK_SCRIPT_COMMAND("tap", "X Y [FINGER]", "ff|i") {
  call.input().Tap(Now(call), {call.Float(0), call.Float(1)}, static_cast<int>(call.Int(2, 0)));
  return "";
}

VK_SCRIPT_COMMAND("click", "X Y [BUTTON]", "ff|i") {
  const long long button = call.Int(2, 0);
  // Tested as long long before narrowing, since 4294967296 would become button 0 as an int.
  if (button < 0 || button >= kMouseButtonCount) return "a mouse button is 0, 1 or 2";
  call.input().Click(Now(call), {call.Float(0), call.Float(1)}, static_cast<int>(button));
  return "";
}

// A drag over SECONDS (default 0.25); FINGER -1 drags with the primary
// mouse button held, -2 with the secondary.
VK_SCRIPT_COMMAND("drag", "X1 Y1 X2 Y2 [SECONDS] [FINGER]", "ffff|fi") {
  const float seconds = call.Float(4, 0.25f);
  if (seconds < 0) return "a drag cannot last less than 0 seconds";
  if (seconds > kLongestDrag) return "a drag lasts at most " + std::to_string(int(kLongestDrag)) + " seconds";
  const long long finger = call.Int(5, 0);
  if (finger < -kMouseButtonCount) return "FINGER is 0 or more, or -1 to -3 for a mouse button";
  // About 60 moves a second: 0.25 s gives 15, and 0 s is raised to one step.
  const int steps = std::max(1, static_cast<int>(std::lround(seconds * 60.0f)));
  call.input().Drag(Now(call), {call.Float(0), call.Float(1)}, {call.Float(2), call.Float(3)}, seconds, steps,
                    static_cast<int>(finger));
  return "";
}

// Two fingers either side of X Y, their spread going from FROM to TO pixels
// over SECONDS (default 0.25): TO above FROM spreads them (zoom in).
VK_SCRIPT_COMMAND("pinch", "X Y FROM TO [SECONDS]", "ffff|f") {
  const float seconds = call.Float(4, 0.25f);
  if (seconds < 0) return "a pinch cannot last less than 0 seconds";
  if (seconds > kLongestDrag) return "a pinch lasts at most " + std::to_string(int(kLongestDrag)) + " seconds";
  if (call.Float(2) < 0 || call.Float(3) < 0) return "a spread cannot be less than 0 pixels";
  const int steps = std::max(1, static_cast<int>(std::lround(seconds * 60.0f)));
  call.input().Pinch(Now(call), {call.Float(0), call.Float(1)}, call.Float(2), call.Float(3), seconds, steps);
  return "";
}

VK_SCRIPT_COMMAND("key", "NAME [SECONDS]", "k|f") {
  // The k kind already refused unknown names when the script was read.
  const Key k = KeyFromName(call.Word(0));
  const float hold = call.Float(1, 0);
  if (hold < 0) return "a key cannot be held less than 0 seconds";
  call.input().KeyPress(Now(call), k, hold);
  return "";
}

VK_SCRIPT_COMMAND("move", "X Y", "ff") {
  call.input().Add(Now(call), InputEvent::MouseMoveTo({call.Float(0), call.Float(1)}));
  return "";
}

VK_SCRIPT_COMMAND("wheel", "NOTCHES", "f") {
  call.input().Add(Now(call), InputEvent::Wheel(call.Float(0)));
  return "";
}

VK_SCRIPT_COMMAND("quit", "", "") {
  // This only asks for the end; commands due later in the same update still run.
  Engine::RequestQuit();
  return "";
}

}  // namespace vk
