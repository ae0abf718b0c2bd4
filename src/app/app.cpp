#include "app/app.h"

#include <charconv>

#include "platform/audio_recorder.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/script.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/random.h"
#include "platform/render_quality.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/time.h"

#include "app/demo_scene.h"
#include "app/record_replay.h"
#include "autoplay/autoplay.h"
#include "progress/map_table.h"
#include "replay/report_page.h"
#include "progress/score_table.h"
#include "ui/player_settings.h"
#include "platform/ui/demo_ui.h"

#if VELKIN_HAVE_GL
#include "platform/gl/gl_backend.h"
#endif

#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace app {

namespace {

// Every run with a frame count, and every headless run, uses this clock: the
// same seed and inputs give the same game, frame for frame.
constexpr double kVirtualFrame = 1.0 / 60.0;

bool PrepareDataDir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "velkin-td: cannot use the data folder %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  vk::log::SetFile(dir + "/velkin-td.log");
  return true;
}

// The player's store and the game services beside it: written behind the
// game once a second, at once on a scene change, and at the end of the run.
// Every level loaded is a new game for the leaderboards.
void OpenStore(const std::string& dataDir) {
  vk::Store().Open(dataDir);
  vk::Services().Open(dataDir);
  vk::Engine::AddHook(vk::EnginePhase::EndOfFrame, [] {
    vk::Store().Tick(vk::Time::realtimeD());
    vk::Services().Tick(vk::Time::realtimeD());
  });
  vk::SceneManager::AddSceneChangeListener([](const vk::Scene&) {
    vk::Store().Flush();
    vk::Services().BeginGame();
  });
}

bool LoadFirstScene(const Options& opt) {
  if (!opt.sceneFile.empty()) {
    const std::string name = vk::Resources::AddSceneFile(opt.sceneFile);
    if (!vk::SceneManager::LoadNow(name)) {
      std::fprintf(stderr, "velkin-td: cannot load the scene file %s\n", opt.sceneFile.c_str());
      return false;
    }
    return true;
  }
  if (!opt.scene.empty()) {
    std::string name = opt.scene;
    // A number picks a scene of the build list by its index.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
      const auto& list = vk::SceneManager::buildList();
      std::size_t i = 0;
      const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), i);
      if (ec == std::errc() && end == name.data() + name.size() && i < list.size()) name = list[i];
    } else if (const td::MapEntry* map = td::FindMapByCaption(name)) {
      // A map's caption, as the map menu shows it, picks its scene.
      name = map->scene;
    }
    if (!vk::SceneManager::LoadNow(name)) {
      std::fprintf(stderr, "velkin-td: no scene '%s'\n", opt.scene.c_str());
      return false;
    }
    return true;
  }
  const auto& list = vk::SceneManager::buildList();
  // A window opens on the first scene of the build list, the splash screen.
  // A headless run has nobody to click through the menus: it plays the
  // first map of the build list.
  if (opt.headless)
    for (const std::string& name : list)
      if (td::FindMapByScene(name)) return vk::SceneManager::LoadNow(name);
  if (!list.empty()) return vk::SceneManager::LoadNow(list.front());
  vk::SceneManager::CreateEmpty("Empty");
  return true;
}

// A whole number from lo to hi, written in plain digits; anything else
// (a word, a fraction, a number past the range) is refused in plain words
// rather than cut to fit.
CLI::Validator WholeNumber(long long lo, long long hi) {
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        long long v = 0;
        const char* end = text.data() + text.size();
        const auto [at, ec] = std::from_chars(text.data(), end, v);
        if (ec == std::errc() && at == end && v >= lo && v <= hi) return "";
        return "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got \"" +
               text + "\"";
      },
      "INT " + std::to_string(lo) + ".." + std::to_string(hi));
}

constexpr long long kLongLongMax = 9223372036854775807LL;

}  // namespace

void AddFlags(CLI::App& cli, Options& opt) {
  cli.add_flag("--headless", opt.headless, "no window, no sound; without --frames the run ends when the game is over");
  cli.add_option("--frames", opt.frames, "stop after N frames; the run uses the virtual clock (1/60 s a frame)")
      ->check(WholeNumber(0, kLongLongMax));
  cli.add_option("--seed", opt.seed, "the game's random seed (default: from the clock)")
      ->check(WholeNumber(0, kLongLongMax));
  cli.add_option("--data-dir", opt.dataDir, "the player's data folder (store, log, screenshots)");
  cli.add_option("--scene", opt.scene, "a scene of the build list by name, index or map caption");
  cli.add_option("--width", opt.width, "window width in pixels (default 1280)")->check(WholeNumber(64, 16384));
  cli.add_option("--height", opt.height, "window height in pixels (default 720)")->check(WholeNumber(64, 16384));
  cli.add_flag("--fullscreen", opt.fullscreen, "fill the screen");
  cli.add_option("--fps", opt.fps, "frame cap (default 60; 0 runs uncapped)")->check(WholeNumber(0, 1000));
  cli.add_option("--screenshot", opt.screenshot, "write the last frame as PNG to this file");
  cli.add_flag("--stats", opt.stats, "print frame time, draw calls and triangles every second");
  cli.add_option("--units", opt.units, "moving units in the demo scene (default 24)")->check(WholeNumber(0, 100000));
  cli.add_option("--scene-file", opt.sceneFile, "a scene file from anywhere; resource paths still resolve under the assets")
      ->check(CLI::ExistingFile);
  cli.add_option("--assets", opt.assetsDir, "the content folder (default: beside the executable, then the source tree)")
      ->check(CLI::ExistingDirectory);
  cli.add_flag("--check-content", opt.checkContent, "load every asset and scene, report every problem, exit 1 if any");
  cli.add_flag("--scores", opt.scores, "print the scores, leaderboards and achievements kept on this machine");
  cli.add_option("--script", opt.script, "timed commands against the game's operations (see src/platform/script.h)")
      ->check(CLI::ExistingFile);
  cli.add_option("--shadows", opt.shadows, "sun shadows and soft light: off, low or high (default: the stored setting)")
      ->check(CLI::IsMember({"off", "low", "high"}));
  cli.add_option("--record", opt.record, "write the game down as it is played: seed, versions, every input with its frame, the state at every wave's end");
  cli.add_option("--replay", opt.replay, "play a recorded game back on the virtual clock and stop at the first wave whose state differs")
      ->check(CLI::ExistingFile);
  cli.add_option("--report", opt.report, "write the run's balance report page (charts per wave) to this HTML file");
  cli.add_option("--autoplay", opt.autoplay,
                 "the bot plays the map through the game's input: plain (the reference strategy, the default), "
                 "varied, or idle (watches only)")
      ->expected(0, 1)
      ->default_str("plain")
      ->check(CLI::IsMember({"plain", "varied", "idle"}));
}

int Run(const Options& given) {
  Options opt = given;
  // The report's first keys, in this order; the game adds its own after them.
  vk::run_report::SetInt("frames", 0);
  vk::run_report::SetInt("fixedSteps", 0);
  vk::run_report::SetNumber("simSeconds", 0);
  vk::run_report::SetString("scene", "");
  const std::string dataDir = opt.dataDir.empty() ? vk::DefaultDataDir() : opt.dataDir;
  if (!PrepareDataDir(dataDir)) return 1;
  RecordReplay recordReplay;
  if (const int code = recordReplay.Prepare(opt); code >= 0) return code;
  OpenStore(recordReplay.StoreDir(dataDir));
  recordReplay.AfterStoreOpen();
  // The player's options as they left them: volumes, interface size, touch
  // layout, shadows, and fullscreen unless --fullscreen asks for it anyway.
  const td::PlayerSettings settings = td::PlayerSettings::Load();
  settings.ApplyAll();
  // --shadows holds for this run only; the stored choice stays as it is.
  if (vk::ShadowQuality shadows{}; vk::ParseShadowQuality(opt.shadows, &shadows)) vk::SetShadowQuality(shadows);
  const std::uint64_t seed =
      opt.seed >= 0 ? std::uint64_t(opt.seed)
                    : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  vk::Random::Seed(seed);
  vk::run_report::SetInt("seed", (long long)(seed & 0x7fffffffffffffffULL));
  vk::Services().SetSeed(seed & 0x7fffffffffffffffULL);
  if (opt.scores) {
    std::printf("%s", td::ScoresTable().c_str());
    vk::Services().Close();
    vk::Store().Close();
    vk::log::Flush();
    return 0;
  }

  demo::RegisterDemoScenes(opt.units);
  vk::ui::RegisterDemoScene();
  if (!opt.assetsDir.empty()) vk::Resources::SetAssetsDir(opt.assetsDir);
  if (opt.checkContent) {
    const std::size_t problems = vk::Resources::CheckAll();
    vk::Engine::Shutdown();
    vk::log::Flush();
    std::fprintf(stderr, "velkin-td: content check of %s: %zu problem%s\n", vk::Resources::assetsDir().c_str(),
                 problems, problems == 1 ? "" : "s");
    return problems ? 1 : 0;
  }
  vk::Resources::InstallSceneLoader();
  vk::ScriptRunner script;
  if (!opt.script.empty() && !script.Load(opt.script)) {
    vk::log::Flush();
    std::fprintf(stderr, "velkin-td: the script %s has %zu problem%s\n", opt.script.c_str(), script.errors().size(),
                 script.errors().size() == 1 ? "" : "s");
    return 2;
  }
  // The autoplay bot looks at the screen and answers with input of its own.
  std::unique_ptr<td::autoplay::Bot> bot;
  if (td::autoplay::Strategy strategy{}; !opt.autoplay.empty() && td::autoplay::ParseStrategy(opt.autoplay, &strategy))
    bot = std::make_unique<td::autoplay::Bot>(strategy);
  // The game's input: sources push events, each frame starts by reading
  // them (after the script's commands and the bot's input due this frame).
  vk::Input input;
  vk::Input::instance = &input;
  recordReplay.Attach(input, script, seed, opt.headless);
  std::unique_ptr<td::RunReportPage> reportPage;
  if (!opt.report.empty()) reportPage = std::make_unique<td::RunReportPage>();
  vk::Engine::AddHook(vk::EnginePhase::BeginFrame, [&input, &script, &bot] {
    script.Update(input, static_cast<long>(vk::Time::frameCount()), vk::Time::realtimeD());
    if (bot) bot->Update(input, static_cast<long>(vk::Time::frameCount()));
    input.BeginFrame(static_cast<float>(vk::Time::unscaledDeltaTime()));
  });

  std::unique_ptr<vk::Backend> backend;
  vk::HeadlessBackend* clock = nullptr;
  vk::RecordingAudioOutput recorder;
  if (!opt.headless) {
#if VELKIN_HAVE_GL
    vk::gl::BackendOptions w;
    w.width = opt.width;
    w.height = opt.height;
    w.fullscreen = opt.fullscreen || settings.fullscreen;
    w.fps = opt.fps;
    w.screenshot = opt.screenshot;
    w.stats = opt.stats;
    w.dataDir = dataDir;
    std::string error;
    backend = vk::gl::CreateBackend(w, &error);
    if (!backend) {
      std::fprintf(stderr, "velkin-td: %s\n", error.c_str());
      return 1;
    }
#else
    std::fprintf(stderr, "velkin-td: this build has no windowed back end; run with --headless\n");
    return 1;
#endif
  } else {
    if (!opt.screenshot.empty()) std::fprintf(stderr, "velkin-td: --screenshot needs a window (or SDL_VIDEODRIVER=offscreen); ignored with --headless\n");
    // No window, no sound: what the game would play is written down.
    recorder.Install();
    auto headless = std::make_unique<vk::HeadlessBackend>();
    clock = headless.get();
    backend = std::move(headless);
  }

  if (!LoadFirstScene(opt)) return 1;
  recordReplay.AfterFirstScene(opt);

  const bool virtualClock = opt.headless || opt.frames >= 0 || recordReplay.active();
  long long frames = 0;
  double last = backend->Now();
  while (opt.frames < 0 || frames < opt.frames) {
    if (!backend->PollEvents()) break;
    double dt = kVirtualFrame;
    if (!virtualClock) {
      const double now = backend->Now();
      dt = now - last;
      last = now;
    }
    vk::Engine::RunFrame(dt);
    if (clock) clock->Advance(dt);
    backend->Draw(vk::Time::fixedStepAlpha());
    backend->Present();
    ++frames;
    if (vk::Engine::quitRequested() || script.failed()) break;
    // A headless run with nothing in play (and no script still to run)
    // ends after one frame.
    if (opt.headless && opt.frames < 0 && !vk::Engine::runHeld() && script.Done()) break;
  }

  int recordReplayCode = recordReplay.Finish(frames);
  if (std::string error; reportPage && !reportPage->Write(opt.report, &error)) {
    std::fprintf(stderr, "velkin-td: %s\n", error.c_str());
    recordReplayCode = 1;
  }
  backend->Finish();
  const std::string sceneName = vk::SceneManager::active() ? vk::SceneManager::active()->name() : "";
  vk::run_report::SetInt("frames", frames);
  vk::run_report::SetInt("fixedSteps", vk::Time::fixedStepCount());
  vk::run_report::SetNumber("simSeconds", std::round(vk::Time::timeD() * 1e6) / 1e6);
  vk::run_report::SetString("scene", sceneName);
  if (bot) bot->Report();
  vk::Engine::Shutdown();
  if (opt.headless) vk::run_report::SetRaw("sounds", recorder.CountsJson());
  vk::Input::instance = nullptr;
  vk::Services().Close();
  vk::Store().Close();
  vk::log::Flush();
  std::printf("%s\n", vk::run_report::ToJson().c_str());
  std::fflush(stdout);
  if (recordReplayCode >= 0) return recordReplayCode;
  return script.failed() ? 2 : 0;
}

}  // namespace app
