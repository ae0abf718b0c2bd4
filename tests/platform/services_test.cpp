// The services around the game as the local stand-ins provide them: links
// opened with the desktop's opener, sharing onto the clipboard, and the
// advertisement panels.
#include "platform/services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using vk::services::IsWebAddress;

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithAHostAndNoBlanksAreOpened) {
  struct Case {
    const char* address;
    bool ok;
  };
  const Case cases[] = {
      {"https://velkin-td.example/store", true},
      {"http://velkin-td.example", true},
      {"HTTPS://velkin-td.example/a?b=1&c=$(x)", true},  // one argument, never a shell
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"-https://x", false},
      {"https://velkin-td.example/a b", false},
      {"https://velkin-td.example/\nrm", false},
      {"ftp://velkin-td.example", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.ok) << c.address;
  // Ten characters of valid prefix plus 3000 letters make 3010, with a host and no blanks, so only
  // the length can cause the refusal.
  EXPECT_FALSE(IsWebAddress("https://x/" + std::string(3000, 'a')));
}

// A file that can't be opened reads as an empty string, which WaitForFile relies on when its wait
// runs out.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stand-in for the desktop's opener that writes the arguments it got,
// one a line, to a file beside it.
fs::path FakeOpener(const fs::path& dir) {
  const fs::path prog = dir / "fake-open";
  // The script fills a .tmp file and then renames it, so a test that polls for "args" never reads
  // a half-written list. The stream is a temporary that closes at the end of this statement, so
  // the script is complete before anything runs it.
  std::ofstream(prog) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (dir / "args").string()
                      << ".tmp\"\nmv \"" << (dir / "args").string() << ".tmp\" \"" << (dir / "args").string() << "\"\n";
  // The new file needs its execute bit before it can be started as a program.
  fs::permissions(prog, fs::perms::owner_all);
  return prog;
}

// Polls up to 500 times at 10 ms, about five seconds, because the opener runs as a separate
// process. On a timeout the result is empty and the caller's comparison fails.
std::string WaitForFile(const fs::path& p) {
  for (int i = 0; i < 500 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ReadAll(p);
}

TEST(AddressOpener, RunsTheOpenerWithTheAddressAsItsOnlyArgument) {
  vk::LogCapture log;
  const velkin_test::ScratchDir dir("velkin-open");
  auto opener = vk::services::MakeDesktopOpener(FakeOpener(dir.path()).string());
  // A shell would split this at the semicolon, expand ${IFS} and create the "pwned" file. Passed
  // straight to the program, it stays one plain string.
  const std::string address = "https://velkin-td.example/rate?x=1;touch${IFS}" + (dir.path() / "pwned").string() + "&y=`id`";
  EXPECT_TRUE(opener->Open(address));
  // The fake writes one line per argument, so a single line equal to the address shows that there
  // was exactly one argument and that it arrived unchanged.
  EXPECT_EQ(WaitForFile(dir.path() / "args"), address + "\n");
  EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
  EXPECT_TRUE(log.Has("Opening " + address));
}

TEST(AddressOpener, RefusesWhatIsNoWebAddressAndLogsTheAddressWhenThereIsNoOpener) {
  const velkin_test::ScratchDir dir("velkin-open");
  {
    vk::LogCapture log;
    auto opener = vk::services::MakeDesktopOpener(FakeOpener(dir.path()).string());
    EXPECT_FALSE(opener->Open("file:///etc/passwd"));
    EXPECT_TRUE(log.Has("Not opening \"file:///etc/passwd\": only http and https addresses are opened"));
    // A wrongly started opener would need a moment to write its file, so checking at once could
    // pass by luck.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(dir.path() / "args")) << "the opener never ran";
  }
  {
    vk::LogCapture log;
    auto opener = vk::services::MakeDesktopOpener((dir.path() / "no-such-opener").string());
    EXPECT_FALSE(opener->Open("https://velkin-td.example/games"));
    // Both fragments must sit in the same log entry, so the message itself hands the player the
    // address that could not be opened.
    bool named = false;
    for (const auto& e : log.Entries())
      named = named || (e.text.find("No program to open addresses with") != std::string::npos &&
                        e.text.find("https://velkin-td.example/games") != std::string::npos);
    EXPECT_TRUE(named);
  }
}

// The second argument is a title that appears in the log line only; the clipboard gets the first
// argument alone.
TEST(Sharing, PutsTheTextOnTheClipboard) {
  vk::LogCapture log;
  vk::services::sharing().Share("Clear more waves than me", "Play This Game");
  EXPECT_EQ(vk::services::clipboard().GetText(), "Clear more waves than me");
  EXPECT_TRUE(log.Has("Shared \"Play This Game\": the text is on the clipboard"));
}

// ---------------------------------------------------------------- advertisements

class AdsTest : public ::testing::Test {
 protected:
  // The fixture's own input becomes the global one, so events pushed by a test reach the engine's
  // frame. The tests call ads() right after SetAds(nullptr), so null has to leave a usable service
  // behind.
  void SetUp() override {
    vk::log::SetEcho(false);
    vk::Input::instance = &input_;
    vk::SceneManager::CreateEmpty("Level");
    vk::GameObject::Create("EventSystem")->AddComponent<vk::ui::EventSystem>();
    vk::services::SetAds(nullptr);
  }
  // The engine shuts down while input_ is still installed, and the global pointer is cleared
  // before the fixture that owns input_ is destroyed.
  void TearDown() override {
    vk::Engine::Shutdown();
    vk::Input::instance = nullptr;
    vk::services::SetAds(nullptr);
  }
  // Input and engine advance together at 60 frames a second, so Frames(60) is one second of ad
  // time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      input_.BeginFrame(1.0f / 60);
      vk::Engine::RunFrame(1.0 / 60);
    }
  }
  // Corners 0 and 2 lie diagonally opposite, so their midpoint is the control's centre. Layouts
  // are updated first so that the corners are current. Press and release get a frame each. A
  // missing object ends only this helper, and the calling test carries on.
  void ClickOn(const char* path) {
    vk::ui::UpdateAllLayouts();
    vk::GameObject* go = vk::FindGameObject(path);
    ASSERT_NE(go, nullptr) << path;
    glm::vec2 c[4];
    go->GetComponent<vk::ui::RectTransform>()->GetWorldCorners(c);
    const glm::vec2 at = (c[0] + c[2]) * 0.5f;
    input_.Push(vk::InputEvent::MouseMoveTo(at));
    input_.Push(vk::InputEvent::MousePress(0, at));
    Frames(1);
    input_.Push(vk::InputEvent::MouseRelease(0, at));
    Frames(1);
  }

  vk::Input input_;
};

TEST_F(AdsTest, ARewardedAdPaysOnlyWhenItRunsToTheEnd) {
  vk::AdvertisingService& ads = vk::services::ads();
  int watched = 0, closed = 0;
  auto done = [&](bool completed) { ++(completed ? watched : closed); };

  ASSERT_TRUE(ads.IsRewardedAdReady());
  ads.ShowRewardedAd(done);
  EXPECT_TRUE(ads.showing());
  EXPECT_FALSE(ads.IsRewardedAdReady()) << "one at a time";
  // 240 frames are 4 s, and the 62 that follow bring the total to 302, about 5.03 s. The countdown
  // must therefore end between those two points.
  Frames(4 * 60);
  EXPECT_EQ(watched + closed, 0) << "still counting down after 4 s";
  Frames(60 + 2);
  EXPECT_EQ(watched, 1);
  EXPECT_EQ(closed, 0);
  EXPECT_FALSE(ads.showing());
  EXPECT_EQ(vk::FindGameObject("AdRewarded"), nullptr);

  // Closed by the player after two seconds: no reward, and it stays closed.
  ads.ShowRewardedAd(done);
  Frames(2 * 60);
  ClickOn("Close");
  EXPECT_EQ(closed, 1);
  // Running past the full length shows that a closed ad doesn't report a second time.
  Frames(5 * 60);
  EXPECT_EQ(watched, 1);
  EXPECT_EQ(closed, 1);

  // Escape closes it as the close button does, and the press is the ad's:
  // the screens beneath see it taken.
  ads.ShowRewardedAd(done);
  Frames(60);
  input_.Push(vk::InputEvent::KeyPress(vk::Key::Escape));
  Frames(1);
  EXPECT_EQ(closed, 2);
  EXPECT_TRUE(input_.KeyDownTaken(vk::Key::Escape));
  Frames(5 * 60);
  EXPECT_EQ(watched, 1);
  EXPECT_FALSE(ads.showing());
}

// The same service object is used before and after the setting changes, so the setting must be
// read at each call rather than once at the start.
TEST_F(AdsTest, TheAdsOffSettingTurnsTheBannerAndTheInterstitialOff) {
  vk::AdvertisingService& ads = vk::services::ads();
  vk::Store().SetInt("Velkin_AdsOff", 1);
  ads.ShowBanner();
  EXPECT_FALSE(ads.bannerShown());
  EXPECT_FALSE(ads.IsInterstitialReady());
  // Showing an interstitial that isn't ready does nothing.
  ads.ShowInterstitial();
  EXPECT_FALSE(ads.showing());
  EXPECT_TRUE(ads.IsRewardedAdReady()) << "a player may still choose to watch one for gems";

  vk::Store().SetInt("Velkin_AdsOff", 0);
  ads.ShowBanner();
  EXPECT_TRUE(ads.bannerShown());
  ASSERT_TRUE(ads.IsInterstitialReady());
  ads.ShowInterstitial();
  EXPECT_TRUE(ads.showing());
  // 182 frames, just over three seconds, pass without any click.
  Frames(3 * 60 + 2);
  EXPECT_FALSE(ads.showing()) << "an interstitial closes itself";
}

}  // namespace
