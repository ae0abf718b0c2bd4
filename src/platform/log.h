// The game's diagnostic log: ordinary lines and warnings.
//
// The game logs on hot paths (every kill writes lines), so a line is
// formatted into a fixed buffer and queued; the sink writes the queue to
// stderr and to the log file behind the game, at the end of a frame or when
// the queue fills. Logging allocates nothing in steady state.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

enum class LogKind { Line, Warning };

namespace log {

// Longest line kept; longer lines are cut.
inline constexpr std::size_t kMaxLine = 512;
// A log file that reaches this size becomes "<file>.1" and a new one starts.
inline constexpr std::size_t kMaxFileBytes = 8u << 20;

// A warning of the same text as one written lately is not written again:
// its count is kept and said at 10, 100, 1000 ... repeats ("(said 100 more
// times) ..."). Captures (tests) still see every call.

void Write(LogKind kind, std::string_view text);
// Writes the queued lines to their sinks now.
void Flush();
// Opens (appending) the log file in the data folder; empty closes it.
void SetFile(const std::string& path);
// Lines to stderr (on by default; tests and benchmarks may turn it off).
void SetEcho(bool on);
// Total lines written since start, for figures.
std::size_t Count();

}  // namespace log

template <typename... Args>
void Log(fmt::format_string<Args...> f, Args&&... args) {
  char buf[log::kMaxLine];
  const auto r = fmt::format_to_n(buf, sizeof buf, f, std::forward<Args>(args)...);
  log::Write(LogKind::Line, std::string_view(buf, r.size < sizeof buf ? r.size : sizeof buf));
}

template <typename... Args>
void LogWarning(fmt::format_string<Args...> f, Args&&... args) {
  char buf[log::kMaxLine];
  const auto r = fmt::format_to_n(buf, sizeof buf, f, std::forward<Args>(args)...);
  log::Write(LogKind::Warning, std::string_view(buf, r.size < sizeof buf ? r.size : sizeof buf));
}

// Records every line written while it lives, for tests that assert the
// exact texts the game writes.
class LogCapture {
 public:
  struct Entry {
    LogKind kind;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] const std::vector<Entry>& Entries() const { return entries_; }
  [[nodiscard]] bool Has(std::string_view text) const;
  [[nodiscard]] bool HasWarning(std::string_view text) const;
  [[nodiscard]] int CountOf(std::string_view text) const;
  // True when some line contains the fragment.
  [[nodiscard]] bool HasFragment(std::string_view fragment) const;
  void Clear() { entries_.clear(); }

  void Record(LogKind kind, std::string_view text);

 private:
  std::vector<Entry> entries_;
  LogCapture* previous_ = nullptr;
};

}  // namespace vk
