// The advertising stand-in: panels the game draws itself in place of an
// advertising service. A rewarded advertisement is a full-screen panel with
// a countdown; it reports success only when the countdown ran out, and a
// failure when the player closed it first. The interstitial is a
// full-screen panel that closes itself after a few seconds (or at once with
// its close button); the banner is a strip at the bottom of the screen.
// The banner and the interstitial stay away while "Velkin_AdsOff" is 1.
#include "platform/services.h"

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/builder.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <fmt/format.h>

#include <cmath>

namespace vk::services {

namespace {

// Seconds a rewarded advertisement runs before it pays.
constexpr float kRewardedSeconds = 5.0f;
// Seconds an interstitial stays before it closes itself.
constexpr float kInterstitialSeconds = 3.0f;
// Canvas orders: advertisements cover every panel of the game.
constexpr int kFullScreenOrder = 1000;
constexpr int kBannerOrder = 900;

// Counts a full-screen advertisement down in real time (it runs on while
// the game is paused behind it) and ends it.
class AdCountdown : public Component {
  VK_COMPONENT(AdCountdown)

 public:
  float remaining = 0.0f;
  float length = 1.0f;
  Handle<ui::Text> countdownText;
  Handle<ui::Image> progressFill;
  std::string format;  // "{}" becomes the whole seconds left
  std::function<void(bool)> done;

  void Update() override {
    remaining -= Time::unscaledDeltaTime();
    if (remaining <= 0.0f) {
      Finish(true);
      return;
    }
    Show();
  }

  // Escape closes the advertisement as its close button does; the screens
  // beneath it do not see that press.
  void LateUpdate() override {
    Input* in = Input::instance;
    if (finished_ || !in || !in->GetKeyDown(Key::Escape) || in->KeyDownTaken(Key::Escape)) return;
    in->TakeKeyDown(Key::Escape);
    Finish(false);
  }

  void Show() {
    if (ui::Text* t = countdownText.get()) t->SetText(fmt::format(fmt::runtime(format), int(std::ceil(remaining))));
    if (ui::Image* f = progressFill.get()) f->SetFillAmount(1.0f - remaining / length);
  }

  // Ends the advertisement once: the panel goes, then the caller hears how.
  void Finish(bool completed) {
    if (finished_) return;
    finished_ = true;
    auto cb = std::move(done);
    Destroy(gameObject());
    if (cb) cb(completed);
  }

 private:
  bool finished_ = false;
};

const glm::vec4 kWhite{1, 1, 1, 1};

// The full-screen panel both kinds share: a dark backdrop that takes every
// pointer, a box with the title and the text, a countdown, and a close button.
AdCountdown* MakeFullScreen(const char* name, const std::string& body, const std::string& countdownFormat,
                            float seconds, const char* closeLabel) {
  GameObject* canvas = ui::MakeCanvas(name, {1280, 720}, kFullScreenOrder);
  ui::MakeImage("Backdrop", canvas, ui::Place::Fill(), ui::Hex("#000000E6"));
  ui::Image* box = ui::MakeImage("Box", canvas, ui::Place::At({0.5f, 0.5f}, {0, 0}, {680, 380}), ui::Hex("#1B2A36"));
  GameObject* b = box->gameObject();
  ui::MakeImage("Accent", b, ui::Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 6}}, ui::Hex("#56B4E9"));
  ui::MakeText("Title", b, ui::Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-48, 48}}, "Advertisement", 36, kWhite,
               ui::TextAnchor::MiddleCenter);
  ui::MakeText("Body", b, ui::Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, -84}, {-80, 84}}, body, 20, ui::Hex("#D8E2EA"),
               ui::TextAnchor::UpperCenter);
  ui::Text* count = ui::MakeText("Countdown", b, ui::Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 86}, {-48, 64}}, "", 30,
                                 ui::Hex("#56B4E9"), ui::TextAnchor::MiddleCenter);
  ui::MakeImage("ProgressBack", b, ui::Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 48}, {-96, 14}}, ui::Hex("#000000"));
  ui::Image* fill =
      ui::MakeImage("ProgressFill", b, ui::Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 48}, {-96, 14}}, ui::Hex("#56B4E9"));
  fill->type = ui::Image::Type::Filled;
  fill->fillMethod = ui::FillMethod::Horizontal;
  fill->raycastTarget = false;
  fill->SetFillAmount(0.0f);
  ui::Button* close = ui::MakeButton("Close", canvas, ui::Place::At({1, 1}, {-24, -24}, {220, 52}), closeLabel);
  close->GetComponent<ui::Image>()->color = ui::Hex("#3A4A57");

  auto* cd = canvas->AddComponent<AdCountdown>();
  cd->remaining = cd->length = seconds;
  cd->countdownText = count;
  cd->progressFill = fill;
  cd->format = countdownFormat;
  cd->Show();
  Handle<AdCountdown> h(cd);
  close->AddOnClick([h] {
    if (AdCountdown* c = h.get()) c->Finish(false);
  });
  return cd;
}

class LocalAds final : public AdvertisingService {
 public:
  [[nodiscard]] bool adsRemoved() const override { return Store().GetInt("Velkin_AdsOff", 0) != 0; }

  void ShowBanner() override {
    if (adsRemoved() || banner_.get()) return;
    GameObject* canvas = ui::MakeCanvas("AdBanner", {1280, 720}, kBannerOrder);
    ui::Image* strip = ui::MakeImage("Strip", canvas, ui::Place::At({0.5f, 0}, {0, 6}, {468, 40}),
                                     ui::Hex("#000000A6"));
    strip->raycastTarget = false;
    ui::MakeText("Text", strip->gameObject(), ui::Place::Fill(4), "Advertisement (the options turn them off)", 15,
                 ui::Hex("#D8E2EA"), ui::TextAnchor::MiddleCenter);
    banner_ = canvas;
  }

  void HideBanner() override {
    if (GameObject* b = banner_.get()) Destroy(b);
    banner_.Reset();
  }

  [[nodiscard]] bool bannerShown() const override {
    GameObject* b = banner_.get();
    return b && !b->destroyPending();
  }

  [[nodiscard]] bool IsInterstitialReady() const override { return !adsRemoved() && !showing(); }

  void ShowInterstitial() override {
    if (!IsInterstitialReady()) return;
    AdCountdown* cd = MakeFullScreen("AdInterstitial", "The game's sponsor would be shown here.", "Closes in {} s",
                                     kInterstitialSeconds, "Close");
    current_ = cd;
    Log("Interstitial advertisement shown");
  }

  [[nodiscard]] bool IsRewardedAdReady() const override { return !showing(); }

  void ShowRewardedAd(std::function<void(bool)> done) override {
    if (!IsRewardedAdReady()) return;
    AdCountdown* cd = MakeFullScreen(
        "AdRewarded", "A short advertisement plays here. Watch it to the end to collect your reward.",
        "Reward in {} s", kRewardedSeconds, "Close (no reward)");
    cd->done = [done = std::move(done)](bool completed) {
      if (completed) Log("Rewarded advertisement watched to the end");
      else Log("Rewarded advertisement closed early");
      if (done) done(completed);
    };
    current_ = cd;
  }

  [[nodiscard]] bool showing() const override {
    AdCountdown* c = current_.get();
    return c && !c->gameObject()->destroyPending();
  }

 private:
  Handle<GameObject> banner_;
  Handle<AdCountdown> current_;
};

}  // namespace

std::unique_ptr<AdvertisingService> MakeLocalAds() { return std::make_unique<LocalAds>(); }

}  // namespace vk::services
