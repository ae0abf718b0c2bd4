// Resources: a level starts with the shipped kinds (coins 200, gears 10,
// gems 0 in the database), spends and gains them with perk bonuses, refuses
// lists of the wrong length, generates over scaled time and carries amounts
// from a won level to the next.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/content_db.h"
#include "core/game_control.h"
#include "core/perk_bonus.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace td {
namespace {

constexpr double kFrameResourceManager = 1.0 / 60;

std::vector<int> Amounts() {
  std::vector<int> v;
  for (const Rsc& r : ResourceManager::GetResourceList()) v.push_back(r.value);
  return v;
}

// A perk manager as game core sees it: a gain bonus and a generation bonus.
struct Perks : vk::Component, PerkBonusSource {
  VK_COMPONENT(Perks)
 public:
  std::vector<float> gain, regen;
  int GetLifeCapModifier() const override { return 0; }
  float GetLifeRegenModifier() const override { return 0; }
  const std::vector<float>& GetRscGain() const override { return gain; }
  const std::vector<float>& GetRscRegen() const override { return regen; }
};

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::Time::Reset();
    vk::log::SetEcho(false);
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    vk::SceneManager::CreateEmpty("Level");
    sub = Velkin::ResourceHandler::Bind(onResource);
    Velkin::onResourceE.Subscribe(sub);
  }
  void TearDown() override {
    Velkin::onResourceE.Unsubscribe(sub);
    vk::Engine::Shutdown();
  }

  // A level's resource manager, set up by `configure` and initialised the
  // way game control does at start-up.
  template <class F>
  ResourceManager* Manager(F configure) {
    auto* rm = vk::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
    configure(*rm);
    rm->Init();
    return rm;
  }
  ResourceManager* Manager() {
    return Manager([](ResourceManager&) {});
  }
  Perks* PerkManager(std::vector<float> gain, std::vector<float> regen = {}) {
    auto* p = vk::GameObject::Create("PerkManager")->AddComponent<Perks>();
    p->gain = std::move(gain);
    p->regen = std::move(regen);
    PerkBonus::Install(p, p);
    return p;
  }
  void Seconds(double s) {
    const int n = static_cast<int>(s / kFrameResourceManager + 0.5);
    for (int i = 0; i < n; ++i) vk::Engine::RunFrame(kFrameResourceManager);
  }

  std::vector<std::vector<int>> events;
  std::function<void(const std::vector<int>&)> onResource = [this](const std::vector<int>& l) {
    events.push_back(l);
  };
  Velkin::ResourceHandler sub;
};

TEST_F(ResourceTest, ALevelStartsWithTheDatabaseKindsAndItsOwnStartingAmounts) {
  Manager([](ResourceManager& rm) { rm.startingValueList = {240}; });
  ASSERT_EQ(ResourceManager::GetResourceCount(), 3);
  const std::vector<Rsc>& kinds = ResourceManager::GetResourceList();
  EXPECT_EQ(kinds[0].name, "Coins");
  EXPECT_EQ(kinds[1].name, "Gears");
  EXPECT_EQ(kinds[2].name, "Gems");
  EXPECT_EQ(kinds[0].icon, "rsc_coin");
  EXPECT_EQ(Amounts(), (std::vector<int>{240, 10, 0}));
  EXPECT_EQ(ResourceManager::initialValueList, (std::vector<int>{240, 10, 0}));
  // The level's amounts are its own copy: the database keeps its defaults.
  ResourceManager::GainResource({5, 0, 0}, nullptr, false);
  ASSERT_NE(ResourceDB::Load(), nullptr);
  EXPECT_EQ((*ResourceDB::Load())[0].value, 200);
}

TEST_F(ResourceTest, SpendingStopsAtZeroAndReportsTheFullAmounts) {
  Manager([](ResourceManager& rm) { rm.startingValueList = {100, 0, 5}; });
  const std::vector<int> price{30, 0, 10};
  EXPECT_EQ(ResourceManager::HasSufficientResource(price), 2);
  ResourceManager::SpendResource(price);
  EXPECT_EQ(Amounts(), (std::vector<int>{70, 0, 0}));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (std::vector<int>{-30, 0, -10}));
  EXPECT_EQ(price, (std::vector<int>{30, 0, 10}));
}

TEST_F(ResourceTest, SufficiencyNamesTheFirstKindThatFallsShort) {
  Manager([](ResourceManager& rm) { rm.startingValueList = {100, 0, 5}; });
  struct Case {
    std::vector<int> price;
    int want;
  };
  const Case cases[] = {
      {{30, 1, 0}, 1}, {{0, 0, 0}, -1}, {{100, 0, 5}, -1}, {{101, 1, 6}, 0}, {{0, 0, 6}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ResourceManager::HasSufficientResource(c.price), c.want);

  vk::LogCapture log;
  EXPECT_EQ(ResourceManager::HasSufficientResource({30, 1}), -99);
  EXPECT_TRUE(log.Has("error, resource number doesnt match!    3     2"));
}

TEST_F(ResourceTest, GainsAreScaledByPerkAndCallerBonusesAndCutTowardZero) {
  Manager([](ResourceManager& rm) { rm.startingValueList = {0, 0, 0}; });
  PerkManager({0.25f, 0, 0});
  const std::vector<float> waveBonus{0.1f, 0, 0};
  ResourceManager::GainResource({10, 4, 0}, waveBonus, true);  // 10 x 1.35 = 13.5
  EXPECT_EQ(Amounts(), (std::vector<int>{13, 4, 0}));
  EXPECT_EQ(events.back(), (std::vector<int>{13, 4, 0}));

  ResourceManager::GainResource({10, 4, 0}, nullptr, false);  // store items pay as they are
  EXPECT_EQ(Amounts(), (std::vector<int>{23, 8, 0}));

  ResourceManager::GainResource({-7, 0, 0}, nullptr, true);  // -8.75 is cut toward zero
  EXPECT_EQ(events.back(), (std::vector<int>{-8, 0, 0}));
  ResourceManager::GainResource({-100, 0, 0}, nullptr, false);
  EXPECT_EQ(Amounts(), (std::vector<int>{0, 8, 0}));
}

TEST_F(ResourceTest, WithoutAPerkManagerGainsAreNotScaledAtAll) {
  Manager([](ResourceManager& rm) { rm.startingValueList = {0, 0, 0}; });
  const std::vector<float> waveBonus{0.5f, 0.5f, 0};
  ResourceManager::GainResource({10, 4, 0}, waveBonus, true);
  EXPECT_EQ(Amounts(), (std::vector<int>{10, 4, 0}));
}

TEST_F(ResourceTest, ListsOfTheWrongLengthChangeNothing) {
  Manager([](ResourceManager& rm) { rm.startingValueList = {50, 5, 1}; });
  ResourceManager::GainResource({10, 10}, nullptr, true);
  ResourceManager::SpendResource({10, 10, 10, 10});
  EXPECT_EQ(Amounts(), (std::vector<int>{50, 5, 1}));
  EXPECT_TRUE(events.empty());

  vk::LogCapture log;
  ResourceManager::SetResourceValue({1, 2});
  EXPECT_TRUE(log.Has("error, resource number doesnt match!"));
  ResourceManager::SetResourceValue({7, -3, 2});
  EXPECT_EQ(Amounts(), (std::vector<int>{7, 0, 2}));
  EXPECT_TRUE(events.empty());  // setting raises no event
}

// 0.5 coins a second pays one coin after the 2nd second, another after the
// 4th; scaled time at 0 pays nothing; a perk adds to the rate.
TEST_F(ResourceTest, GenerationPaysWholeUnitsOnScaledTime) {
  Manager([](ResourceManager& rm) {
    rm.startingValueList = {0, 0, 0};
    rm.enableRscGen = true;
    rm.rscGenRateList = {0.5f, 0, 0};
  });
  Seconds(1.9);
  EXPECT_EQ(Amounts(), (std::vector<int>{0, 0, 0}));
  Seconds(0.2);
  EXPECT_EQ(Amounts(), (std::vector<int>{1, 0, 0}));
  Seconds(2);
  EXPECT_EQ(Amounts(), (std::vector<int>{2, 0, 0}));
  vk::Time::SetTimeScale(0);
  Seconds(5);
  EXPECT_EQ(Amounts(), (std::vector<int>{2, 0, 0}));
  vk::Time::SetTimeScale(1);

  PerkManager({}, {0, 1, 0});
  Seconds(1);
  EXPECT_EQ(Amounts(), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(events.back(), (std::vector<int>{0, 1, 0}));
}

// Amounts near the top of the int range stop there: a gain never wraps a
// wallet round to nothing, a scaled gain never becomes a loss, and a spend
// of the most negative amount is a gain that stops at the top too.
TEST_F(ResourceTest, AmountsNearTheIntLimitSaturate) {
  struct Case {
    int start;
    int amount;
    bool spend;
    bool useMul;
    int want;
  };
  const Case cases[] = {
      {INT_MAX - 5, 10, false, false, INT_MAX},
      {INT_MAX, INT_MAX, false, true, INT_MAX},  // 2.5 x INT_MAX as a float
      {100, INT_MAX, false, true, INT_MAX},
      {10, INT_MIN, true, false, INT_MAX},
      {10, INT_MAX, true, false, 0},
      {INT_MAX, -INT_MAX, false, false, 0},
  };
  Manager([](ResourceManager& rm) { rm.startingValueList = {0, 0, 0}; });
  PerkManager({1.5f, 0, 0});
  for (const Case& c : cases) {
    ResourceManager::SetResourceValue({c.start, 0, 0});
    if (c.spend) ResourceManager::SpendResource({c.amount, 0, 0});
    else ResourceManager::GainResource({c.amount, 0, 0}, nullptr, c.useMul);
    EXPECT_EQ(Amounts()[0], c.want) << c.start << (c.spend ? " - " : " + ") << c.amount;
  }
}

// Generation at rates no float can count down one by one pays at once and
// stops at the top of the int range; the game goes on.
TEST_F(ResourceTest, HugeGenerationRatesPayAtOnce) {
  Manager([](ResourceManager& rm) {
    rm.startingValueList = {0, 0, 0};
    rm.enableRscGen = true;
    rm.rscGenRateList = {1e30f, INFINITY, 3e9f};
  });
  Seconds(1.1);
  EXPECT_EQ(Amounts(), (std::vector<int>{INT_MAX, INT_MAX, INT_MAX}));
  Seconds(1);
  EXPECT_EQ(Amounts(), (std::vector<int>{INT_MAX, INT_MAX, INT_MAX}));
}

TEST_F(ResourceTest, AShortGenerationListIsReportedAndTheRestGeneratesNothing) {
  vk::LogCapture log;
  Manager([](ResourceManager& rm) {
    rm.startingValueList = {0, 0, 0};
    rm.enableRscGen = true;
    rm.rscGenRateList = {1};
  });
  EXPECT_TRUE(log.HasFragment("rscGenRateList has 1 entries for 3 resource kinds"));
  Seconds(2.05);
  EXPECT_EQ(Amounts(), (std::vector<int>{2, 0, 0}));
}

// Win level A with some amounts, level B carries them; restarting B starts
// it again with what it began with, not with what it had at the restart.
TEST_F(ResourceTest, AmountsCarryFromAWonLevelAndARestartStartsOverFromThem) {
  vk::SceneManager::RegisterCodeScene("A", [] {
    vk::GameObject::Create("GameControl")->AddComponent<GameControl>();
    vk::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>()->startingValueList = {240, 10, 0};
    return true;
  });
  vk::SceneManager::RegisterCodeScene("B", [] {
    vk::GameObject::Create("GameControl")->AddComponent<GameControl>();
    vk::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>()->carryFromLastScene = true;
    return true;
  });

  // A first level that carries starts with the database amounts.
  ASSERT_TRUE(vk::SceneManager::LoadNow("B"));
  EXPECT_EQ(Amounts(), (std::vector<int>{200, 10, 0}));

  ASSERT_TRUE(vk::SceneManager::LoadNow("A"));
  ResourceManager::GainResource({60, 5, 0}, nullptr, false);
  GameControl::GameOver(true);
  EXPECT_EQ(ResourceManager::lastLevelValueList, (std::vector<int>{300, 15, 0}));

  ASSERT_TRUE(vk::SceneManager::LoadNow("B"));
  EXPECT_EQ(Amounts(), (std::vector<int>{300, 15, 0}));
  ResourceManager::SpendResource({250, 15, 0});
  GameControl::RestartScene();
  vk::Engine::RunFrame(kFrameResourceManager);
  EXPECT_EQ(vk::SceneManager::active()->name(), "B");
  EXPECT_EQ(Amounts(), (std::vector<int>{300, 15, 0}));

  // A lost level keeps nothing for the next one.
  ResourceManager::SpendResource({100, 0, 0});
  GameControl::GameOver(false);
  EXPECT_EQ(ResourceManager::lastLevelValueList, (std::vector<int>{300, 15, 0}));
}

// A listener that pays out again while a change is being announced (a
// bonus for reaching an amount) does not change what later listeners hear.
TEST_F(ResourceTest, AGainInsideTheAnnouncementKeepsEachPayload) {
  Manager([](ResourceManager& rm) { rm.startingValueList = {0, 0, 0}; });
  std::vector<std::vector<int>> heardLast;
  auto bonus = [](const std::vector<int>& l) {
    if (l[0] == 10) ResourceManager::GainResource({0, 1, 0}, nullptr, false);
  };
  auto last = [&](const std::vector<int>& l) { heardLast.push_back(l); };
  Velkin::onResourceE.Subscribe(Velkin::ResourceHandler::Bind(bonus));
  Velkin::onResourceE.Subscribe(Velkin::ResourceHandler::Bind(last));
  ResourceManager::GainResource({10, 0, 0}, nullptr, false);
  EXPECT_EQ(heardLast, (std::vector<std::vector<int>>{{0, 1, 0}, {10, 0, 0}}));
  EXPECT_EQ(Amounts(), (std::vector<int>{10, 1, 0}));
}

TEST_F(ResourceTest, TheRunReportCarriesTheAmountsAtTheEnd) {
  Manager([](ResourceManager& rm) { rm.startingValueList = {240, 10, 0}; });
  ResourceManager::SpendResource({40, 0, 0});
  vk::Engine::Shutdown();
  EXPECT_NE(vk::run_report::ToJson().find("\"resources\":{\"Coins\":200,\"Gears\":10,\"Gems\":0}"),
            std::string::npos)
      << vk::run_report::ToJson();
}

}  // namespace
}  // namespace td
