/*
 * Wraps one run of the game so that its input is either recorded to a file or fed back from one
 * and checked. Prepare settles the mode and, for a replay, overwrites the run's options; StoreDir
 * and AfterStoreOpen then deal with the player's store, Attach taps the input, AfterFirstScene
 * notes what was loaded, and Finish writes the recording or gives the verdict. The steps share
 * file_ and opt_, so they must be called in that order. With neither option given, each step
 * leaves the run alone.
 */
#include "app/record_replay.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/input_recording.h"
#include "platform/player_store.h"
#include "platform/resources.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "replay/replay_session.h"
#include "replay/replay_versions.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Reads the assets folder currently set, so any --assets override must be applied before this is
// called.
std::string ThisContentVersion(const std::string& sceneFile) {
  return vk::ContentVersion(vk::Resources::assetsDir(), sceneFile);
}

// The replay's frame hook reaches the replayer through this while it lives.
td::GameReplayer* liveReplayer = nullptr;

}  // namespace

// Defined here because the header only forward-declares the types its unique_ptr members own, and
// those must be complete to be destroyed.
RecordReplay::RecordReplay() = default;

RecordReplay::~RecordReplay() {
  // The end-of-frame hook stays registered after this object is gone, so the pointer is cleared
  // before replayer_ is destroyed.
  if (liveReplayer == replayer_.get()) liveReplayer = nullptr;
  // Set only once Prepare has made a temporary folder, so the player's own data folder is never
  // removed here. The error_code overload keeps a failed removal from throwing out of the
  // destructor.
  if (!storeDir_.empty()) {
    std::error_code ec;
    fs::remove_all(storeDir_, ec);
  }
}

int RecordReplay::Prepare(Options& opt) {
  recording_ = !opt.record.empty();
  replaying_ = !opt.replay.empty();
  if (recording_ && replaying_) {
    std::fprintf(stderr, "velkin-td: --record and --replay cannot be used together\n");
    return 2;
  }
  if (!opt.assetsDir.empty()) vk::Resources::SetAssetsDir(opt.assetsDir);
  if (recording_) {
    // Found out now rather than after the game: the recording's folder
    // must take a file.
    const std::string probe = opt.record + ".part";
    // The temporary stream is closed by the end of the condition, before the probe is removed. The
    // ".part" suffix keeps the test from truncating an existing recording.
    if (!std::ofstream(probe)) {
      std::fprintf(stderr, "velkin-td: cannot write the recording %s\n", opt.record.c_str());
      return 2;
    }
    std::error_code ec;
    fs::remove(probe, ec);
    file_ = std::make_unique<vk::InputRecording>();
    opt_ = opt;
    return -1;
  }
  if (!replaying_) return -1;
  if (!opt.script.empty() || !opt.autoplay.empty()) {
    std::fprintf(stderr, "velkin-td: --replay plays the recording's own input and script commands; leave %s out\n",
                 opt.script.empty() ? "--autoplay" : "--script");
    return 2;
  }
  file_ = std::make_unique<vk::InputRecording>();
  std::string error;
  if (!file_->Load(opt.replay, &error)) {
    std::fprintf(stderr, "velkin-td: %s\n", error.c_str());
    return 2;
  }
  // Checked ahead of the versions, so a missing scene file gets its own message instead of showing
  // up as a content mismatch. An empty sceneFile means the scene is found by name.
  if (!file_->sceneFile.empty() && !fs::is_regular_file(file_->sceneFile)) {
    std::fprintf(stderr, "velkin-td: %s was recorded on the scene file %s, which is not there\n", opt.replay.c_str(),
                 file_->sceneFile.c_str());
    return 2;
  }
  const std::string rules = td::RulesVersion();
  const std::string content = ThisContentVersion(file_->sceneFile);
  if (file_->rules != rules || file_->content != content) {
    std::fprintf(stderr,
                 "velkin-td: %s was recorded with rules version %s and content version %s; this build has rules "
                 "version %s and content version %s, so the game would not be the same. Record it again with "
                 "--record (the committed recordings: %s)\n",
                 opt.replay.c_str(), file_->rules.c_str(), file_->content.c_str(), rules.c_str(), content.c_str(),
                 td::kRerecordCommand);
    return 2;
  }
  // The run starts as the recorded one did, on the virtual clock, for as
  // many frames (or fewer, when --frames asks).
  opt.seed = static_cast<long long>(file_->seed & 0x7fffffffffffffffULL);
  // A recorded scene file takes precedence, and the scene name is then left empty.
  opt.scene = file_->sceneFile.empty() ? file_->scene : "";
  opt.sceneFile = file_->sceneFile;
  // For a recording of 600 frames, --frames 200 plays 200, while --frames 900 or a negative value
  // plays 600.
  opt.frames = opt.frames >= 0 && opt.frames < file_->frames ? opt.frames : file_->frames;
  if (!file_->screens.empty()) {
    opt.width = file_->screens.front().width;
    opt.height = file_->screens.front().height;
  }
  opt.fullscreen = false;
  std::string tmpl = (fs::temp_directory_path() / "velkin-replay-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the string's writable buffer, and tmpl then
  // holds the real folder name.
  if (!mkdtemp(tmpl.data())) {
    std::fprintf(stderr, "velkin-td: cannot make a folder for the replay's store in %s\n",
                 fs::temp_directory_path().c_str());
    return 1;
  }
  storeDir_ = tmpl;
  // Copied after the edits above, so Attach and Finish see the recorded scene rather than the one
  // asked for.
  opt_ = opt;
  return -1;
}

std::string RecordReplay::StoreDir(const std::string& dataDir) const {
  return storeDir_.empty() ? dataDir : storeDir_;
}

void RecordReplay::AfterStoreOpen() {
  if (replaying_) {
    for (const vk::InputRecording::StoredValue& v : file_->store) {
      if (v.isInt) vk::Store().SetInt(v.key, v.i);
      else vk::Store().SetString(v.key, v.s);
    }
    vk::Store().Flush();
  } else if (recording_) {
    // The callback's key and text are views, so they are copied into strings that outlast the walk
    // over the store.
    vk::Store().ForEach([this](std::string_view key, bool isInt, int i, std::string_view s) {
      file_->store.push_back({std::string(key), isInt, i, std::string(s)});
    });
  }
}

void RecordReplay::Attach(vk::Input& input, vk::ScriptRunner& script, std::uint64_t seed, bool headless) {
  if (recording_) {
    file_->rules = td::RulesVersion();
    file_->content = ThisContentVersion(opt_.sceneFile);
    file_->program = "velkin-td, rules version " + file_->rules;
    file_->seed = seed;
    recorder_ = std::make_unique<td::GameRecorder>(*file_);
    input.SetTap(recorder_.get());
    td::GameRecorder* rec = recorder_.get();
    // The listener holds a plain pointer to the recorder, so this object must outlive any script
    // command that can still run.
    script.SetRunListener([rec](long frame, const std::string& line) { rec->OnCommand(frame, line); });
  } else if (replaying_) {
    replayer_ = std::make_unique<td::GameReplayer>(*file_, headless);
    // A headless screen takes the recorded size before the first scene
    // lays its interface out.
    if (headless && !file_->screens.empty())
      vk::Screen::SetSize(file_->screens.front().width, file_->screens.front().height);
    input.SetTap(replayer_.get());
    // The script's commands run again on their frames; the input they
    // would push is dropped for the recorded input.
    std::string lines;
    for (const vk::InputRecording::FrameCommand& c : file_->commands) lines += c.line + "\n";
    script.Parse(lines, opt_.replay + " (commands)");
    liveReplayer = replayer_.get();
    // The static initialiser registers the hook once per process, however many replays are
    // attached. The lambda captures nothing and goes through liveReplayer, so it serves a later
    // replayer too and does nothing when there is none.
    static const bool hooked = (vk::Engine::AddHook(vk::EnginePhase::EndOfFrame, [] {
                                  if (liveReplayer) liveReplayer->EndOfFrame();
                                }),
                                true);
    (void)hooked;
  }
}

void RecordReplay::AfterFirstScene(const Options& opt) {
  if (!recording_ || !recorder_) return;
  // The scene's name goes into the recording when it is written.
  // A scene file is kept by its full path, so the replay finds it from any folder.
  std::error_code ec;
  opt_.sceneFile = opt.sceneFile.empty() ? "" : fs::absolute(opt.sceneFile, ec).string();
  // Takes the name of the scene that actually loaded, which the options need not have named; it
  // stays empty when no scene is active.
  opt_.scene = vk::SceneManager::active() ? vk::SceneManager::active()->name() : "";
}

int RecordReplay::Finish(long long frames) {
  if (recording_ && recorder_) {
    vk::InputRecording& rec = recorder_->recording();
    rec.scene = opt_.scene;
    rec.sceneFile = opt_.sceneFile;
    std::string error;
    if (!recorder_->Finish(opt_.record, static_cast<long>(frames), &error)) {
      std::fprintf(stderr, "velkin-td: %s\n", error.c_str());
      return 1;
    }
    // Three checkpoints and forty events give {"checkpoints":3,"events":40}.
    vk::run_report::SetRaw("recorded", "{\"checkpoints\":" + std::to_string(rec.checkpoints.size()) +
                                           ",\"events\":" + std::to_string(rec.events.size()) + "}");
  }
  if (replaying_ && replayer_) {
    // The replayer is finished before its report and verdict are read, and the report is set even
    // when the replay diverged.
    replayer_->Finish(static_cast<long>(frames));
    vk::run_report::SetRaw("replay", replayer_->ReportJson());
    liveReplayer = nullptr;
    if (replayer_->diverged()) {
      std::fprintf(stderr,
                   "velkin-td: the replay of %s %s. The game's rules or content changed since it was recorded: "
                   "record it again with --record (the committed recordings: %s), and raise kRulesVersion "
                   "(src/replay/replay_versions.h) when the rules changed\n",
                   opt_.replay.c_str(), replayer_->divergence().c_str(), td::kRerecordCommand);
      return 1;
    }
  }
  return -1;
}

}  // namespace app
