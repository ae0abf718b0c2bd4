// Creeps on small levels: walking, arriving and costing life, dying and
// paying, leaving smaller creeps behind, standing stunned, crawling slowed,
// looping, and finding their way when the maze on a platform changes.
#include "units/unit_creep.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "core/velkin.h"
#include "paths/node_grid.h"
#include "paths/path_finder.h"
#include "paths/platform_td.h"
#include "platform/physics.h"
#include "platform/player_store.h"
#include "support/td_level.h"
#include "units/score_counter.h"

namespace {

using testing_support::TdLevel;
using td::UnitCreep;

class Creeps : public ::testing::Test {
 protected:
  void TearDown() override {
    td::Velkin::onCreepDestinationE.Clear();
    td::Velkin::onCreepDestroyedE.Clear();
    td::SubPath::onPathChangedE.Clear();
    vk::Engine::Shutdown();
  }

  // One straight path 6 units long and one wave of `count` creeps.
  void StraightLevel(int life, UnitCreep*& tmpl, int count = 1) {
    TdLevel::Load(life, [&] {
      tmpl = TdLevel::CreepTemplate();
      td::PathTD* path = TdLevel::Path({{0, 0, 0}, {0, 0, 6}});
      TdLevel::Spawner(path, {TdLevel::OneGroup(tmpl, count)});
    });
  }
};

// A creep walks its path at its speed, arrives, costs its life cost, says so
// on the hub and leaves play.
TEST_F(Creeps, CreepWalksArrivesAndCostsLife) {
  UnitCreep* tmpl = nullptr;
  StraightLevel(5, tmpl);
  tmpl->moveSpeed = 3;
  tmpl->lifeCost = 2;
  int arrivals = 0;
  auto onArrive = [&](UnitCreep&) { ++arrivals; };
  td::Velkin::onCreepDestinationE.Subscribe(td::Velkin::CreepDestinationHandler::Bind(onArrive));

  td::SpawnManager::Spawn();
  TdLevel::Frames(1);
  ASSERT_EQ(TdLevel::Creeps().size(), 1u);
  UnitCreep* c = TdLevel::Creeps()[0];
  EXPECT_NEAR(c->GetDistFromDestination(), 6, 1e-3);
  // Towers find it on the creep layer, by the sphere it was given.
  std::vector<vk::Collider*> found;
  vk::Physics::OverlapSphere(c->transform().position(), 1, found, td::Velkin::Mask(td::Velkin::GetLayerCreep()));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject(), c->gameObject());
  TdLevel::Seconds(1);
  EXPECT_NEAR(c->transform().position().z, 3, 0.1);
  EXPECT_NEAR(c->GetDistFromDestination(), 3, 0.1);
  EXPECT_EQ(td::GameControl::GetPlayerLife(), 5);
  TdLevel::Seconds(1.2);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(td::GameControl::GetPlayerLife(), 3);
  TdLevel::Frames(2);
  EXPECT_TRUE(TdLevel::Creeps().empty());
  EXPECT_EQ(td::SpawnManager::GetActiveUnitCount(), 0);
}

// A killed creep pays a reward drawn between its bounds (the top excluded,
// exactly the bound when both are equal), its life value, and a kill in its
// category; hit again while dying it pays and counts nothing more.
TEST_F(Creeps, KilledCreepPaysOnceAndCountsItsCategory) {
  UnitCreep* tmpl = nullptr;
  StraightLevel(5, tmpl, 20);
  tmpl->valueRscMin = {5, 5};
  tmpl->valueRscMax = {10, 5};
  tmpl->lifeValue = 1;
  tmpl->category = UnitCreep::CreepCategory_::Tank;
  td::SpawnManager::Spawn();
  const int before = vk::Store().GetInt("TankDestroyedCount", 0);
  for (int i = 0; i < 20; ++i) {
    TdLevel::Frames(1);
    std::vector<UnitCreep*> alive = TdLevel::Creeps();
    ASSERT_FALSE(alive.empty());
    UnitCreep* c = alive.back();
    const int coins = TdLevel::Coins();
    const int gears = td::ResourceManager::GetResourceList()[1].value;
    c->ApplyDamage(100);
    const int paid = TdLevel::Coins() - coins;
    EXPECT_GE(paid, 5);
    EXPECT_LE(paid, 9);
    EXPECT_EQ(td::ResourceManager::GetResourceList()[1].value - gears, 5);
    c->Destroyed(0);  // an ability hitting it during its death
    EXPECT_EQ(TdLevel::Coins() - coins, paid);
    TdLevel::Seconds(1);
  }
  EXPECT_EQ(vk::Store().GetString("TankDestroyedCount"), std::to_string(before + 20));
  EXPECT_EQ(td::GameControl::GetPlayerLife(), 25);
}


// A creep of no category is no kill anyone counts.
// A lifetime counter at the top of the int range stays there.
TEST_F(Creeps, KillCounterAtTheIntLimitStaysThere) {
  vk::Store().SetString("TankDestroyedCount", "2147483646");
  EXPECT_EQ(td::ScoreCounter::Add("TankDestroyedCount", 5), 2147483647);
  EXPECT_EQ(td::ScoreCounter::Add("TankDestroyedCount"), 2147483647);
  EXPECT_EQ(vk::Store().GetString("TankDestroyedCount"), "2147483647");
}

TEST_F(Creeps, DefaultCategoryChangesNoStoredCounter) {
  UnitCreep* tmpl = nullptr;
  StraightLevel(5, tmpl);
  td::SpawnManager::Spawn();
  TdLevel::Frames(1);
  const char* keys[] = {"VehicleDestroyedCount", "TransportDestroyedCount", "TankDestroyedCount",
                        "MissileLauncherDestroyedCount", "DroneDestroyedCount",
                        "MilitarySpecialForceDestroyedCount"};
  TdLevel::Creeps()[0]->ApplyDamage(100);
  for (const char* k : keys) EXPECT_FALSE(vk::Store().HasKey(k)) << k;
}

// A dying creep leaves its children within half a unit of where it died,
// each with the design's share of its HP and shield, walking on from its
// place on the path and counted in its wave.
TEST_F(Creeps, ChildrenCarryOnFromWhereTheirParentDied) {
  UnitCreep* tmpl = nullptr;
  UnitCreep* child = nullptr;
  TdLevel::Load(5, [&] {
    tmpl = TdLevel::CreepTemplate("Carrier");
    child = TdLevel::CreepTemplate("Micro");
    td::PathTD* path = TdLevel::Path({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {8, 0, 4}});
    TdLevel::Spawner(path, {TdLevel::OneGroup(tmpl, 1)});
  });
  tmpl->defaultHP = 40;
  tmpl->defaultShield = 8;
  tmpl->spawnUponDestroyed = child;
  tmpl->spawnUponDestroyedCount = 3;
  tmpl->spawnUnitHPMultiplier = 0.5f;
  tmpl->moveSpeed = 4;
  td::SpawnManager::Spawn();
  TdLevel::Seconds(1.5);  // past the bend, walking section 2
  UnitCreep* parent = TdLevel::Creeps().at(0);
  ASSERT_EQ(parent->waypointID, 2);
  const glm::vec3 where = parent->transform().position();
  const int sub = parent->subWaypointID;
  parent->ApplyDamage(1000);

  std::vector<UnitCreep*> kids = TdLevel::Creeps();
  ASSERT_EQ(kids.size(), 3u);
  for (UnitCreep* k : kids) {
    EXPECT_LE(glm::distance(k->transform().position(), where), 0.75f);
    EXPECT_FLOAT_EQ(k->defaultHP, 20);
    EXPECT_FLOAT_EQ(k->HP, 20);
    EXPECT_FLOAT_EQ(k->shield, 4);
    EXPECT_EQ(k->waypointID, 2);
    EXPECT_EQ(k->subWaypointID, sub);
  }
  EXPECT_EQ(td::SpawnManager::GetActiveUnitCount(), 3);
  EXPECT_EQ(td::SpawnManager::GetWaveClearedCount(), 0);
  for (UnitCreep* k : kids) k->ApplyDamage(1000);
  EXPECT_EQ(td::SpawnManager::GetWaveClearedCount(), 1);
  EXPECT_EQ(td::SpawnManager::GetActiveUnitCount(), 0);
}

// A stunned creep stands for its stun; a slowed one walks at its slowed speed.
TEST_F(Creeps, StunStopsAndSlowScalesTheWalk) {
  UnitCreep* tmpl = nullptr;
  StraightLevel(5, tmpl, 2);
  tmpl->moveSpeed = 2;
  td::SpawnManager::Spawn();
  TdLevel::Seconds(1.1);  // both spawned
  std::vector<UnitCreep*> cs = TdLevel::Creeps();
  ASSERT_EQ(cs.size(), 2u);
  UnitCreep* stunned = cs[0];
  UnitCreep* slowed = cs[1];
  const float z0 = stunned->transform().position().z;
  const float z1 = slowed->transform().position().z;
  stunned->ApplyStun(1);
  slowed->ApplySlow(td::Slow(0.5f, 5));
  TdLevel::Seconds(0.9);
  EXPECT_FLOAT_EQ(stunned->transform().position().z, z0);
  EXPECT_NEAR(slowed->transform().position().z - z1, 0.9, 0.05);
  EXPECT_FLOAT_EQ(slowed->GetMoveSpeed(), 1);
  TdLevel::Seconds(0.5);
  EXPECT_GT(stunned->transform().position().z, z0 + 0.5f);
}

// A walking creep faces where it goes: along each straight of its path, and
// toward its next point from wherever it was pushed to.
TEST_F(Creeps, WalkingCreepFacesItsNextPointEvenAfterBeingPushed) {
  UnitCreep* tmpl = nullptr;
  TdLevel::Load(5, [&] {
    tmpl = TdLevel::CreepTemplate();
    td::PathTD* path = TdLevel::Path({{0, 0, 0}, {0, 0, 8}, {8, 0, 8}});
    TdLevel::Spawner(path, {TdLevel::OneGroup(tmpl, 1)});
  });
  tmpl->moveSpeed = 2;
  td::SpawnManager::Spawn();
  TdLevel::Seconds(1);
  ASSERT_EQ(TdLevel::Creeps().size(), 1u);
  UnitCreep* c = TdLevel::Creeps()[0];
  const auto facing = [c] { return c->transform().forward(); };
  EXPECT_NEAR(glm::dot(facing(), glm::vec3(0, 0, 1)), 1, 1e-4);

  const glm::vec3 goal = glm::vec3(0, 0, 8) + c->GetPathDynamicOffset();
  c->transform().SetPosition(c->transform().position() + glm::vec3(3, 0, 0));
  TdLevel::Seconds(0.5);
  const glm::vec3 toGoal = glm::normalize(goal - c->transform().position());
  EXPECT_NEAR(glm::dot(facing(), toGoal), 1, 1e-4);

  TdLevel::Seconds(4.5);  // round the corner and on along the second straight
  EXPECT_NEAR(glm::dot(facing(), glm::vec3(1, 0, 0)), 1, 1e-4);
}

// On a looping path a creep costs life at every arrival but stays in its
// wave: the wave is not cleared (nor the level won) while it walks, and
// killing it later clears the wave once.
TEST_F(Creeps, LoopingCreepCostsLifeEachLapAndCountsOutOnceWhenKilled) {
  UnitCreep* tmpl = nullptr;
  td::PathTD* path = nullptr;
  TdLevel::Load(10, [&] {
    tmpl = TdLevel::CreepTemplate();
    path = TdLevel::Path({{0, 0, 0}, {0, 0, 3}, {3, 0, 3}});
    path->loop = true;
    path->loopPoint = 0;
    TdLevel::Spawner(path, {TdLevel::OneGroup(tmpl, 1)});
  });
  tmpl->moveSpeed = 6;
  int cleared = 0;
  auto onCleared = [&](int) { ++cleared; };
  td::Velkin::onWaveClearedE.Subscribe(td::Velkin::WaveClearedHandler::Bind(onCleared));
  td::SpawnManager::Spawn();
  TdLevel::Seconds(4);  // three laps and more
  EXPECT_LE(td::GameControl::GetPlayerLife(), 8);
  EXPECT_EQ(cleared, 0);
  EXPECT_FALSE(td::GameControl::IsGameOver());
  EXPECT_EQ(td::SpawnManager::GetActiveUnitCount(), 1);
  ASSERT_EQ(TdLevel::Creeps().size(), 1u);
  TdLevel::Creeps()[0]->ApplyDamage(100);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(td::SpawnManager::GetActiveUnitCount(), 0);
  EXPECT_TRUE(td::GameControl::HasPlayerWon());
  td::Velkin::onWaveClearedE.Clear();
}

// A fixed line loops as a maze path does: from the last point straight to
// the loop point's waypoint, then on, costing life once per lap, never
// shuttling over the last leg.
TEST_F(Creeps, LoopingLineWalksBackToTheLoopPoint) {
  UnitCreep* tmpl = nullptr;
  TdLevel::Load(10, [&] {
    tmpl = TdLevel::CreepTemplate();
    td::PathTD* path = TdLevel::Path({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 8}});
    path->loop = true;
    path->loopPoint = 1;
    TdLevel::Spawner(path, {TdLevel::OneGroup(tmpl, 1)});
  });
  tmpl->moveSpeed = 4;
  tmpl->lifeCost = 1;
  td::SpawnManager::Spawn();
  TdLevel::Seconds(3.2);  // 12 units to the end: the first arrival
  ASSERT_EQ(td::GameControl::GetPlayerLife(), 9);
  ASSERT_EQ(TdLevel::Creeps().size(), 1u);
  UnitCreep* c = TdLevel::Creeps()[0];
  float nearestToLoopPoint = 1e9f;
  for (int f = 0; f < 60 * 3; ++f) {  // the way back is 5.7 units
    TdLevel::Frames(1);
    nearestToLoopPoint = std::min(nearestToLoopPoint, glm::distance(c->transform().position(), glm::vec3(0, 0, 4)));
  }
  EXPECT_LT(nearestToLoopPoint, 0.1f);
  EXPECT_EQ(td::GameControl::GetPlayerLife(), 9) << "a creep that bounces costs life at every bounce";
  TdLevel::Seconds(1.5);  // a lap is 13.7 units: the second arrival
  EXPECT_EQ(td::GameControl::GetPlayerLife(), 8);
}

// ---------------------------------------------------------------- platforms

class PlatformCreeps : public Creeps {
 protected:
  // Spawn (0,0,-4) -> in front (10,0,1)... a 5 x 3 platform of 1-unit cells
  // at x 10..14 -> out (16,0,1) -> goal far on at (60,0,1).
  void Build(int scanLimit) {
    TdLevel::Load(10, [&] {
      tmpl = TdLevel::CreepTemplate();
      finder = vk::GameObject::Create("PathFinder")->AddComponent<td::PathFinder>();
      vk::GameObject* pgo = TdLevel::Waypoint({10, 0, 0});
      pgo->SetLayer(td::Velkin::GetLayerPlatform());
      platform = pgo->AddComponent<td::PlatformTD>();
      path = vk::GameObject::Create("Path")->AddComponent<td::PathTD>();
      path->createPathLine = false;
      path->dynamicOffset = 0;
      path->wpList = {TdLevel::Waypoint({8, 0, 1}), pgo, TdLevel::Waypoint({16, 0, 1}),
                      TdLevel::Waypoint({60, 0, 1})};
      TdLevel::Spawner(path, {TdLevel::OneGroup(tmpl, 1)});
    });
    finder->ScanNodeLimitPerFrame = scanLimit;
    platform->gridSize = 1.0f;
    platform->nodeGraph = td::MakeFlatGrid(5, 3, 1.0f, false);
    for (td::NodeTD& n : *platform->nodeGraph) n.pos += glm::vec3(10, 0, 0);
    platform->nodeGraph->FinishLinks();
    platform->InitSubPaths();
    TdLevel::Frames(30);  // the first route arrives
    sp = platform->GetSubPath(0);
  }
  UnitCreep* tmpl = nullptr;
  td::PathFinder* finder = nullptr;
  td::PlatformTD* platform = nullptr;
  td::PathTD* path = nullptr;
  td::SubPath* sp = nullptr;
};

// A route whose answer comes only after the creep has left the platform
// section is dropped: the creep keeps walking the section it is in.
TEST_F(PlatformCreeps, LateRouteAnswerForASectionLeftBehindIsDropped) {
  Build(1);
  tmpl->moveSpeed = 20;
  td::SpawnManager::Spawn();
  UnitCreep* c = nullptr;
  for (int i = 0; i < 200 && !c; ++i) {
    TdLevel::Frames(1);
    for (UnitCreep* k : TdLevel::Creeps())
      if (k->waypointID == 1) c = k;
  }
  ASSERT_NE(c, nullptr);
  // The path finder is busy with other searches for a while...
  for (int i = 0; i < 6; ++i)
    td::PathFinder::GetPath(&(*platform->nodeGraph)[0], &(*platform->nodeGraph)[14], platform->nodeGraph,
                            [](td::Route) {});
  sp->SetPath(sp->path);  // ...when the maze changes and the creep asks for a route of its own
  for (int i = 0; i < 200 && c->waypointID == 1; ++i) TdLevel::Frames(1);
  ASSERT_EQ(c->waypointID, 2);
  while (finder->searching || !finder->searchQueueList.empty()) TdLevel::Frames(1);
  ASSERT_FALSE(c->IsDestroyed());
  EXPECT_GE(c->waypointID, 2);
  EXPECT_EQ(c->subPath, path->GetWPSectionPath(c->waypointID));
}

// A creep whose own search finds no way keeps the route it walks; a section
// with no route at all is crossed straight, with a warning, and the creep
// still arrives.
TEST_F(PlatformCreeps, NoRouteNeverLeavesACreepWithoutOne) {
  Build(1000);
  tmpl->moveSpeed = 2;
  td::SpawnManager::Spawn();
  UnitCreep* c = nullptr;
  for (int i = 0; i < 400 && !c; ++i) {
    TdLevel::Frames(1);
    for (UnitCreep* k : TdLevel::Creeps())
      if (k->waypointID == 1) c = k;
  }
  ASSERT_NE(c, nullptr);
  const std::vector<glm::vec3> walking = c->subPath;
  sp->endN->walkable = false;  // nothing can reach the exit
  c->ResetSubPath(*sp);
  EXPECT_EQ(c->subPath, walking);
  sp->endN->walkable = true;

  vk::LogCapture log;
  sp->path.clear();  // a crossing whose route was never found
  c->waypointID = 0;
  c->subWaypointID = 0;
  c->SetSubPath({{8, 0, 1}});
  TdLevel::Seconds(30);
  EXPECT_TRUE(log.HasWarning("Creep: no route across section 1, walking straight on"));
  EXPECT_EQ(td::GameControl::GetPlayerLife(), 9);
}

// A flying creep crosses a platform in a straight line from the route's first
// to its last point, on the flying layer, and takes no notice of maze changes.
TEST_F(PlatformCreeps, FlyingCreepCrossesStraightAndIgnoresTheMaze) {
  Build(1000);
  tmpl->flying = true;
  tmpl->moveSpeed = 2;
  td::SpawnManager::Spawn();
  UnitCreep* c = nullptr;
  for (int i = 0; i < 400 && !c; ++i) {
    TdLevel::Frames(1);
    for (UnitCreep* k : TdLevel::Creeps())
      if (k->waypointID == 1) c = k;
  }
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->gameObject()->layer(), td::Velkin::GetLayerCreepF());
  ASSERT_GT(sp->path.size(), 2u);
  EXPECT_EQ(c->subPath, (std::vector<glm::vec3>{sp->path.front(), sp->path.back()}));
  const std::vector<glm::vec3> walking = c->subPath;
  td::Route detour = sp->path;
  detour.insert(detour.begin() + 1, glm::vec3(12, 0, 2));
  sp->SetPath(detour);
  TdLevel::Frames(2);
  EXPECT_EQ(c->subPath, walking);
}

}  // namespace
