// A unit's moments on its model: the driver turns spawn, walking, hits,
// attacks, construction, teardown, death and arrival into the animator's
// parameters, lays the unit's own clips over the controller's placeholders,
// and answers the delays that combat waits for.
#include "units/unit_animation.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "combat_fixture.h"
#include "core/content_db.h"
#include "core/object_pool.h"
#include "platform/animator.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/transform.h"
#include "units/unit.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

namespace td {
namespace {

using testing::Battlefield;
using testing::kFrame;

std::shared_ptr<vk::ClipRecipe> Clip(vk::ClipRecipe::Kind kind, float amount, float duration, std::string part = "",
                                   std::vector<std::string> parts = {}) {
  auto c = std::make_shared<vk::ClipRecipe>();
  c->kind = kind;
  c->amount = amount;
  c->duration = duration;
  c->part = std::move(part);
  c->parts = std::move(parts);
  return c;
}

using K = vk::ClipRecipe::Kind;

// A unit whose model ("Model", with a "Barrel" and a "Wheel") carries the
// animator; `dress` sets the driver's clips before the unit wakes.
template <class U = Unit>
U* Animated(const std::function<void(UnitAnimation&)>& dress, bool withAnimator = true, bool asTemplate = false) {
  vk::GameObject* go = asTemplate ? vk::GameObject::CreateDetached("Unit") : vk::GameObject::Create("Unit");
  go->SetActive(false);
  U* u = go->template AddComponent<U>();
  u->stats.emplace_back();
  u->defaultHP = 50;
  vk::GameObject* model = vk::GameObject::Create("Model", go);
  model->transform().SetLocalPosition({0, 0.1f, 0});
  vk::GameObject::Create("Barrel", model)->transform().SetLocalPosition({0, 1, 0.5f});
  vk::GameObject::Create("Wheel", model)->transform().SetLocalEulerAngles({0, 0, 90});
  auto* anim = model->AddComponent<vk::Animator>();
  auto* driver = go->AddComponent<UnitAnimation>();
  driver->animator = withAnimator ? anim : nullptr;
  dress(*driver);
  if (!asTemplate) go->SetActive(true);
  return u;
}

void Everything(UnitAnimation& a) {
  a.clipSpawn = Clip(K::Pop, 0, 0.4f);
  a.clipHit = Clip(K::Shake, 0.1f, 0.2f);
  a.clipAttack = Clip(K::Recoil, 0.2f, 0.4f, "Barrel");
  a.attackDelay = 0.3f;
  a.clipMove = Clip(K::Roll, 0, 1.0f, "", {"Wheel"});
  a.clipConstruct = Clip(K::Rise, 1.0f, 1.0f);
  a.clipDeconstruct = Clip(K::Sink, 1.0f, 1.0f);
  a.clipDestroyed = Clip(K::TipOver, 80, 2.0f);
  a.clipDestination = Clip(K::Shrink, 0, 0.5f);
}

class UnitAnimations : public Battlefield {
 protected:
  static vk::Animator& AnimatorOf(Unit& u) { return *u.gameObject()->Find("Model")->GetComponent<vk::Animator>(); }
  static vk::Transform& Part(Unit& u, const char* path) { return u.gameObject()->Find(path)->transform(); }
};

// Every moment of the unit, called the way combat calls it, fires its
// parameter and plays the clip the unit set for it; the three timed ones
// answer their delay.
TEST_F(UnitAnimations, EachMomentPlaysTheUnitsOwnClip) {
  struct Case {
    const char* moment;
    std::function<float(Unit&)> play;
    const char* state;
    float answer;
    std::function<bool(Unit&)> posed;  // what shows on the model a tenth of a second in
  };
  const Case cases[] = {
      {"spawn", [](Unit& u) { u.PlayAnimSpawn(); return 0.0f; }, "Spawn", 0,
       [](Unit& u) { return Part(u, "Model").localScale().x < 0.5f; }},
      {"hit", [](Unit& u) { u.PlayAnimHit(); return 0.0f; }, "Hit", 0,
       [](Unit& u) { return glm::distance(Part(u, "Model").localPosition(), glm::vec3(0, 0.1f, 0)) > 0.02f; }},
      {"attack", [](Unit& u) { return u.PlayAnimAttack(); }, "Attack", 0.3f,
       [](Unit& u) { return Part(u, "Model/Barrel").localPosition().z < 0.4f; }},
      {"construct", [](Unit& u) { u.PlayAnimConstruct(); return 0.0f; }, "Construct", 0,
       [](Unit& u) { return Part(u, "Model").localPosition().y < -0.7f; }},
      {"deconstruct", [](Unit& u) { u.PlayAnimDeconstruct(); return 0.0f; }, "Deconstruct", 0,
       [](Unit& u) { return Part(u, "Model").localPosition().y < 0.05f; }},
      {"destroyed", [](Unit& u) { return u.PlayAnimDestroyed(); }, "Destroyed", 2.0f,
       [](Unit& u) { return Part(u, "Model").localEulerAngles().x > 3.0f; }},
      {"destination", [](Unit& u) { return u.PlayAnimDestination(); }, "Destination", 0.5f,
       [](Unit& u) { return Part(u, "Model").localScale().x > 1.0f; }},
      {"walking", [](Unit& u) { u.PlayAnimMove(3.0f); return 0.0f; }, "Move", 0,
       [](Unit& u) { return std::abs(Part(u, "Model/Wheel").localEulerAngles().x) > 1.0f; }},
  };
  Unit* u = Animated(Everything);
  vk::Animator& anim = AnimatorOf(*u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    // Each moment on a unit fresh from the pool.
    u->gameObject()->SetActive(false);
    u->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(c.play(*u), c.answer);
    Seconds(0.1);
    EXPECT_EQ(anim.currentState(), c.state);
    EXPECT_TRUE(c.posed(*u));
  }
  EXPECT_FLOAT_EQ(anim.GetFloat("Speed"), 3.0f);
  // Taken from the pool again: alive, not arrived, the model where it was made.
  u->gameObject()->SetActive(false);
  u->gameObject()->SetActive(true);
  EXPECT_FALSE(anim.GetBool("Destroyed"));
  EXPECT_FALSE(anim.GetBool("Destination"));
  EXPECT_EQ(anim.currentState(), "Idle");
  EXPECT_LT(glm::distance(Part(*u, "Model").localPosition(), glm::vec3(0, 0.1f, 0)), 1e-5f);
}

// One controller serves every model: two units whose attack clips differ
// kick their barrels by their own distances, and the driver's clip stands in
// for one the animator's content gave the same placeholder.
TEST_F(UnitAnimations, TheUnitsClipsOverrideThePlaceholders) {
  Unit* light = Animated([](UnitAnimation& a) { a.clipAttack = Clip(K::Recoil, 0.1f, 0.5f, "Barrel"); });
  Unit* heavy = Animated([](UnitAnimation& a) {
    a.clipAttack = Clip(K::Recoil, 0.4f, 0.5f, "Barrel");
    vk::ClipRecipe other;
    other.placeholder = "DummyAttack";
    other.kind = K::Recoil;
    other.part = "Barrel";
    other.amount = 3.0f;
    a.animator->clips.push_back(other);
  });
  EXPECT_EQ(AnimatorOf(*light).controller, AnimatorOf(*heavy).controller);
  (void)light->PlayAnimAttack();
  (void)heavy->PlayAnimAttack();
  Seconds(5 * kFrame);  // the deepest point of a recoil comes at 15 % of it
  EXPECT_NEAR(Part(*light, "Model/Barrel").localPosition().z, 0.5f - 0.1f, 0.03f);
  EXPECT_NEAR(Part(*heavy, "Model/Barrel").localPosition().z, 0.5f - 0.4f, 0.1f);
  Seconds(0.6);
  EXPECT_NEAR(Part(*heavy, "Model/Barrel").localPosition().z, 0.5f, 1e-5f) << "back in place";
}

// Clips the unit does not have fire nothing; an attack still waits its
// delay. Without an animator the driver says so once and the unit plays
// as one without animation.
TEST_F(UnitAnimations, MissingClipsAndAMissingAnimator) {
  Unit* bare = Animated([](UnitAnimation& a) { a.attackDelay = 0.3f; });
  EXPECT_FLOAT_EQ(bare->PlayAnimAttack(), 0.3f);
  EXPECT_FLOAT_EQ(bare->PlayAnimDestroyed(), 0.0f);
  EXPECT_FLOAT_EQ(bare->PlayAnimDestination(), 0.0f);
  bare->PlayAnimHit();
  bare->PlayAnimSpawn();
  Seconds(0.1);
  EXPECT_EQ(AnimatorOf(*bare).currentState(), "Idle");
  EXPECT_FALSE(AnimatorOf(*bare).GetBool("Destroyed"));

  vk::LogCapture log;
  Unit* blind = Animated(Everything, /*withAnimator=*/false);
  EXPECT_EQ(log.CountOf("Animator component is not assigned for UnitAnimation"), 1);
  EXPECT_EQ(blind->uAnimation, nullptr);
  EXPECT_FLOAT_EQ(blind->PlayAnimDestroyed(), 0.0f);
  EXPECT_FLOAT_EQ(blind->PlayAnimAttack(), 0.0f);
}

// A creep with a 2-second death clip stays 2 s in the scene before the pool
// takes it back; the copy that comes out next is alive on its model too.
TEST_F(UnitAnimations, ADeathClipKeepsTheWreckForItsLength) {
  UnitCreep* tmpl = Animated<UnitCreep>(Everything, true, /*asTemplate=*/true);
  vk::GameObject* go = ObjectPoolManager::Spawn(tmpl->gameObject(), glm::vec3(0), glm::quat(1, 0, 0, 0));
  auto* c = go->GetComponent<UnitCreep>();
  c->Init(nullptr, 1, 0);
  Seconds(0.5);
  c->ApplyDamage(1000);
  EXPECT_TRUE(AnimatorOf(*c).GetBool("Destroyed"));
  Seconds(1.9);
  EXPECT_TRUE(go->activeSelf()) << "still tipping over";
  Seconds(0.2);
  EXPECT_FALSE(go->activeSelf()) << "back in the pool";

  // The pool hands out its other copies first; the dead one comes back in turn.
  vk::GameObject* again = nullptr;
  for (int i = 0; i < 16 && again != go; ++i)
    again = ObjectPoolManager::Spawn(tmpl->gameObject(), glm::vec3(0), glm::quat(1, 0, 0, 0));
  ASSERT_EQ(again, go);
  EXPECT_FALSE(AnimatorOf(*c).GetBool("Destroyed"));
  EXPECT_LT(glm::length(Part(*c, "Model").localEulerAngles()), 1e-3f);
}

// The walk clip plays at the unit's speed: wheels turn twice as far at twice
// the speed, and not at all standing still.
TEST_F(UnitAnimations, WheelsTurnWithSpeed) {
  Unit* u = Animated([](UnitAnimation& a) { a.clipMove = Clip(K::Roll, 0, 4.0f, "", {"Wheel"}); });
  vk::Transform& wheel = Part(*u, "Model/Wheel");
  // Turned about its axle (local x) from rest, in degrees: one turn per 4 units.
  auto turned = [&] {
    const glm::quat rest = vk::EulerToQuat({0, 0, 90});
    const glm::quat d = wheel.localRotation() * glm::inverse(rest);
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(d.w))));
  };
  struct Case {
    float speed;
    float degrees;  // after 0.5 s
  };
  for (const Case& c : {Case{1.0f, 45.0f}, Case{2.0f, 90.0f}, Case{0.0f, 0.0f}}) {
    SCOPED_TRACE(c.speed);
    u->gameObject()->SetActive(false);
    u->gameObject()->SetActive(true);
    u->PlayAnimMove(c.speed);
    vk::Engine::RunFrame(kFrame);  // enters the walk
    const float start = turned();
    Seconds(0.5);
    EXPECT_NEAR(turned() - start, c.degrees, 2.0f);
  }
}

// Where every part of a model is, relative to the unit.
void PoseBelow(const vk::Transform& t, const glm::mat4& toUnit, std::vector<glm::mat4>& out) {
  for (const vk::Transform* c : t.children()) {
    out.push_back(toUnit * c->localToWorldMatrix());
    PoseBelow(*c, toUnit, out);
  }
}
std::vector<glm::mat4> Pose(const Unit& u) {
  std::vector<glm::mat4> out;
  PoseBelow(u.transform(), u.transform().worldToLocalMatrix(), out);
  return out;
}

float Moved(const std::vector<glm::mat4>& a, const std::vector<glm::mat4>& b) {
  float most = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    for (int c = 0; c < 4; ++c) most = std::max(most, glm::distance(a[i][c], b[i][c]));
  return most;
}

// The shipped units: every creep moves something on its model while it
// walks (wheels, cleats, legs, a drone's bob) and pops up as it enters the
// map; every tower rises out of the ground as it is built.
TEST_F(UnitAnimations, ShippedCreepsWalkAndShippedTowersRise) {
  vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  const std::vector<UnitCreep*>* creeps = CreepDB::Load();
  ASSERT_TRUE(creeps && !creeps->empty());
  for (UnitCreep* kind : *creeps) {
    SCOPED_TRACE(kind->unitName);
    vk::GameObject* go = vk::Instantiate(kind->gameObject(), glm::vec3(0), glm::quat(1, 0, 0, 0));
    go->SetActive(true);
    auto* u = go->GetComponent<UnitCreep>();
    ASSERT_NE(u->uAnimation, nullptr);
    u->PlayAnimSpawn();
    Seconds(0.1);
    EXPECT_LT(Part(*u, "Model").localScale().x, 0.9f) << "growing into the map";
    Seconds(0.5);
    u->PlayAnimMove(u->moveSpeed);
    Seconds(0.1);
    const std::vector<glm::mat4> before = Pose(*u);
    Seconds(0.15);
    EXPECT_GT(Moved(before, Pose(*u)), 0.01f) << "something on the model moves as it walks";
    EXPECT_EQ(AnimatorOf(*u).currentState(), "Move");
  }
  const std::vector<UnitTower*>* towers = TowerDB::Load();
  ASSERT_TRUE(towers && !towers->empty());
  for (UnitTower* kind : *towers) {
    SCOPED_TRACE(kind->unitName);
    vk::GameObject* go = vk::Instantiate(kind->gameObject(), glm::vec3(0), glm::quat(1, 0, 0, 0));
    go->SetActive(true);
    auto* t = go->GetComponent<UnitTower>();
    t->PlayAnimConstruct();
    Seconds(0.2);
    EXPECT_LT(Part(*t, "Model").localPosition().y, -0.1f) << "coming up out of the ground";
    Seconds(1.0);
    EXPECT_NEAR(Part(*t, "Model").localPosition().y, 0.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace td
