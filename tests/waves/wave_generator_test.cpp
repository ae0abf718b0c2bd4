// Generated waves, as endless play makes them: quantities growing with the
// wave number, groups and creep counts, which kinds a wave may hold, which
// paths its groups take, what it pays and how long until the next one; and
// the spawn manager running on them.
#include "waves/wave_generator.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <vector>

#include "core/velkin.h"
#include "platform/log.h"
#include "platform/random.h"
#include "support/td_level.h"
#include "waves/spawn_manager.h"

namespace {

using td::ProceduralUnitSetting;
using td::ProceduralVariable;
using td::SpawnManager;
using td::Wave;
using td::WaveGenerator;
using testing_support::TdLevel;

// A quantity without spread.
ProceduralVariable Exact(float start, float inc, float min, float max) {
  // With a deviation of zero a draw has no random part, so tests can compare against a number
  // worked out by hand, whatever the seed.
  ProceduralVariable v;
  v.startValue = start;
  v.incMultiplier = inc;
  v.devMultiplier = 0;
  v.minValue = min;
  v.maxValue = max;
  return v;
}

// The expected value is start + increment * n, brought inside the bounds afterwards: 5 + 1 * 45 =
// 50 just reaches the maximum, and 5 - 1 * 10 = -5 is lifted to 1.
TEST(ProceduralVariableTest, GrowsWithTheWaveNumberAndStaysInItsBounds) {
  struct Case {
    ProceduralVariable v;
    int n;
    float expected;
  };
  const Case cases[] = {
      {Exact(5, 1, 1, 50), 1, 6},       {Exact(5, 1, 1, 50), 45, 50},   {Exact(5, 1, 1, 50), 100, 50},
      {Exact(5, -1, 1, 50), 10, 1},     {Exact(0, 0, 0, 0), 7, 0},
      // A minimum above the maximum wins for small values, the maximum for large ones.
      {Exact(0, 1, 10, 5), 2, 10},      {Exact(0, 1, 10, 5), 30, 5},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.v.GetValueAtWave(c.n), c.expected) << "n=" << c.n;
}

TEST(ProceduralVariableTest, EveryDrawFallsInsideTheSpread) {
  // The fixed seed makes the 500 draws repeatable, so this test cannot pass on one run and fail on
  // the next.
  vk::Random::Seed(3);
  ProceduralVariable v = Exact(10, 1, 0, 1000);
  v.devMultiplier = 0.2f;
  std::set<float> seen;
  for (int i = 0; i < 500; ++i) {
    const float x = v.GetValueAtWave(10);  // 20 +- 20 %
    ASSERT_GE(x, 16.0f - 1e-4f);
    ASSERT_LE(x, 24.0f + 1e-4f);
    seen.insert(x);
  }
  // The bounds alone would also hold for a constant 20, hence the count of distinct values.
  EXPECT_GT(seen.size(), 100u) << "the draws should vary";
}

int Total(const Wave& w) {
  return std::accumulate(w.subWaveList.begin(), w.subWaveList.end(), 0,
                         [](int a, const td::SubWave& s) { return a + s.count; });
}

// A generator over `paths` paths with the given kinds; numbers without spread.
class Generator : public ::testing::Test {
 protected:
  void TearDown() override { vk::Engine::Shutdown(); }

  // Appends to paths, kinds and the generator's lists without clearing them, so a test that calls
  // it twice must empty them in between. Index i means the same kind in minWaves, kinds and
  // unitSettingList. The paths run side by side, 10 apart and 30 long.
  void Level(int pathCount, std::vector<int> minWaves) {
    TdLevel::Load(20, [&] {
      for (int i = 0; i < pathCount; ++i)
        paths.push_back(TdLevel::Path({{float(i) * 10, 0, 0}, {float(i) * 10, 0, 30}}));
      for (std::size_t i = 0; i < minWaves.size(); ++i) {
        kinds.push_back(TdLevel::CreepTemplate("Kind" + std::to_string(i)));
        ProceduralUnitSetting s;
        s.unit = kinds.back()->gameObject();
        s.minWave = minWaves[i];
        s.HP = Exact(100, 10, 1, 1000);
        s.shield = Exact(0, 0, 0, 0);
        s.speed = Exact(3, 0, 1, 6);
        s.interval = Exact(1, 0, 0.1f, 6);
        gen.unitSettingList.push_back(s);
      }
    });
    for (td::PathTD* p : paths) gen.pathList.push_back(p);
    // Equal ends leave nothing to draw for the pause between waves, which lets the duration test
    // count on exactly 5 seconds.
    gen.waveSpacingTimeMin = gen.waveSpacingTimeMax = 5;
  }
  WaveGenerator gen;
  std::vector<td::PathTD*> paths;
  std::vector<td::UnitCreep*> kinds;
};

TEST_F(Generator, CreepsAreSharedOutOverTheGroups) {
  Level(2, {0});
  struct Case {
    // Fractional on purpose: the 0.4 row checks a group count that would truncate to zero.
    float groups, creeps;
    bool similar;
    int expectGroups;
    std::vector<int> expectCounts;  // empty: any counts adding up to the creeps
    int expectTotal;
  };
  const Case cases[] = {
      {4, 3, false, 3, {1, 1, 1}, 3},  // never more groups than creeps
      {3, 7, true, 3, {2, 2, 2}, 6},   // similar groups: the remainder is dropped
      {1, 9, false, 1, {9}, 9},
      {3, 20, false, 3, {}, 20},
      {0.4f, 5, false, 1, {5}, 5},     // at least one group
  };
  for (const Case& c : cases) {
    // Generate(0) makes wave number 1, so starting one lower and growing by one gives exactly the
    // number in the table. The lower bound of 0 lets 0.4 through unchanged, which leaves it to
    // Generate to raise it to one group.
    gen.subWaveCount = Exact(c.groups - 1, 1, 0, 100);
    gen.unitCount = Exact(c.creeps - 1, 1, 0, 100);
    gen.similarSubWave = c.similar;
    // How 20 creeps fall into 3 groups depends on the draws, so the totals and the minimum of one
    // creep per group are checked over many seeds.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      vk::Random::Seed(seed);
      const std::optional<Wave> w = gen.Generate(0);
      ASSERT_TRUE(w);
      ASSERT_EQ(int(w->subWaveList.size()), c.expectGroups) << c.groups << " groups, " << c.creeps << " creeps";
      EXPECT_EQ(Total(*w), c.expectTotal);
      std::vector<int> counts;
      for (const td::SubWave& s : w->subWaveList) counts.push_back(s.count);
      if (!c.expectCounts.empty()) {
        EXPECT_EQ(counts, c.expectCounts);
      }
      for (int n : counts) EXPECT_GE(n, 1);
    }
  }
}

TEST_F(Generator, KindsJoinAtTheirWaveNumber) {
  Level(1, {3, 5, 1});
  gen.unitSettingList[2].enabled = false;
  gen.subWaveCount = Exact(4, 0, 1, 4);
  gen.unitCount = Exact(40, 0, 1, 40);
  // Collects the kinds seen over 30 seeds of 4 groups each. With 120 groups looked at, a kind that
  // may appear has ample chance to, so the sets can be compared for equality.
  auto kindsAt = [&](int waveID) {
    std::set<vk::GameObject*> seen;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
      vk::Random::Seed(seed);
      const Wave w = *gen.Generate(waveID);
      for (const td::SubWave& s : w.subWaveList) seen.insert(s.unit);
    }
    return seen;
  };
  // Before anything is unlocked the enabled kind that unlocks first stands in.
  EXPECT_EQ(kindsAt(0), (std::set<vk::GameObject*>{kinds[0]->gameObject()}));
  // A waveID counts from 0 and minWave from 1: ID 3 is wave number 4, one short of kind 1, while
  // ID 4 is wave number 5 and lets it in.
  EXPECT_EQ(kindsAt(3), (std::set<vk::GameObject*>{kinds[0]->gameObject()}));
  EXPECT_EQ(kindsAt(4), (std::set<vk::GameObject*>{kinds[0]->gameObject(), kinds[1]->gameObject()}));
  // With nothing enabled the first kind of the list is used.
  for (ProceduralUnitSetting& s : gen.unitSettingList) s.enabled = false;
  EXPECT_EQ(kindsAt(9), (std::set<vk::GameObject*>{kinds[0]->gameObject()}));
}

TEST_F(Generator, GroupsGetTheirKindsNumbersAndStaggeredStarts) {
  Level(1, {0});
  gen.subWaveCount = Exact(3, 0, 1, 4);
  gen.unitCount = Exact(9, 0, 1, 50);
  // This setting's own minimum is 0, so the variable yields 0.1 as it stands; the 0.25 expected
  // below has to come from the generator.
  gen.unitSettingList[0].interval = Exact(0.1f, 0, 0, 6);  // below the floor of a quarter second
  vk::Random::Seed(5);
  const Wave w = *gen.Generate(9);  // wave number 10
  EXPECT_EQ(w.waveID, 9);
  ASSERT_EQ(w.subWaveList.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const td::SubWave& s = w.subWaveList[i];
    EXPECT_EQ(s.unit, kinds[0]->gameObject());
    // 100 + 10 * 10: the growth uses wave number 10, not waveID 9, which would give 190.
    EXPECT_FLOAT_EQ(s.overrideHP, 200);
    EXPECT_FLOAT_EQ(s.overrideShield, 0);
    EXPECT_FLOAT_EQ(s.overrideMoveSpd, 3);
    EXPECT_FLOAT_EQ(s.interval, 0.25f);
    // The first group starts at exactly 0, the second after 1 to 3 seconds and the third after 2
    // to 6, as gaps of 1 to 3 seconds added up would give.
    EXPECT_GE(s.delay, 1.0f * float(i));
    EXPECT_LE(s.delay, 3.0f * float(i));
    EXPECT_EQ(s.unitC, nullptr);
  }
  EXPECT_EQ(w.lifeGain, 0);
  EXPECT_EQ(w.energyGain, 0);
}

TEST_F(Generator, GroupsSpreadOverThePaths) {
  Level(1, {0});
  gen.subWaveCount = Exact(4, 0, 1, 4);
  gen.unitCount = Exact(20, 0, 1, 50);
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    vk::Random::Seed(seed);
    const Wave w = *gen.Generate(0);
    for (const td::SubWave& s : w.subWaveList) EXPECT_EQ(s.path, paths[0]);
  }
  // A second level within one test: the engine is shut down first, then the pointers into the old
  // scene are dropped and the generator is reset to its defaults, since Level would append to what
  // is left.
  TearDown();
  paths.clear();
  kinds.clear();
  gen = WaveGenerator{};
  Level(2, {0});
  gen.subWaveCount = Exact(2, 0, 1, 4);
  gen.unitCount = Exact(20, 0, 1, 50);
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    vk::Random::Seed(seed);
    const Wave w = *gen.Generate(0);
    EXPECT_NE(w.subWaveList[0].path, w.subWaveList[1].path) << "two groups use both paths";
  }
  gen.utiliseAllPath = false;
  bool shared = false;
  // One shared path proves the point, so the search stops at the first seed that gives it.
  for (std::uint64_t seed = 1; seed <= 40 && !shared; ++seed) {
    vk::Random::Seed(seed);
    const Wave w = *gen.Generate(0);
    shared = w.subWaveList[0].path == w.subWaveList[1].path;
  }
  EXPECT_TRUE(shared) << "without utiliseAllPath two groups may share a path";
}

// With one group the sum is simple: 4 s of spawning, 5 s of pause and 50 to 80 % of the 10 s walk,
// so between 14 and 17 seconds.
TEST_F(Generator, DurationCoversSpawningABreatherAndPartOfTheWalk) {
  Level(1, {0});  // a path 30 units long, creeps at 3 units a second: 10 s
  gen.subWaveCount = Exact(1, 0, 1, 1);
  gen.unitCount = Exact(5, 0, 1, 50);
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    vk::Random::Seed(seed);
    const Wave w = *gen.Generate(0);
    // Five creeps have four intervals between them, as the first comes out at once.
    const float spawning = 4 * 1.0f;  // five creeps a second apart
    EXPECT_GE(w.duration, spawning + 5 + 10 * 0.5f - 1e-3f);
    EXPECT_LE(w.duration, spawning + 5 + 10 * 0.8f + 1e-3f);
  }
}

// Init makes rscSettingList as long as the resource list in both directions: missing entries are
// added as zeros, which pay nothing, and surplus ones are cut off. It can be run again after the
// resources change.
TEST_F(Generator, InitFitsTheRewardsToTheResourceKindsAndDropsEmptyPaths) {
  Level(1, {0});
  td::ResourceManager::GetResourceList().push_back(TdLevel::Kind(3, "Fuel"));  // four kinds
  gen.rscSettingList = {Exact(30, 5, 20, 220), Exact(1, 0.4f, 0, 15)};
  gen.pathList.insert(gen.pathList.begin(), nullptr);
  gen.Init();
  ASSERT_EQ(gen.rscSettingList.size(), 4u);
  EXPECT_FLOAT_EQ(gen.rscSettingList[2].startValue, 0);
  EXPECT_FLOAT_EQ(gen.rscSettingList[3].maxValue, 0);
  EXPECT_EQ(gen.pathList, std::vector<td::PathTD*>{paths[0]});
  // Wave number 10 pays 80 coins and 5 gears, truncated.
  vk::Random::Seed(1);
  // 30 + 5 * 10 = 80 and 1 + 0.4 * 10 = 5; the two added kinds pay 0.
  EXPECT_EQ(gen.Generate(9)->rscGainList, (std::vector<int>{80, 5, 0, 0}));

  td::ResourceManager::GetResourceList().resize(2);
  gen.Init();
  EXPECT_EQ(gen.rscSettingList.size(), 2u);
}

TEST_F(Generator, NothingToMakeAWaveFromGivesNone) {
  Level(0, {0});
  vk::LogCapture log;
  EXPECT_FALSE(gen.Generate(0));
  EXPECT_TRUE(log.Has("no path at all"));
  // Now a path exists, so the refusals below can only come from the empty list of kinds.
  gen.pathList.push_back(TdLevel::Path({{0, 0, 0}, {0, 0, 10}}));
  gen.unitSettingList.clear();
  EXPECT_FALSE(gen.CanGenerate());
  EXPECT_FALSE(gen.Generate(0));
}

// Seeds once and then makes 20 waves in a row, so a difference in how many random numbers one wave
// uses would show in the waves after it. Both runs share one generator, so anything a wave left
// behind in it that altered later waves would show too.
TEST_F(Generator, TheSameSeedMakesTheSameWave) {
  Level(2, {0, 2});
  gen.subWaveCount = Exact(1, 0.5f, 1, 4);
  gen.unitCount = Exact(8, 1, 1, 60);
  // Without spread the sizes would match under any seed and prove little.
  gen.subWaveCount.devMultiplier = gen.unitCount.devMultiplier = 0.2f;
  auto make = [&] {
    vk::Random::Seed(77);
    std::vector<float> out;
    for (int id = 0; id < 20; ++id) {
      const Wave w = *gen.Generate(id);
      out.push_back(w.duration);
      for (const td::SubWave& s : w.subWaveList) out.insert(out.end(), {float(s.count), s.delay, s.overrideHP});
    }
    return out;
  };
  EXPECT_EQ(make(), make());
}

// ---------------------------------------------------------------- the spawn manager on generated waves

class EndlessPlay : public ::testing::Test {
 protected:
  // The handlers write to members of this fixture while the events are static and outlive it, so
  // they are cleared before the fixture goes.
  void TearDown() override {
    td::Velkin::onNewWaveE.Clear();
    td::Velkin::onSpawnTimerE.Clear();
    vk::Engine::Shutdown();
  }

  // Builds a level with three designed waves and a generator that has no path of its own. Without
  // kinds the generator has nothing to spawn, which is the failing case. The handlers are
  // subscribed after loading and before the test runs its first frame.
  SpawnManager* Level(SpawnManager::SpawnLimit_ limit, bool withKinds = true) {
    SpawnManager* sm = nullptr;
    TdLevel::Load(20, [&] {
      tmpl = TdLevel::CreepTemplate();
      td::PathTD* path = TdLevel::Path({{0, 0, 0}, {0, 0, 200}});
      std::vector<Wave> designed;
      for (int i = 0; i < 3; ++i) designed.push_back(TdLevel::OneGroup(tmpl, 1));
      sm = TdLevel::Spawner(path, std::move(designed));
      sm->spawnLimit = limit;
      sm->allowSkip = true;
      WaveGenerator& g = sm->waveGenerator;
      g.waveSpacingTimeMin = g.waveSpacingTimeMax = 2;
      g.subWaveCount = Exact(1, 0, 1, 1);
      g.unitCount = Exact(2, 1, 1, 60);  // 3 creeps at wave 1, 4 at wave 2, ...
      if (withKinds) {
        ProceduralUnitSetting s;
        s.unit = tmpl->gameObject();
        s.HP = Exact(10, 0, 1, 50);
        s.shield = Exact(0, 0, 0, 0);
        s.speed = Exact(1, 0, 1, 1);
        s.interval = Exact(0.5f, 0, 0.25f, 1);
        g.unitSettingList.push_back(s);
      }
    });
    td::Velkin::onNewWaveE.Subscribe(td::Velkin::NewWaveHandler::Bind(onNew));
    td::Velkin::onSpawnTimerE.Subscribe(td::Velkin::SpawnTimerHandler::Bind(onTimer));
    return sm;
  }

  td::UnitCreep* tmpl = nullptr;
  std::vector<int> started;
  int timers = 0;
  std::function<void(int)> onNew = [this](int w) { started.push_back(w); };
  std::function<void(float)> onTimer = [this](float) { ++timers; };
};

// The walk is 200 units at speed 1, and half of it or more counts towards a wave's duration. That
// is over 100 seconds, far longer than the test waits, so the waves follow the calls to Spawn and
// no creep reaches the end of the path.
TEST_F(EndlessPlay, WavesAreGeneratedAsTheyStartAndForgottenOnceCleared) {
  SpawnManager* sm = Level(SpawnManager::SpawnLimit_::Infinite);
  TdLevel::Frames(1);
  ASSERT_EQ(sm->waveGenerator.pathList, std::vector<td::PathTD*>{sm->defaultPath}) << "the default path stands in";
  EXPECT_TRUE(sm->waveList.empty());
  std::vector<int> sizes;
  for (int wave = 0; wave < 4; ++wave) {
    SpawnManager::Spawn();
    // The largest wave here has 6 creeps half a second apart, so the last appears after 2.5
    // seconds.
    TdLevel::Seconds(3);  // every creep of the wave is out
    sizes.push_back(int(TdLevel::Creeps().size()));
    for (td::UnitCreep* c : TdLevel::Creeps()) c->ApplyDamage(1e6f);
    TdLevel::Frames(2);
    EXPECT_TRUE(sm->waveList.empty()) << "a cleared wave is forgotten";
  }
  EXPECT_EQ(sizes, (std::vector<int>{3, 4, 5, 6}));
  // Listeners are told the wave number, counted from 1, unlike currentWaveID, which is -1 before
  // the first wave.
  EXPECT_EQ(started, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(timers, 4) << "endless play announces every wave's timer";
  EXPECT_EQ(sm->waveClearedCount, 4);
  // Endless play has no total, which is reported as -1.
  EXPECT_EQ(SpawnManager::GetTotalWaveCount(), -1);
  EXPECT_FALSE(SpawnManager::IsAllWaveCleared());
  EXPECT_FALSE(td::GameControl::IsGameOver());
}

// A start that fails must announce no wave and leave currentWaveID where it was, and the game ends
// as lost. Running on for two seconds shows that the message is not logged again frame after
// frame.
TEST_F(EndlessPlay, WithNothingToGenerateTheLevelSaysSoOnceAndEnds) {
  vk::LogCapture log;
  SpawnManager* sm = Level(SpawnManager::SpawnLimit_::Infinite, false);
  TdLevel::Frames(1);
  SpawnManager::Spawn();
  TdLevel::Seconds(2);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(td::GameControl::IsGameOver());
  EXPECT_FALSE(td::GameControl::HasPlayerWon());
  int lines = 0;
  for (const auto& e : log.Entries()) lines += e.text.find("endless play cannot generate") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(sm->currentWaveID, -1);
}

TEST_F(EndlessPlay, AGeneratedFiniteLevelReplacesEveryDesignedWave) {
  SpawnManager* sm = Level(SpawnManager::SpawnLimit_::Finite);
  // Set after loading but before the first frame, which is when the designed waves are replaced.
  sm->procedurallyGenerateWave = true;
  TdLevel::Frames(1);
  // The number of designed waves still sets the length of the level; their contents are made up
  // front, with 3, 4 and 5 creeps, and not as each wave starts.
  ASSERT_EQ(sm->waveList.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sm->waveList[std::size_t(i)].waveID, i);
    EXPECT_EQ(Total(sm->waveList[std::size_t(i)]), 3 + i);
    EXPECT_FLOAT_EQ(sm->waveList[std::size_t(i)].subWaveList[0].overrideHP, 10);
  }
  EXPECT_EQ(SpawnManager::GetTotalWaveCount(), 3);
}

}  // namespace
