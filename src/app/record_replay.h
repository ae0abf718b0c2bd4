// --record FILE and --replay FILE around a run: what the run starts from,
// the input tap, and what the run ends with (the written recording, or the
// verdict of the replay).
#pragma once

#include <memory>
#include <string>

#include "app/app.h"

namespace vk {
class Input;
class ScriptRunner;
struct InputRecording;
}  // namespace vk

namespace td {
class GameRecorder;
class GameReplayer;
}  // namespace td

namespace app {

class RecordReplay {
 public:
  RecordReplay();
  ~RecordReplay();
  RecordReplay(const RecordReplay&) = delete;
  RecordReplay& operator=(const RecordReplay&) = delete;

  // Reads the recording to replay and makes the run start as it did (seed,
  // scene, screen, frames); refuses a recording of other rules or content.
  // -1 to go on, else the exit code (with the message printed).
  int Prepare(Options& opt);
  [[nodiscard]] bool active() const noexcept { return recording_ || replaying_; }
  // Where the player's store opens: a replay plays on a private copy of the
  // recorded store, never on the player's own.
  [[nodiscard]] std::string StoreDir(const std::string& dataDir) const;
  // Once the store is open: the replay's store gets the recorded values, a
  // recording keeps the store's values as the run begins.
  void AfterStoreOpen();
  // Before the first scene loads: the input tap and the script's commands.
  void Attach(vk::Input& input, vk::ScriptRunner& script, std::uint64_t seed, bool headless);
  void AfterFirstScene(const Options& opt);
  // The run is over after `frames` frames, the scene still standing.
  // -1 when all is well, else the exit code (with the message printed).
  int Finish(long long frames);

 private:
  Options opt_;
  bool recording_ = false, replaying_ = false;
  std::unique_ptr<vk::InputRecording> file_;  // the replayed recording, or the header to record
  std::unique_ptr<td::GameRecorder> recorder_;
  std::unique_ptr<td::GameReplayer> replayer_;
  std::string storeDir_;  // the replay's private data folder
};

}  // namespace app
