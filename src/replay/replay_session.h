// Recording a game and playing one back.
//
// `GameRecorder` watches the game's input (an input tap): every event a
// frame applies goes into the recording with its frame number, the script
// commands that ran go in as script lines, and at every wave's end
// (`onWaveClearedE`) and at the end of the run the state of the game goes
// in as named fields. `GameReplayer` is the other side: it drops whatever
// the window or a script pushes, puts the recorded events in their place
// frame by frame, and compares the state at every wave's end with the
// recording; at the first difference it stops the run and says which wave
// and which field parted.
#pragma once

#include <string>

#include "platform/input.h"
#include "platform/input_recording.h"
#include "replay/game_state_fields.h"

namespace td {

class GameRecorder final : public vk::InputTap {
 public:
  // Starts writing down into `recording` (its header already filled in).
  explicit GameRecorder(vk::InputRecording recording);
  ~GameRecorder() override;
  GameRecorder(const GameRecorder&) = delete;
  GameRecorder& operator=(const GameRecorder&) = delete;

  void OnFrameEvents(std::vector<vk::InputEvent>& events) override;
  // A script command as it runs.
  void OnCommand(long frame, const std::string& line);
  // The run is over after `frames` frames: the end's state goes in and the
  // file is written. False with the reason when it cannot be.
  bool Finish(const std::string& path, long frames, std::string* error);

  [[nodiscard]] vk::InputRecording& recording() noexcept { return rec_; }

 private:
  void OnWaveCleared(int waveID);
  void NoteScreen();

  vk::InputRecording rec_;
};

class GameReplayer final : public vk::InputTap {
 public:
  // Plays `recording` back. With `applyScreen`, the recorded screen size
  // is imposed frame by frame (a headless run; a window keeps its own).
  GameReplayer(const vk::InputRecording& recording, bool applyScreen);
  ~GameReplayer() override;
  GameReplayer(const GameReplayer&) = delete;
  GameReplayer& operator=(const GameReplayer&) = delete;

  void OnFrameEvents(std::vector<vk::InputEvent>& events) override;
  // Called at the end of every frame: a wave the recording cleared by now
  // that the replay has not is a divergence too.
  void EndOfFrame();
  // The run is over after `frames` frames: when it ran as long as the
  // recording, the end's state is compared as well.
  void Finish(long frames);

  [[nodiscard]] bool diverged() const noexcept { return !divergence_.empty(); }
  // What parted, in a sentence that says how to re-record; "" while none.
  [[nodiscard]] const std::string& divergence() const noexcept { return divergence_; }
  // {"checkpoints": 11, "matched": 11, "diverged": false, ...} for the closing line.
  [[nodiscard]] std::string ReportJson() const;

 private:
  void OnWaveCleared(int waveID);
  // Compares the state now with checkpoint `i`; true when it matches,
  // else records the divergence and asks the run to stop.
  bool Compare(std::size_t i, const std::string& what);

  const vk::InputRecording& rec_;
  bool applyScreen_;
  std::size_t nextEvent_ = 0;
  std::size_t nextScreen_ = 0;
  std::size_t nextCheckpoint_ = 0;  // the next wave's end to meet
  std::size_t matched_ = 0;
  std::string divergence_;
  std::string divergedAt_;  // the checkpoint's label
  std::string firstField_;
};

}  // namespace td
