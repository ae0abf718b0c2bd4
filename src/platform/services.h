// The services around the game: the clipboard, opening web addresses,
// sharing, and advertising. Each is an interface that a real service could
// implement later; the game ships local stand-ins for all of them:
//
// - the clipboard keeps its text in memory; the window back end puts it on
//   the desktop's clipboard as well;
// - sharing puts the shared text on the clipboard (there is no sharing
//   service on a desktop);
// - an address opens with the desktop's opener (xdg-open), run directly with
//   its arguments (no shell), and only for http and https addresses; with no
//   opener the address is written to the log;
// - advertisements are panels drawn by the game itself: a banner strip, a
//   full-screen interstitial, and a rewarded advertisement with a countdown
//   that reports whether it ran to the end. "Velkin_AdsOff" = 1 in the
//   player store turns the banner and the interstitial off.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vk {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts text on the clipboard; false when the desktop refused it.
  virtual bool SetText(std::string_view text) = 0;
  [[nodiscard]] virtual std::string GetText() const = 0;
};

class AddressOpener {
 public:
  virtual ~AddressOpener() = default;
  // Opens a web address; false when it was refused or nothing could open it
  // (the log says which).
  virtual bool Open(std::string_view address) = 0;
};

class SharingService {
 public:
  virtual ~SharingService() = default;
  virtual void Share(std::string_view text, std::string_view subject) = 0;
};

class AdvertisingService {
 public:
  virtual ~AdvertisingService() = default;
  // The player turned advertisements off (banner and interstitial).
  [[nodiscard]] virtual bool adsRemoved() const = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  [[nodiscard]] virtual bool bannerShown() const = 0;
  [[nodiscard]] virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial() = 0;
  [[nodiscard]] virtual bool IsRewardedAdReady() const = 0;
  // Shows a rewarded advertisement; `done` is called once with true when it
  // ran to the end and false when the player closed it early. A scene change
  // while it shows ends it without a call.
  virtual void ShowRewardedAd(std::function<void(bool completed)> done) = 0;
  // Whether an advertisement covers the screen now.
  [[nodiscard]] virtual bool showing() const = 0;
};

// The services in use. Each starts as its local stand-in; the window back
// end and tests may put others in place (and nullptr puts the stand-in back).
namespace services {

Clipboard& clipboard();
AddressOpener& opener();
SharingService& sharing();
AdvertisingService& ads();

void SetClipboard(std::unique_ptr<Clipboard> c);
void SetOpener(std::unique_ptr<AddressOpener> o);
void SetSharing(std::unique_ptr<SharingService> s);
void SetAds(std::unique_ptr<AdvertisingService> a);

// The address an opener may be given: http:// or https:// followed by a
// host, with no spaces or control characters. Anything else is refused.
[[nodiscard]] bool IsWebAddress(std::string_view address) noexcept;

// The stand-ins, for back ends that wrap them.
std::unique_ptr<Clipboard> MakeMemoryClipboard();
// Runs `program` (looked up on PATH) with the address as its one argument.
std::unique_ptr<AddressOpener> MakeDesktopOpener(std::string program = "xdg-open");
std::unique_ptr<SharingService> MakeClipboardSharing();
std::unique_ptr<AdvertisingService> MakeLocalAds();

}  // namespace services

}  // namespace vk
