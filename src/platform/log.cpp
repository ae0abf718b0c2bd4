#include "platform/log.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace vk {
namespace {

// A queued line: fixed storage, so queueing never allocates.
struct QueuedLine {
  LogKind kind;
  unsigned short length;
  char text[log::kMaxLine];
};

constexpr std::size_t kQueueSize = 256;

// A warning seen lately, by its text: a repeat is counted, not written.
struct SeenWarning {
  std::uint64_t hash = 0;
  unsigned short length = 0;
  char text[log::kMaxLine];
  std::uint64_t count = 0;  // times written, the first included
};

constexpr std::size_t kRepeatSlots = 32;

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t h = 1469598103934665603ull;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// A count is said again at 10, 100, 1000 ... repeats: a warning raised every
// frame for an hour costs a handful of lines.
bool IsPowerOfTen(std::uint64_t n) {
  if (n < 10) return false;
  while (n >= 10 && n % 10 == 0) n /= 10;
  return n == 1;
}

struct Sink {
  std::array<QueuedLine, kQueueSize> queue;
  std::size_t queued = 0;
  std::FILE* file = nullptr;
  std::string path;
  std::uintmax_t fileBytes = 0;  // what the open log file holds
  bool echo = true;
  std::array<SeenWarning, kRepeatSlots> repeats;
  std::size_t nextRepeat = 0;
  std::size_t count = 0;
  LogCapture* capture = nullptr;

  ~Sink() {
    FlushQueue();
    if (file) std::fclose(file);
  }

  void FlushQueue() {
    for (std::size_t i = 0; i < queued; ++i) {
      const QueuedLine& l = queue[i];
      const char* prefix = l.kind == LogKind::Warning ? "warning: " : "";
      if (echo) std::fprintf(stderr, "%s%.*s\n", prefix, int(l.length), l.text);
      if (file) {
        const int n = std::fprintf(file, "%s%.*s\n", prefix, int(l.length), l.text);
        if (n > 0) fileBytes += static_cast<std::uintmax_t>(n);
        if (fileBytes >= log::kMaxFileBytes) Rotate();
      }
    }
    queued = 0;
    if (file) std::fflush(file);
  }

  // A full log file becomes the one before (".1", replacing the older one)
  // and a fresh file starts: the log of a long run never fills the disk.
  void Rotate() {
    std::fclose(file);
    std::error_code ec;
    std::filesystem::rename(path, path + ".1", ec);
    file = std::fopen(path.c_str(), ec ? "w" : "a");
    fileBytes = 0;
  }

  // True when this warning is a repeat of one seen lately; its count grows
  // and, at 10, 100, 1000 ... repeats, a line says how often it came.
  bool Repeated(std::string_view text) {
    const std::uint64_t h = Fnv1a(text);
    for (SeenWarning& r : repeats) {
      if (r.count == 0 || r.hash != h || std::string_view(r.text, r.length) != text) continue;
      ++r.count;
      if (IsPowerOfTen(r.count - 1)) Queue(LogKind::Warning, fmt::format("(said {} more times) {}", r.count - 1, text));
      return true;
    }
    SeenWarning& r = repeats[nextRepeat];
    nextRepeat = (nextRepeat + 1) % kRepeatSlots;
    r.hash = h;
    r.length = static_cast<unsigned short>(text.size());
    std::memcpy(r.text, text.data(), text.size());
    r.count = 1;
    return false;
  }

  void Queue(LogKind kind, std::string_view text) {
    if (queued == kQueueSize) FlushQueue();
    QueuedLine& l = queue[queued++];
    l.kind = kind;
    const std::size_t n = text.size() < log::kMaxLine ? text.size() : log::kMaxLine;
    std::memcpy(l.text, text.data(), n);
    l.length = static_cast<unsigned short>(n);
  }
};

Sink& TheSink() {
  static Sink sink;
  return sink;
}

}  // namespace

namespace log {

void Write(LogKind kind, std::string_view text) {
  Sink& s = TheSink();
  ++s.count;
  if (s.capture) s.capture->Record(kind, text);
  if (!s.echo && !s.file) return;
  if (text.size() > kMaxLine) text = text.substr(0, kMaxLine);
  if (kind == LogKind::Warning && s.Repeated(text)) return;
  s.Queue(kind, text);
}

void Flush() { TheSink().FlushQueue(); }

void SetFile(const std::string& path) {
  Sink& s = TheSink();
  s.FlushQueue();
  if (s.file) std::fclose(s.file);
  s.path = path;
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
  s.fileBytes = 0;
  if (s.file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    s.fileBytes = ec ? 0 : size;
    if (s.fileBytes >= kMaxFileBytes) s.Rotate();
  }
}

void SetEcho(bool on) {
  TheSink().FlushQueue();
  TheSink().echo = on;
}

std::size_t Count() { return TheSink().count; }

}  // namespace log

LogCapture::LogCapture() {
  previous_ = TheSink().capture;
  TheSink().capture = this;
}

LogCapture::~LogCapture() { TheSink().capture = previous_; }

void LogCapture::Record(LogKind kind, std::string_view text) {
  entries_.push_back({kind, std::string(text)});
  if (previous_) previous_->Record(kind, text);
}

bool LogCapture::Has(std::string_view text) const { return CountOf(text) > 0; }

bool LogCapture::HasWarning(std::string_view text) const {
  for (const Entry& e : entries_)
    if (e.kind == LogKind::Warning && e.text == text) return true;
  return false;
}

int LogCapture::CountOf(std::string_view text) const {
  int n = 0;
  for (const Entry& e : entries_)
    if (e.text == text) ++n;
  return n;
}

bool LogCapture::HasFragment(std::string_view fragment) const {
  for (const Entry& e : entries_)
    if (e.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace vk
