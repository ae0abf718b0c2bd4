// Recorded games played back: the executable records a scripted game with
// --record and plays it back with --replay on a data folder of its own, as
// a player or a test would, and the replay's verdict is read from its exit
// code, its closing line and its message.
#include "support/run_command.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct GameResult {
  int code = -1;
  std::string report;  // the closing JSON line
  std::string err;     // what it said on standard errors
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// velkin-td --headless --data-dir DIR ARGS, its errors kept in DIR/../err.
GameResult Game(const velkin_test::ScratchDir& scratch, const std::string& dataName, const std::string& args) {
  const fs::path data = scratch.path() / dataName;
  const fs::path err = scratch.path() / (dataName + ".err");
  const velkin_test::CommandRun r = velkin_test::RunCommand(std::string("\"") + VELKIN_EXE + "\" --headless --data-dir \"" +
                                                            data.string() + "\" " + args + " 2>\"" + err.string() + "\"");
  GameResult run;
  run.code = r.code;
  std::string t = r.out;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  const auto nl = t.rfind('\n');
  run.report = nl == std::string::npos ? t : t.substr(nl + 1);
  run.err = ReadFile(err);
  return run;
}

// The value of "key": in a one-line JSON report, as text up to the next
// comma or closing brace at its own depth.
std::string Field(const std::string& json, const std::string& key) {
  const std::string k = "\"" + key + "\":";
  const auto at = json.find(k);
  if (at == std::string::npos) return "";
  std::size_t i = at + k.size(), depth = 0;
  const std::size_t start = i;
  for (; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '{' || c == '[') ++depth;
    if ((c == '}' || c == ']') && depth-- == 0) break;
    if (c == ',' && depth == 0) break;
  }
  return json.substr(start, i - start);
}

std::string Fixture(const std::string& name) { return std::string(VELKIN_FIXTURES) + "/" + name; }

constexpr const char* kRerecord = "tools/replays/rerecord.sh";

}  // namespace

// Ten waves of Military Base with builds, a sale, upgrades and the bomb,
// recorded and played back: every wave's end and the run's end carry the
// same state, and the replay ends the game where the recording did. The
// replay plays on a store of its own: nothing lands in the folder it was
// given for the player's data.
TEST(RecordAndReplay, TenWavesWithBuildsUpgradesASaleAndAnAbilityReplayWithIdenticalHashes) {
  velkin_test::ScratchDir scratch("velkin-replay");
  const std::string file = (scratch.path() / "ten_waves.rec").string();
  const GameResult rec = Game(scratch, "recorder", "--scene \"Military Base\" --seed 3 --frames 11720 --script \"" +
                                                Fixture("replay/military_base.script") + "\" --record \"" + file + "\"");
  ASSERT_EQ(rec.code, 0) << rec.err;
  EXPECT_EQ(Field(rec.report, "wavesCleared"), "10") << rec.report;
  const std::string sounds = Field(rec.report, "sounds");
  for (const char* done : {"snd_build_done", "snd_sell", "snd_upgrade", "snd_ability_cast"})
    EXPECT_NE(sounds.find(done), std::string::npos) << done << " missing from " << sounds;
  EXPECT_EQ(Field(Field(rec.report, "recorded"), "checkpoints"), "11") << rec.report;

  const GameResult play = Game(scratch, "player", "--replay \"" + file + "\"");
  ASSERT_EQ(play.code, 0) << play.err;
  EXPECT_EQ(Field(play.report, "replay"), R"({"checkpoints":11,"matched":11,"diverged":false,"at":"","field":""})");
  for (const char* key : {"frames", "life", "wavesCleared", "resources", "towers", "energy", "state"})
    EXPECT_EQ(Field(play.report, key), Field(rec.report, key)) << key;
  EXPECT_FALSE(fs::exists(scratch.path() / "player" / "player.sqlite3"));
}

// A recording whose input no longer leads to the same game (here one press
// of the build bar is gone) stops at the first wave's end that differs and
// names that wave and the first field that parted, and how to re-record.
TEST(RecordAndReplay, AReplayThatPartsStopsAtTheFirstWaveAndNamesTheField) {
  velkin_test::ScratchDir scratch("velkin-replay");
  const fs::path file = scratch.path() / "opening.rec";
  const GameResult rec = Game(scratch, "recorder", "--scene \"Military Base\" --seed 3 --frames 1000 --script \"" +
                                                Fixture("ui/military_base.script") + "\" --record \"" + file.string() + "\"");
  ASSERT_EQ(rec.code, 0) << rec.err;
  std::string text = ReadFile(file);
  const std::string press = "[50,\"MouseDown\",0,444.0,66.0,0.0,0.0],";
  const auto at = text.find(press);
  ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
  text.erase(at, press.size());
  WriteFile(file, text);

  const GameResult play = Game(scratch, "player", "--replay \"" + file.string() + "\"");
  EXPECT_EQ(play.code, 1);
  EXPECT_NE(play.err.find("diverged at wave 1"), std::string::npos) << play.err;
  EXPECT_NE(play.err.find("resources differs (recorded"), std::string::npos) << play.err;
  EXPECT_NE(play.err.find(kRerecord), std::string::npos) << play.err;
  EXPECT_EQ(Field(Field(play.report, "replay"), "field"), "\"resources\"") << play.report;
  EXPECT_LT(std::stol(Field(play.report, "frames")), 1000) << "the replay ran on past the difference";
}

// Recordings this build cannot play the same are refused before anything
// runs, each with a message that says why.
TEST(RecordAndReplay, RecordingsOfOtherRulesOrContentOrBrokenFilesAreRefused) {
  velkin_test::ScratchDir scratch("velkin-replay");
  const fs::path good = scratch.path() / "good.rec";
  const GameResult rec = Game(scratch, "recorder", "--scene \"Military Base\" --seed 1 --frames 5 --record \"" + good.string() + "\"");
  ASSERT_EQ(rec.code, 0) << rec.err;
  const std::string text = ReadFile(good);
  const auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    const auto at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
  };
  const struct {
    const char* what;
    std::string file;
    const char* says;
  } cases[] = {
      {"older rules", replace("\"rules\": \"", "\"rules\": \"0"), "recorded with rules version 0"},
      {"other content", replace("\"content\": \"", "\"content\": \"x"), "so the game would not be the same"},
      {"another format", replace("\"format\": 1", "\"format\": 7"), "format 7, this build reads format 1"},
      {"not JSON", "frame 10 click 1 2\n", "not a recording"},
      {"an unknown event", replace("\"events\": []", "\"events\": [[1,\"Teleport\",3]]"), "events[0]: no event kind \"Teleport\""},
  };
  for (const auto& c : cases) {
    const fs::path f = scratch.path() / "case.rec";
    WriteFile(f, c.file);
    const GameResult play = Game(scratch, "player", "--replay \"" + f.string() + "\"");
    EXPECT_EQ(play.code, 2) << c.what;
    EXPECT_NE(play.err.find(c.says), std::string::npos) << c.what << ": " << play.err;
    EXPECT_TRUE(play.report.empty() || play.report.find("\"replay\"") == std::string::npos) << c.what;
  }
}

// What the game reads from the player's store (a perk bought in an earlier
// game) and the script's own commands (a build by command) are in the
// recording: the replay, on a fresh data folder, plays the same game.
TEST(RecordAndReplay, StoredPerksAndScriptCommandsComeBackInTheReplay) {
  velkin_test::ScratchDir scratch("velkin-replay");
  const fs::path dir = scratch.path();
  WriteFile(dir / "buy.script", "frame 2 perk Field_Medics\n");
  ASSERT_EQ(Game(scratch, "recorder", "--scene \"Military Base\" --frames 5 --script \"" + (dir / "buy.script").string() + "\"").code, 0);
  WriteFile(dir / "play.script", "at 0.2 build SentryGun 12.25 -11.75\nframe 130 click 974 693\nframe 140 click 1087 693\n");
  const fs::path file = dir / "perk.rec";
  const GameResult rec = Game(scratch, "recorder", "--scene \"Military Base\" --seed 5 --frames 1200 --script \"" +
                                                (dir / "play.script").string() + "\" --record \"" + file.string() + "\"");
  ASSERT_EQ(rec.code, 0) << rec.err;
  const std::string text = ReadFile(file);
  EXPECT_NE(text.find("\"Velkin_UnlockedPerkCount\":1"), std::string::npos) << text.substr(0, 600);
  EXPECT_NE(text.find("build SentryGun 12.25 -11.75"), std::string::npos);

  const GameResult play = Game(scratch, "fresh", "--replay \"" + file.string() + "\"");
  EXPECT_EQ(play.code, 0) << play.err;
  EXPECT_EQ(Field(Field(play.report, "replay"), "diverged"), "false") << play.report;
  EXPECT_EQ(Field(play.report, "towers"), Field(rec.report, "towers"));
  EXPECT_EQ(Field(play.report, "life"), Field(rec.report, "life"));
}

// A game the autoplay bot plays through the game's input records and
// replays like a player's; the replay plays the bot's input, not the bot.
TEST(RecordAndReplay, ABotGameRecordsAndReplays) {
  velkin_test::ScratchDir scratch("velkin-replay");
  const std::string file = (scratch.path() / "bot.rec").string();
  const GameResult rec =
      Game(scratch, "recorder", "--scene Sunny --seed 2 --frames 3000 --autoplay plain --record \"" + file + "\"");
  ASSERT_EQ(rec.code, 0) << rec.err;
  EXPECT_NE(Field(Field(rec.report, "autoplay"), "builds"), "0") << rec.report;
  EXPECT_NE(Field(Field(rec.report, "recorded"), "events"), "0") << rec.report;
  const GameResult play = Game(scratch, "player", "--replay \"" + file + "\"");
  EXPECT_EQ(play.code, 0) << play.err;
  EXPECT_EQ(Field(Field(play.report, "replay"), "diverged"), "false") << play.report;
  for (const char* key : {"towers", "resources", "life", "wavesCleared"})
    EXPECT_EQ(Field(play.report, key), Field(rec.report, key)) << key;
  const GameResult both = Game(scratch, "player", "--replay \"" + file + "\" --autoplay plain");
  EXPECT_EQ(both.code, 2);
  EXPECT_NE(both.err.find("leave --autoplay out"), std::string::npos) << both.err;
}

// The committed recording of each map still plays as it was recorded.
class CommittedRecording : public testing::TestWithParam<const char*> {};

TEST_P(CommittedRecording, StillPlaysTheSameGame) {
  velkin_test::ScratchDir scratch("velkin-replay");
  const std::string file = Fixture(std::string("replay/") + GetParam() + ".rec");
  const GameResult play = Game(scratch, "player", "--replay \"" + file + "\"");
  EXPECT_EQ(play.code, 0) << "The game no longer plays as " << file << " recorded it:\n"
                          << play.err << "\nIf the change is meant to alter the game, run " << kRerecord
                          << " and commit the new recordings with it.";
  EXPECT_EQ(Field(Field(play.report, "replay"), "diverged"), "false") << play.report;
}

INSTANTIATE_TEST_SUITE_P(EveryMap, CommittedRecording,
                         testing::Values("military_base", "military_base_sand", "sunny"));
