#include "platform/services.h"

#include "platform/log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace vk::services {

namespace {

class MemoryClipboard final : public Clipboard {
 public:
  bool SetText(std::string_view text) override {
    text_ = std::string(text);
    return true;
  }
  [[nodiscard]] std::string GetText() const override { return text_; }

 private:
  std::string text_;
};

// An address as it may go to the log: printable, and not too long.
std::string Printable(std::string_view s) {
  std::string out;
  // Control characters become question marks, so a refused address cannot break up the log line;
  // bytes from 0x80 up pass unchanged.
  for (char c : s.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (s.size() > 200) out += "...";
  return out;
}

class DesktopOpener final : public AddressOpener {
 public:
  explicit DesktopOpener(std::string program) : program_(std::move(program)) {}

  // The opener runs as its own program with the address as its only
  // argument: nothing in the address can reach a shell or become an option.
  bool Open(std::string_view address) override {
    if (!IsWebAddress(address)) {
      LogWarning("Not opening \"{}\": only http and https addresses are opened", Printable(address));
      return false;
    }
    // argv needs writable, null-terminated strings, and a string_view promises neither, so both
    // are copied.
    std::string arg(address);
    std::string prog = program_;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number instead of setting errno, hence strerror(rc).
    if (rc != 0) {
      Log("No program to open addresses with ({}: {}); the address is {}", prog, std::strerror(rc), arg);
      return false;
    }
    Log("Opening {}", arg);
    // The opener hands the address to the browser and ends; its exit is
    // collected on the side so it leaves nothing behind.
    std::thread([pid] {
      // pid is captured by value because the thread outlives this call. A signal can interrupt
      // waitpid, so EINTR means wait again; without the wait the ended child would stay a zombie.
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    // True means the opener was started, not that a page was shown.
    return true;
  }

 private:
  std::string program_;
};

class ClipboardSharing final : public SharingService {
 public:
  void Share(std::string_view text, std::string_view subject) override {
    // The subject appears only in the log; the clipboard gets the text alone.
    if (clipboard().SetText(text)) Log("Shared \"{}\": the text is on the clipboard", Printable(subject));
    else LogWarning("Could not put the shared text on the clipboard");
  }
};

template <class T>
struct Slot {
  std::unique_ptr<T> service;
};

// Slots are local statics, so a service can be asked for or replaced even during static
// initialization.
Slot<Clipboard>& ClipboardSlot() {
  static Slot<Clipboard> s;
  return s;
}
Slot<AddressOpener>& OpenerSlot() {
  static Slot<AddressOpener> s;
  return s;
}
Slot<SharingService>& SharingSlot() {
  static Slot<SharingService> s;
  return s;
}
Slot<AdvertisingService>& AdsSlot() {
  static Slot<AdvertisingService> s;
  return s;
}

}  // namespace

bool IsWebAddress(std::string_view a) noexcept {
  if (a.size() > 2048) return false;
  auto startsWith = [&](std::string_view p) {
    if (a.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
      if ((a[i] | 0x20) != p[i] && a[i] != p[i]) return false;
    return true;
  };
  std::size_t rest = 0;
  if (startsWith("https://")) rest = 8;
  else if (startsWith("http://")) rest = 7;
  else return false;
  if (rest >= a.size() || a[rest] == '/' || a[rest] == '?' || a[rest] == '#') return false;  // no host
  // Only 0x21 to 0x7E pass, so an address with other characters must arrive already
  // percent-encoded.
  for (char c : a)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  return true;
}

std::unique_ptr<Clipboard> MakeMemoryClipboard() { return std::make_unique<MemoryClipboard>(); }
std::unique_ptr<AddressOpener> MakeDesktopOpener(std::string program) {
  return std::make_unique<DesktopOpener>(std::move(program));
}
std::unique_ptr<SharingService> MakeClipboardSharing() { return std::make_unique<ClipboardSharing>(); }

// The reference lasts only until the slot is next set, so fetch it again rather than keep it.
Clipboard& clipboard() {
  auto& s = ClipboardSlot();
  if (!s.service) s.service = MakeMemoryClipboard();
  return *s.service;
}
AddressOpener& opener() {
  auto& s = OpenerSlot();
  if (!s.service) s.service = MakeDesktopOpener();
  return *s.service;
}
SharingService& sharing() {
  auto& s = SharingSlot();
  if (!s.service) s.service = MakeClipboardSharing();
  return *s.service;
}
AdvertisingService& ads() {
  auto& s = AdsSlot();
  if (!s.service) s.service = MakeLocalAds();
  return *s.service;
}

// The old service is destroyed here. After nullptr the next clipboard() call makes a new, empty
// memory clipboard, not the earlier one with its text.
void SetClipboard(std::unique_ptr<Clipboard> c) { ClipboardSlot().service = std::move(c); }
void SetOpener(std::unique_ptr<AddressOpener> o) { OpenerSlot().service = std::move(o); }
void SetSharing(std::unique_ptr<SharingService> s) { SharingSlot().service = std::move(s); }
void SetAds(std::unique_ptr<AdvertisingService> a) { AdsSlot().service = std::move(a); }

}  // namespace vk::services
