/*
 * Writes a game's input and state into a recording, and plays such a recording back while checking
 * that the game goes the same way. Both classes hook in through OnFrameEvents and the wave cleared
 * event. The replayer keeps three cursors, for screens, events and checkpoints, that only move
 * forward. A divergence stops all later comparing, so the report names the first one.
 */
#include "replay/replay_session.h"

#include <fmt/format.h>

#include "core/velkin.h"
#include "platform/engine.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "replay/replay_versions.h"

namespace td {
namespace replay_session_detail {

long Frame() { return static_cast<long>(vk::Time::frameCount()); }

// Wave IDs count from zero and labels from one: ID 0 gives "wave 1". The replayer matches
// checkpoints by this text.
std::string WaveLabel(int waveID) { return "wave " + std::to_string(waveID + 1); }

}  // namespace replay_session_detail

using namespace replay_session_detail;

// ============================================================ recording

GameRecorder::GameRecorder(vk::InputRecording recording) : rec_(std::move(recording)) {
  // The event holds this object's address, so the destructor must unsubscribe the same handler.
  Velkin::onWaveClearedE.Subscribe(Velkin::WaveClearedHandler::Of<&GameRecorder::OnWaveCleared>(this));
}

GameRecorder::~GameRecorder() {
  Velkin::onWaveClearedE.Unsubscribe(Velkin::WaveClearedHandler::Of<&GameRecorder::OnWaveCleared>(this));
}

// The screen's size matters to every point the player touches: it goes in
// at the first frame and again whenever the window changes it.
void GameRecorder::NoteScreen() {
  const int w = vk::Screen::width(), h = vk::Screen::height();
  // Only the last entry is compared, so going from 800 to 1024 and back to 800 wide leaves three
  // entries.
  if (!rec_.screens.empty() && rec_.screens.back().width == w && rec_.screens.back().height == h) return;
  rec_.screens.push_back({Frame(), w, h});
}

void GameRecorder::OnFrameEvents(std::vector<vk::InputEvent>& events) {
  NoteScreen();
  const long frame = Frame();
  for (const vk::InputEvent& e : events) rec_.events.push_back({frame, e});
}

void GameRecorder::OnCommand(long frame, const std::string& line) { rec_.commands.push_back({frame, line}); }

void GameRecorder::OnWaveCleared(int waveID) {
  rec_.checkpoints.push_back({WaveLabel(waveID), Frame(), CaptureStateFields()});
}

bool GameRecorder::Finish(const std::string& path, long frames, std::string* error) {
  rec_.frames = frames;
  // The label "end" sets this checkpoint apart from the waves; the replayer tests for that exact
  // text.
  rec_.checkpoints.push_back({"end", Frame(), CaptureStateFields()});
  return rec_.Save(path, error);
}

// ============================================================ replaying

GameReplayer::GameReplayer(const vk::InputRecording& recording, bool applyScreen)
    : rec_(recording), applyScreen_(applyScreen) {
  Velkin::onWaveClearedE.Subscribe(Velkin::WaveClearedHandler::Of<&GameReplayer::OnWaveCleared>(this));
}

GameReplayer::~GameReplayer() {
  Velkin::onWaveClearedE.Unsubscribe(Velkin::WaveClearedHandler::Of<&GameReplayer::OnWaveCleared>(this));
}

// What the window or a script pushed this frame is dropped: the recorded
// player is the only one playing.
void GameReplayer::OnFrameEvents(std::vector<vk::InputEvent>& events) {
  events.clear();
  const long frame = Frame();
  // Entries due on this frame or earlier are used up in order. Sizes go before events, since
  // recorded points belong to the size in force when they were made.
  while (nextScreen_ < rec_.screens.size() && rec_.screens[nextScreen_].frame <= frame) {
    if (applyScreen_) vk::Screen::SetSize(rec_.screens[nextScreen_].width, rec_.screens[nextScreen_].height);
    ++nextScreen_;
  }
  while (nextEvent_ < rec_.events.size() && rec_.events[nextEvent_].frame <= frame)
    events.push_back(rec_.events[nextEvent_++].event);
}

bool GameReplayer::Compare(std::size_t i, const std::string& what) {
  const vk::InputRecording::Checkpoint& cp = rec_.checkpoints[i];
  const StateFields now = CaptureStateFields();
  std::vector<std::string> differ;
  std::string first;
  // The recorded fields lead: one missing from the present state reads "(none)" and differs, while
  // one found only in the present state is not looked at.
  for (const auto& [name, recorded] : cp.fields) {
    std::string replayed = "(none)";
    for (const auto& [n, v] : now)
      if (n == name) replayed = v;
    if (replayed == recorded) continue;
    if (first.empty()) {
      first = fmt::format("{} differs (recorded \"{}\", replayed \"{}\")", name, recorded, replayed);
      firstField_ = name;
    } else {
      differ.push_back(name);
    }
  }
  // A reason passed in `what` is a divergence even when all the fields match.
  if (first.empty() && what.empty()) {
    ++matched_;
    return true;
  }
  std::string also;
  // The first difference is told in full and the others by name, as in "life differs (...); also
  // energy, creeps".
  for (const std::string& d : differ) also += (also.empty() ? "; also " : ", ") + d;
  // With equal fields only the timing or the wave was wrong, which is reported as the field
  // "frame".
  if (first.empty()) firstField_ = "frame";
  divergence_ = fmt::format("diverged at {} (frame {}): {}{}{}", cp.label, cp.frame,
                            what.empty() ? "" : what + (first.empty() ? "" : "; "), first, also);
  divergedAt_ = cp.label;
  vk::Engine::RequestQuit();
  return false;
}

void GameReplayer::OnWaveCleared(int waveID) {
  if (diverged()) return;
  const std::size_t i = nextCheckpoint_;
  // Meeting "end" or running off the list means the replay has cleared a wave more than the
  // recording did.
  if (i >= rec_.checkpoints.size() || rec_.checkpoints[i].label == "end") {
    divergence_ = fmt::format("diverged at {} (frame {}): the replay cleared it, the recording cleared no more waves",
                              WaveLabel(waveID), Frame());
    divergedAt_ = WaveLabel(waveID);
    firstField_ = "wavesCleared";
    vk::Engine::RequestQuit();
    return;
  }
  // The cursor moves on before comparing, so EndOfFrame does not take this checkpoint for a missed
  // one.
  ++nextCheckpoint_;
  const vk::InputRecording::Checkpoint& cp = rec_.checkpoints[i];
  std::string what;
  if (cp.label != WaveLabel(waveID)) what = fmt::format("the replay cleared {} instead", WaveLabel(waveID));
  else if (cp.frame != Frame()) what = fmt::format("the replay cleared it at frame {}", Frame());
  Compare(i, what);
}

void GameReplayer::EndOfFrame() {
  if (diverged() || nextCheckpoint_ >= rec_.checkpoints.size()) return;
  const vk::InputRecording::Checkpoint& cp = rec_.checkpoints[nextCheckpoint_];
  // A checkpoint due on this very frame already counts as missed, so this must run after the
  // frame's waves have been cleared.
  if (cp.label == "end" || cp.frame > Frame()) return;
  ++nextCheckpoint_;
  Compare(nextCheckpoint_ - 1, "the replay had not cleared it by then");
}

void GameReplayer::Finish(long frames) {
  // A run of another length ends at another moment, so its end state is not compared.
  if (diverged() || frames != rec_.frames) return;
  for (std::size_t i = nextCheckpoint_; i < rec_.checkpoints.size(); ++i) {
    if (rec_.checkpoints[i].label != "end") continue;
    nextCheckpoint_ = i + 1;
    Compare(i, "");
    return;
  }
}

std::string GameReplayer::ReportJson() const {
  // Doubled braces print as single ones. "at" and "field" stay empty while nothing has diverged.
  return fmt::format(R"({{"checkpoints":{},"matched":{},"diverged":{},"at":"{}","field":"{}"}})",
                     rec_.checkpoints.size(), matched_, diverged() ? "true" : "false", divergedAt_, firstField_);
}

}  // namespace td
