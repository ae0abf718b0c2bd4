// The autoplay bot: the tile ranking it builds by, and the bot at the real
// command line, playing the first waves of "Military Base" with nothing but
// clicks and keys through the game's interface.
#include "autoplay/coverage.h"
#include "platform/player_store.h"
#include "support/run_command.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using td::autoplay::Coverage;
using td::autoplay::RankByCoverage;

// ---------------------------------------------------------------- coverage

// A straight road of 20 units along x: samples every half unit at x = 0,
// 0.5, ... 20 (41 of them), each worth half a unit of road.
TEST(AutoplayCoverage, CountsTheRoadWithinReachAcrossTheGroundAlone) {
  const std::vector<std::vector<glm::vec3>> road = {{{0, 0, 0}, {20, 0, 0}}};
  const struct {
    glm::vec3 tile;
    float expected;
  } cases[] = {
      {{10, 0, 0}, 15.0f + 0.5f},   // 31 samples from x 2.5 to 17.5
      {{10, 5, 0}, 15.5f},          // height does not count
      {{-7.5f, 0, 0}, 0.5f},        // the first sample alone, exactly at reach
      {{-8, 0, 0}, 0.0f},           // beyond reach
      {{0, 0, 7.5f}, 0.5f},         // beside the road's start, exactly at reach
      {{30, 0, 0}, 0.0f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Coverage(c.tile, road), c.expected) << c.tile.x << " " << c.tile.z;
}

// Corners keep the samples half a unit apart along the route, and every
// route adds its own share: a road bent round a tile counts both legs, and
// a second route (drones flying straight over the same ground) counts again.
TEST(AutoplayCoverage, SamplesEvenlyRoundCornersAndSumsEveryRoute) {
  const std::vector<glm::vec3> bent = {{0, 0, 0}, {1.25f, 0, 0}, {1.25f, 0, 1.25f}};
  // 2.5 units of road: samples at 0, 0.5, 1.0 on the first leg, then 1.5,
  // 2.0, 2.5 along the road (0.25, 0.75, 1.25 up the second leg).
  EXPECT_FLOAT_EQ(Coverage({0, 0, 0}, std::vector<std::vector<glm::vec3>>{bent}), 3.0f);
  const std::vector<std::vector<glm::vec3>> two = {bent, {{0, 0, 0}, {0, 0, 1}}};
  EXPECT_FLOAT_EQ(Coverage({0, 0, 0}, two), 3.0f + 1.5f);
  EXPECT_FLOAT_EQ(Coverage({0, 0, 0}, std::vector<std::vector<glm::vec3>>{}), 0.0f);
}

TEST(AutoplayCoverage, RanksByCoverageThenLowerXThenLowerZ) {
  const std::vector<glm::vec3> tiles = {{3, 0, 1}, {1, 0, 2}, {1, 0, -4}, {-2, 0, 0}, {5, 0, 5}};
  const std::vector<float> cover = {4.0f, 6.0f, 6.0f, 4.0f, 9.0f};
  EXPECT_EQ(RankByCoverage(tiles, cover), (std::vector<int>{4, 2, 1, 3, 0}));
}

// ---------------------------------------------------------------- the bot at the command line

std::string LastLine(const std::string& out) {
  const std::size_t end = out.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const std::size_t start = out.rfind('\n', end);
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  return out.substr(from, end - from + 1);
}

// The whole number after "key": in the closing line; -1 when it is missing.
long long Number(const std::string& json, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const std::size_t at = json.find(tag);
  if (at == std::string::npos) return -1;
  return std::stoll(json.substr(at + tag.size()));
}

struct BotRun {
  int code = -1;
  std::string json;
};

BotRun Play(const std::string& dataDir, const std::string& flags, int frames) {
  const std::string cmd = std::string("\"") + VELKIN_EXE + "\" --headless --seed 5 --frames " + std::to_string(frames) +
                          " --data-dir \"" + dataDir + "\" --scene \"Military Base\" " + flags + " 2>/dev/null";
  const velkin_test::CommandRun run = velkin_test::RunCommand(cmd);
  return {run.code, LastLine(run.out)};
}

// Three waves into "Military Base" (100 s of game time): the bot has put up
// its Sentry Guns through the build bar and upgraded through the tower
// panel; every button it pressed played the interface's click, the
// towers it built are the towers the interface saw go up, and nothing got
// through. Left alone, the same map builds nothing.
TEST(AutoplayBot, PlainPlaysTheOpeningThroughTheInterface) {
  velkin_test::ScratchDir data("velkin-autoplay");
  const BotRun bot = Play(data.str(), "--autoplay", 6000);
  ASSERT_EQ(bot.code, 0) << bot.json;
  const std::string& j = bot.json;
  EXPECT_NE(j.find("\"strategy\":\"plain\""), std::string::npos) << j;
  const long long builds = Number(j, "builds"), upgrades = Number(j, "upgrades");
  EXPECT_GE(builds, 4) << j;
  EXPECT_GE(upgrades, 1) << j;
  EXPECT_EQ(Number(j, "towersBuilt"), builds) << j;
  // A tile click and a button press per build, a tower click and a button
  // press per upgrade; the presses alone play the interface's click.
  EXPECT_GE(Number(j, "clicks"), 2 * (builds + upgrades)) << j;
  EXPECT_GE(Number(j, "snd_ui_click"), builds + upgrades) << j;
  EXPECT_GE(Number(j, "snd_upgrade"), upgrades) << j;
  EXPECT_GE(Number(j, "wavesCleared"), 2) << j;
  EXPECT_EQ(Number(j, "life"), 20) << j;
  EXPECT_EQ(j.find("\"state\":\"Pause\""), std::string::npos) << j;

  velkin_test::ScratchDir idleData("velkin-autoplay-idle");
  const BotRun idle = Play(idleData.str(), "", 6000);
  ASSERT_EQ(idle.code, 0) << idle.json;
  EXPECT_EQ(Number(idle.json, "towersBuilt"), 0) << idle.json;
  EXPECT_EQ(idle.json.find("\"autoplay\""), std::string::npos) << idle.json;
}

// Everything the bot does is input in the game's one queue: a bot game
// recorded with --record plays back from the recording alone, with no bot,
// to the same state at every wave's end.
TEST(AutoplayBot, ABotGameReplaysFromItsRecordedInput) {
  velkin_test::ScratchDir dir("velkin-autoplay-record");
  const std::string rec = dir.str() + "/bot.rec";
  const BotRun bot = Play(dir.str() + "/data", "--autoplay --record \"" + rec + "\"", 6000);
  ASSERT_EQ(bot.code, 0) << bot.json;
  ASSERT_GE(Number(bot.json, "builds"), 3) << bot.json;
  const velkin_test::CommandRun replay = velkin_test::RunCommand(
      std::string("\"") + VELKIN_EXE + "\" --headless --data-dir \"" + dir.str() + "/replay\" --replay \"" + rec +
      "\" 2>/dev/null");
  const std::string j = LastLine(replay.out);
  EXPECT_EQ(replay.code, 0) << j;
  EXPECT_NE(j.find("\"diverged\":false"), std::string::npos) << j;
  EXPECT_GE(Number(j, "matched"), 2) << j;
  EXPECT_EQ(j.find("\"autoplay\""), std::string::npos) << j;
  EXPECT_EQ(Number(j, "towersBuilt"), Number(bot.json, "towersBuilt")) << j;
}

// With the player's touch layout on, a build button only arms on the first
// tap: the bot taps twice, and still builds the same opening.
TEST(AutoplayBot, PlainBuildsInTheTouchLayoutToo) {
  velkin_test::ScratchDir data("velkin-autoplay-touch");
  vk::Store().Open(data.str());
  vk::Store().SetInt("Velkin_TouchMode", 1);
  vk::Store().Close();
  const BotRun bot = Play(data.str(), "--autoplay plain", 2400);
  ASSERT_EQ(bot.code, 0) << bot.json;
  EXPECT_GE(Number(bot.json, "builds"), 3) << bot.json;
  EXPECT_EQ(Number(bot.json, "towersBuilt"), Number(bot.json, "builds")) << bot.json;
  EXPECT_GE(Number(bot.json, "clicks"), 3 * Number(bot.json, "builds")) << bot.json;
}

// The varied bot works the ability bar too: it presses an ability and
// clicks the creeps it picks, and the bar takes the click as the target.
TEST(AutoplayBot, VariedCastsAbilitiesFromTheBar) {
  velkin_test::ScratchDir data("velkin-autoplay-varied");
  const BotRun bot = Play(data.str(), "--autoplay varied", 3600);
  ASSERT_EQ(bot.code, 0) << bot.json;
  EXPECT_NE(bot.json.find("\"strategy\":\"varied\""), std::string::npos) << bot.json;
  EXPECT_GE(Number(bot.json, "casts"), 1) << bot.json;
  EXPECT_GE(Number(bot.json, "builds"), 3) << bot.json;
  EXPECT_GE(Number(bot.json, "clicks"), 2 * (Number(bot.json, "casts") + Number(bot.json, "builds"))) << bot.json;
}

TEST(AutoplayBot, AnUnknownStrategyIsABadArgument) {
  velkin_test::ScratchDir data("velkin-autoplay-bad");
  EXPECT_EQ(Play(data.str(), "--autoplay clever", 10).code, 2);
}

}  // namespace
