#include "platform/log.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace vk {
namespace {

// A queued line: fixed storage, so queueing never allocates.
struct QueuedLine {
  LogKind kind;
  unsigned short length;
  char text[log::kMaxLine];
};

constexpr std::size_t kQueueSize = 256;

struct Sink {
  std::array<QueuedLine, kQueueSize> queue;
  std::size_t queued = 0;
  std::FILE* file = nullptr;
  bool echo = true;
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
      if (file) std::fprintf(file, "%s%.*s\n", prefix, int(l.length), l.text);
    }
    queued = 0;
    if (file) std::fflush(file);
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
  if (s.queued == kQueueSize) s.FlushQueue();
  QueuedLine& l = s.queue[s.queued++];
  l.kind = kind;
  const std::size_t n = text.size() < kMaxLine ? text.size() : kMaxLine;
  std::memcpy(l.text, text.data(), n);
  l.length = static_cast<unsigned short>(n);
}

void Flush() { TheSink().FlushQueue(); }

void SetFile(const std::string& path) {
  Sink& s = TheSink();
  s.FlushQueue();
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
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
