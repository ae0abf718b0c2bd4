// The unit index answers range queries exactly as a walk over the whole
// scene would: the same units in the same order, however the units were
// moved, re-parented, parked in the pool, switched off or sent to the kept
// scene since the last query; and a tower's scan therefore picks the same
// target by every priority.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "core/object_pool.h"
#include "platform/random.h"
#include "units/unit_attack.h"
#include "units/unit_index.h"
#include "units/unit_turret.h"

namespace td {
namespace {

using testing::Battlefield;

constexpr int kCreep = 31, kFlying = 30, kTower = 29;
constexpr LayerMask kAll = 0xFFFFFFFFu;

class UnitIndexTest : public Battlefield {
 protected:
  // A random crowd: units on the creep, flying, tower and default layers,
  // a few as children of others (before or after the parent's own unit in
  // the scene walk), some with two units on one object.
  void Crowd(int n, vk::Rng& rng) {
    for (int i = 0; i < n; ++i) {
      const int layers[] = {kCreep, kCreep, kFlying, kTower, 0};
      vk::GameObject* parent = nullptr;
      if (!units.empty() && rng.Range(0, 5) == 0) parent = units[std::size_t(rng.Range(0, int(units.size())))]->gameObject();
      vk::GameObject* go = vk::GameObject::Create("u" + std::to_string(i), parent);
      go->SetLayer(layers[rng.Range(0, 5)]);
      go->transform().SetPosition(Spot(rng));
      Unit* u = go->AddComponent<Unit>();
      u->HP = float(rng.Range(1, 100));
      units.push_back(u);
      if (rng.Range(0, 12) == 0) units.push_back(go->AddComponent<Unit>());
    }
  }

  static glm::vec3 Spot(vk::Rng& rng) {
    // On a lattice now and then, so units stand exactly at a query's range.
    if (rng.Range(0, 3) == 0) return {float(rng.Range(-8, 9)), 0, float(rng.Range(-8, 9))};
    return {rng.Range(-30.0f, 30.0f), rng.Range(-2.0f, 2.0f), rng.Range(-30.0f, 30.0f)};
  }

  // Something a game does to a unit between two queries.
  void Disturb(vk::Rng& rng) {
    Unit* u = units[std::size_t(rng.Range(0, int(units.size())))];
    vk::GameObject* go = u->gameObject();
    switch (rng.Range(0, 9)) {
      case 0: go->transform().SetPosition(Spot(rng)); break;
      case 1: go->SetActive(!go->activeSelf()); break;
      case 2: u->destroyed = !u->destroyed; break;
      case 3: u->SetEnabled(!u->enabled()); break;
      case 4: go->SetLayer(rng.Range(0, 2) ? kCreep : kTower); break;
      case 5: {  // into another object, or back to the roots
        vk::GameObject* p = units[std::size_t(rng.Range(0, int(units.size())))]->gameObject();
        for (vk::GameObject* a = p; a; a = a->parent())
          if (a == go) p = nullptr;  // never under itself
        go->SetParent(rng.Range(0, 2) ? p : nullptr);
        break;
      }
      case 6: go->transform().SetSiblingIndex(0); break;
      case 7:  // a parent moving carries its children along
        if (vk::GameObject* p = go->parent()) p->transform().SetPosition(Spot(rng));
        break;
      case 8:
        if (!go->parent()) vk::DontDestroyOnLoad(go);
        break;
    }
  }

  static void ExpectSameAsTheWalk(glm::vec3 pos, float range, float minRange, LayerMask mask) {
    std::vector<Unit*> fromIndex, fromWalk;
    UnitIndex::Query(pos, range, minRange, mask, fromIndex);
    UnitIndex::QueryByScan(pos, range, minRange, mask, fromWalk);
    ASSERT_EQ(fromIndex, fromWalk) << "at " << pos.x << "," << pos.y << "," << pos.z << " range " << range
                                   << " min " << minRange << " mask " << mask;
  }

  std::vector<Unit*> units;
};

TEST_F(UnitIndexTest, AnswersLikeAWalkOverTheSceneWhateverHappensBetweenQueries) {
  vk::Rng rng(7);
  Crowd(300, rng);
  const LayerMask masks[] = {Velkin::Mask(kCreep), Velkin::Mask(kCreep, kFlying), Velkin::Mask(kTower),
                             kAll};
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const glm::vec3 at = Spot(rng);
    const float range = rng.Range(0, 4) == 0 ? float(rng.Range(0, 12)) : rng.Range(0.0f, 25.0f);
    const float minRange = rng.Range(0, 3) == 0 ? float(rng.Range(0, 4)) : 0.0f;
    ExpectSameAsTheWalk(at, range, minRange, masks[rng.Range(0, 4)]);
    for (int k = rng.Range(0, 4); k > 0; --k) Disturb(rng);
    if (round % 50 == 49) vk::Engine::RunFrame(testing::kFrame);
  }
}

TEST_F(UnitIndexTest, QueriesTheGridCannotBoundStillAnswerLikeTheWalk) {
  vk::Rng rng(9);
  Crowd(40, rng);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // A unit thrown to a position that is no number is in every range of the walk.
  units[3]->gameObject()->transform().SetPosition({nan, 0, 0});
  units[5]->gameObject()->transform().SetPosition({1e30f, 0, -1e30f});
  for (glm::vec3 at : {glm::vec3(0), glm::vec3(nan, 0, 0), glm::vec3(inf, 0, 0), glm::vec3(1e30f, 0, 0)})
    for (float range : {0.0f, 5.0f, -5.0f, 1e20f, inf, nan}) ExpectSameAsTheWalk(at, range, 0, kAll);
}

// Creeps go back to the pool and come out again at the end of the scene's
// roots; the scan order follows, so a random pick lands on the same creep.
// A caller holding the answer of one query may query again (a death in a
// blast wakes another unit's scan): each answer stays as it was given.
TEST_F(UnitIndexTest, AnswersLentForNestedQueriesStayApart) {
  vk::Rng rng(11);
  Crowd(300, rng);
  std::vector<Unit*> here, there;
  UnitIndex::QueryByScan({0, 0, 0}, 12, 0, kAll, here);
  UnitIndex::QueryByScan({20, 0, 20}, 9, 0, kAll, there);
  ASSERT_FALSE(here.empty());
  ASSERT_FALSE(there.empty());
  {
    UnitIndex::Lease outer;
    UnitIndex::Query({0, 0, 0}, 12, 0, kAll, outer.units());
    {
      UnitIndex::Lease inner;
      UnitIndex::Query({20, 0, 20}, 9, 0, kAll, inner.units());
      EXPECT_EQ(inner.units(), there);
    }
    UnitIndex::Lease again;  // takes the list the inner lease gave back, emptied
    EXPECT_TRUE(again.units().empty());
    EXPECT_EQ(outer.units(), here);
  }
}

TEST_F(UnitIndexTest, PooledCreepsKeepTheOrderOfTheScene) {
  vk::GameObject* tmpl = vk::GameObject::CreateDetached("Creep");
  tmpl->SetLayer(kCreep);
  tmpl->AddComponent<Unit>();
  ObjectPoolManager::New(tmpl, 20);
  vk::Rng rng(5);
  std::vector<vk::GameObject*> out;
  for (int round = 0; round < 200; ++round) {
    if (out.size() < 20 && rng.Range(0, 2) == 0) {
      out.push_back(ObjectPoolManager::Spawn(tmpl, Spot(rng), glm::quat(1, 0, 0, 0)));
    } else if (!out.empty()) {
      const std::size_t i = std::size_t(rng.Range(0, int(out.size())));
      ObjectPoolManager::Unspawn(out[i]);
      out.erase(out.begin() + std::ptrdiff_t(i));
    }
    ExpectSameAsTheWalk(Spot(rng), 15, 0, Velkin::Mask(kCreep));
  }
}

// The scan asks the index; with the walk's list instead it would choose the
// same target for every priority, random draws included.
TEST_F(UnitIndexTest, ScanPicksTheWalksTargetForEveryPriority) {
  vk::Rng rng(11);
  Crowd(200, rng);
  UnitTower* t = Tower(TowerType_::Turret, {Level(1, 1, 12)});
  t->maskTarget = Velkin::Mask(kCreep, kFlying);
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    t->transform().SetPosition(Spot(rng));
    t->directionalTargeting = round % 3 == 0;
    t->dirScanAngle = float(rng.Range(0, 360));
    for (int p = 0; p <= int(Unit::TargetPriority_::Random); ++p) {
      t->targetPriority = Unit::TargetPriority_(p);
      t->target = nullptr;
      vk::Random::Seed(std::uint32_t(round * 10 + p));
      ScanForTarget(*t);
      Unit* picked = t->GetTarget();

      // The same choice made from the walk's list.
      std::vector<Unit*> walk;
      const glm::vec3 pos = t->transform().position();
      UnitIndex::QueryByScan(pos, t->GetRange(), t->GetRangeMin(), t->maskTarget, walk);
      if (t->directionalTargeting)
        std::erase_if(walk, [&](Unit* c) {
          return !InAcquireCone(ConeAngle(t->dirScanRot, pos, c->transform().position()), t->dirScanFOV);
        });
      std::vector<TargetCandidate> candidates;
      for (Unit* c : walk)
        candidates.push_back({glm::distance(pos, c->transform().position()), c->HP, c->GetDistFromDestination()});
      vk::Random::Seed(std::uint32_t(round * 10 + p));
      const int pick = ChooseTarget(TargetPriority_(p), candidates);
      EXPECT_EQ(picked, pick < 0 ? nullptr : walk[std::size_t(pick)]) << "priority " << p;
    }
    for (int k = 0; k < 3; ++k) Disturb(rng);
  }
}

}  // namespace
}  // namespace td
