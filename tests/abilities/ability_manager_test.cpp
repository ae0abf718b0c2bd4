// Abilities in play: energy fills at its rate up to its cap, a press is
// refused for energy, cooldown or use limit in the player's words, the
// player aims with the pointer and a marker on the ground, and the effect
// lands on the creeps and towers the ability reaches.
#include <string>
#include <vector>

#include "abilities/ability_indicator.h"
#include "paths/indicator_control.h"
#include "ability_fixture.h"
#include "platform/particle_system.h"

namespace td {
namespace {

using testing::AbilityLevel;

// Keeps what the ability events reported. The counters show how often an event came, and
// `selecting` keeps each switch of the targeting mode in order, so a test can tell on-then-off
// from two switches on.
struct AbilityEvents {
  int full = 0, ready = 0, activated = 0;
  std::vector<bool> selecting;
  void OnFull() { ++full; }
  void OnReady(Ability&) { ++ready; }
  void OnActivated(Ability&) { ++activated; }
  void OnSelecting(bool on) { selecting.push_back(on); }
};

class AbilityTest : public AbilityLevel {
 protected:
  // The handlers hold the address of `ev`, a member of the fixture, so they may live no longer
  // than the test. They are subscribed before the test body calls Load, so events raised while the
  // level starts are recorded too.
  void SetUp() override {
    AbilityLevel::SetUp();
    Velkin::onEnergyFullE.Subscribe(Velkin::EnergyFullHandler::Of<&AbilityEvents::OnFull>(&ev));
    Velkin::onAbilityReadyE.Subscribe(Velkin::AbilityReadyHandler::Of<&AbilityEvents::OnReady>(&ev));
    Velkin::onAbilityActivatedE.Subscribe(Velkin::AbilityActivatedHandler::Of<&AbilityEvents::OnActivated>(&ev));
    Velkin::onAbilitySelectingTargetE.Subscribe(
        Velkin::AbilityTargetSelectModeHandler::Of<&AbilityEvents::OnSelecting>(&ev));
  }
  // The events belong to Velkin, not to the fixture, and outlive it. Without the clearing, a later
  // test would call into an `ev` that has been destroyed. They are cleared before the base
  // teardown, so nothing raised there is counted.
  void TearDown() override {
    Velkin::onEnergyFullE.Clear();
    Velkin::onAbilityReadyE.Clear();
    Velkin::onAbilityActivatedE.Clear();
    Velkin::onAbilitySelectingTargetE.Clear();
    AbilityLevel::TearDown();
  }

  // Minimum and maximum are the same, so the damage roll has a single outcome and the tests can
  // compare hit points exactly.
  static AbilityEffect Strike(float dmg) {
    AbilityEffect e;
    e.damageMin = e.damageMax = dmg;
    return e;
  }
  // The index is the place in the manager's list, not the ability's ID. With abilities 0, 2, 3 and
  // 4 loaded, ability 2 is At(1).
  static Ability& At(int index) { return AbilityManager::GetAbilityList()[std::size_t(index)]; }
  // Writes the pool directly, past GainEnergy and its cap, and raises no event. It needs the
  // manager that Load brings up.
  static void SetEnergy(float e) { AbilityManager::instance->energy = e; }

  AbilityEvents ev;
};

// ------------------------------------------------------------ energy

TEST_F(AbilityTest, EnergyWaitsForTheFirstWaveThenFillsToItsCapOnce) {
  Load([](AbilityManager& am) {
    am.onlyChargeOnSpawn = true;
    am.energyRate = 2;
  });
  // At rate 2, these two seconds would bring 4 energy if charging did not wait for the first wave.
  Seconds(2);
  EXPECT_EQ(AbilityManager::GetEnergy(), 0);

  GameControl::StartGame();
  // Starts just under the cap, so one step stays below it: 99.5 + 2 * 0.02 = 99.54. The second
  // that follows would carry the pool to about 101.5, and there it must stop at 100 and announce
  // itself.
  SetEnergy(99.5f);
  AbilityManager::instance->FixedUpdate();  // one fixed step of 0.02 s
  EXPECT_NEAR(AbilityManager::GetEnergy(), 99.54f, 1e-4f);
  EXPECT_EQ(ev.full, 0);
  Seconds(1);
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 100);
  EXPECT_EQ(ev.full, 1);
  Seconds(1);
  EXPECT_EQ(ev.full, 1);  // a full pool is announced once

  // GainEnergy is a second way into the pool beside the fixed step, so the cap has to hold here as
  // well.
  AbilityManager::GainEnergy(30);
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 100);  // kills and waves never pass the cap
}

// ------------------------------------------------------------ refusals

TEST_F(AbilityTest, APressIsRefusedForEnergyCooldownAndUseLimitInThatOrder) {
  AddAbility(0, "Limited", 10, 5, Strike(1)).maxUseCount = 2;
  AddAbility(1, "Unlimited", 10, 0.1f, Strike(1)).maxUseCount = 0;
  // Without target selection a press fires at once inside SelectAbility. Otherwise it would only
  // start aiming, and no energy, use or cooldown would change yet.
  for (auto& a : abilityDB) a->requireTargetSelection = false;
  Load();
  SetEnergy(5);
  EXPECT_EQ(AbilityManager::SelectAbility(0), "Insufficient Energy");
  SetEnergy(100);
  EXPECT_EQ(At(0).usedRemained, 2);
  EXPECT_EQ(AbilityManager::SelectAbility(0), "");
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 90);
  EXPECT_EQ(At(0).usedRemained, 1);
  EXPECT_EQ(AbilityManager::SelectAbility(0), "Ability is on cooldown");
  // Both reasons to refuse hold now: 5 energy is under the cost of 10, and the 5 s cooldown has
  // barely begun. The answer shows which one is checked first.
  SetEnergy(5);
  EXPECT_EQ(AbilityManager::SelectAbility(0), "Insufficient Energy");  // energy is asked first
  SetEnergy(100);
  Seconds(5.1);
  EXPECT_EQ(ev.ready, 1);
  EXPECT_EQ(AbilityManager::GetAbilityCurrentCD(0), At(0).currentCD);
  // The countdown moves in steps and may run a little past zero, so a ready ability is one at or
  // below zero, not exactly at it.
  EXPECT_LE(At(0).currentCD, 0);
  EXPECT_EQ(AbilityManager::SelectAbility(0), "");
  // Waits out the cooldown again and leaves enough energy in the pool, so the used-up limit is the
  // one reason left to refuse the third press.
  Seconds(5.1);
  EXPECT_EQ(AbilityManager::SelectAbility(0), "Usage limit exceed");
  EXPECT_EQ(At(0).usedRemained, 0);

  // No limit: the uses left count on below -1.
  EXPECT_EQ(At(1).usedRemained, -1);
  // Each accepted press takes one from the count, which starts at -1 when maxUseCount is 0: first
  // -2, then -3. The 0.2 s wait outlasts the 0.1 s cooldown between presses.
  for (int expected : {-2, -3}) {
    EXPECT_EQ(AbilityManager::SelectAbility(1), "");
    EXPECT_EQ(At(1).usedRemained, expected);
    Seconds(0.2);
  }
  // Two presses of each ability were accepted. The refused ones raise no activation event.
  EXPECT_EQ(ev.activated, 4);
}

// The perk's fractions are taken off the ability's own numbers: 10 * (1 - 0.2) = 8 energy and 1 *
// (1 - 0.5) = 0.5 s. The pool is then set to exactly 8, which the full price of 10 would refuse,
// so the press proves that the check and the payment both use the reduced cost.
TEST_F(AbilityTest, ACostPerkLetsTheAbilityFireWithTheDiscountedEnergy) {
  AddAbility(0, "Cheap", 10, 1, Strike(1)).requireTargetSelection = false;
  Perk& p = AddPerk(0, "Doctrine", PerkType_::Ability);
  p.abCost = 0.2f;
  p.abCooldown = 0.5f;
  Load();
  PerkManager::PurchasePerk(0, false);
  EXPECT_FLOAT_EQ(At(0).GetCost(), 8);
  EXPECT_FLOAT_EQ(At(0).GetCooldown(), 0.5f);
  SetEnergy(8);
  EXPECT_EQ(AbilityManager::SelectAbility(0), "");
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 0);
  EXPECT_NEAR(At(0).currentCD, 0.5f, 0.02f);  // counting down from half the cooldown
}

// ------------------------------------------------------------ what an effect reaches

TEST_F(AbilityTest, AMapWideAbilityReachesEveryUnitHoweverSmallItsRadius) {
  // With no target to select, the ability covers the whole map and its radius of 2 plays no part.
  // The far creep and the far tower stand more than 56 units from the centre, and the drone hangs
  // at height 3.
  AbilityEffect e = Strike(50);
  e.duration = 3;
  e.damageBuff = 0.3f;
  e.HPGainMin = e.HPGainMax = 40;
  Ability& a = AddAbility(0, "Everywhere", 10, 1, e);
  a.requireTargetSelection = false;
  a.aoeRadius = 2;
  Load();
  UnitCreep* nearCreep = Creep({1, 0, 0});
  UnitCreep* farCreep = Creep({40, 0, 40});
  UnitCreep* drone = Creep({-30, 3, 10}, 1000, true);
  UnitTower* farTower = Tower({-40, 0, -40});
  // Lowers the tower's hit points so that the repair shows: 100 + 40 = 140. Had the 50 damage
  // reached it too, it would end at 90.
  farTower->HP = 100;
  Frame();
  SetEnergy(100);
  ASSERT_EQ(AbilityManager::SelectAbility(0), "");
  Seconds(0.2);
  for (UnitCreep* c : {nearCreep, farCreep, drone}) EXPECT_FLOAT_EQ(c->HP, 950) << c->unitName;
  EXPECT_FLOAT_EQ(farTower->HP, 140);         // towers are repaired, not harmed
  EXPECT_FLOAT_EQ(farTower->GetDamageMin(), 13);  // and take the damage buff
  // By now 3.2 s have passed since the cast, more than the buff's 3 s, so damage falls from 10 *
  // 1.3 = 13 back to 10.
  Seconds(3);
  EXPECT_FLOAT_EQ(farTower->GetDamageMin(), 10);
}

TEST_F(AbilityTest, APointAbilityHitsTheCircleAndLeavesTheRest) {
  AbilityEffect e = Strike(100);
  e.stunChance = 1;
  // This length replaces the 9 s written in the slow and the burn below. With a tick every 0.5 s
  // the burn makes 2 / 0.5 = 4 ticks, where 9 s would make 18.
  e.duration = 2;  // the level's copy gives the slow and the burn this length too
  e.slow = Slow(0.5f, 9);
  e.dot = Dot(9, 0.5f, 10);
  Ability& a = AddAbility(0, "Barrage", 10, 1, e);
  // The radius of 4 takes in the creep at distance 3 and the tower at distance 2, and leaves out
  // the creep at distance 6.
  a.aoeRadius = 4;
  a.effectDelay = 0.5f;
  Load();
  UnitCreep* inside = Creep({3, 0, 0});
  UnitCreep* outside = Creep({6, 0, 0});
  UnitTower* tower = Tower({0, 0, 2});
  tower->HP = 100;
  Frame();
  SetEnergy(100);
  Ability& ab = At(0);
  // Calls the activation directly with a point, so the case depends on neither aiming nor the
  // pointer.
  AbilityManager::ActivateAbility(ab, {0, 0, 0});
  Seconds(0.4);
  EXPECT_FLOAT_EQ(inside->HP, 1000);  // the strike lands after its delay
  // Brings the time since the cast to 0.55 s, just past the 0.5 s delay. The check before it, at
  // 0.4 s, was still on the near side.
  Seconds(0.15);
  EXPECT_FLOAT_EQ(inside->HP, 900);
  EXPECT_TRUE(inside->stunned);
  EXPECT_FLOAT_EQ(inside->slowMultiplier, 0.5f);
  EXPECT_FLOAT_EQ(outside->HP, 1000);
  EXPECT_FALSE(outside->stunned);
  EXPECT_FLOAT_EQ(tower->HP, 100);  // no ability harms a tower
  // The stun, the slow and the burn end 2 s after the strike, at about 2.5 s. This wait reaches
  // about 3 s, so the burn has made its last tick: 900 - 4 * 10 = 860.
  Seconds(2.5);
  EXPECT_FLOAT_EQ(inside->HP, 860);  // and then it burns: four ticks of 10 in 2 s
  EXPECT_FALSE(inside->stunned);
  EXPECT_FLOAT_EQ(inside->slowMultiplier, 1);
}

TEST_F(AbilityTest, AFriendlySingleUnitPickPutsTheTowerInBothLists) {
  AbilityEffect e = Strike(7);
  e.duration = 2;
  e.rangeBuff = 0.5f;
  e.HPGainMin = e.HPGainMax = 50;
  Ability& a = AddAbility(0, "Field Repair", 10, 1, e);
  a.singleUnitTargeting = true;
  a.targetType = Ability::TargetType_::Friendly;
  Load();
  UnitTower* picked = Tower({0, 0, 0});
  // Stands only 1.5 units from the picked tower, so its unchanged hit points and range show that a
  // single-unit pick does not spread to its neighbours.
  UnitTower* beside = Tower({1.5f, 0, 0});
  picked->HP = beside->HP = 100;
  Frame();
  SetEnergy(100);
  // The third argument names the picked unit. That tower is treated as friend and target at once:
  // 100 + 50 - 7 = 143, and its range becomes 10 * 1.5 = 15.
  AbilityManager::ActivateAbility(At(0), picked->transform().position(), picked);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(picked->HP, 143);  // healed by 50, and the damage lands too
  EXPECT_FLOAT_EQ(picked->GetRange(), 15);
  EXPECT_FLOAT_EQ(beside->HP, 100);
  EXPECT_FLOAT_EQ(beside->GetRange(), 10);
}

// ------------------------------------------------------------ aiming

TEST_F(AbilityTest, ThePlayerAimsWithTheMarkerAndAClickFiresWhereItPoints) {
  vk::GameObject* marker = vk::GameObject::CreateDetached("Marker");
  marker->SetActive(false);
  vk::GameObject* glow = vk::GameObject::Create("Glow", marker);
  // The list points at the template's own glow. The manager works with a copy of the marker, and
  // the copy's list must point at the copy's glow, or playing it would light the template instead.
  auto* indicator = marker->AddComponent<AbilityIndicator>();
  indicator->particleList = {glow->AddComponent<vk::ParticleSystem>()};
  Ability& a = AddAbility(0, "Barrage", 30, 1, Strike(100));
  a.aoeRadius = 3;
  Load([marker](AbilityManager& am) { am.defaultIndicator = marker; });
  vk::GameObject* copy = AbilityManager::instance->defaultIndicator;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, marker);
  EXPECT_FALSE(copy->activeSelf());
  UnitCreep* target = Creep({10, 0, 5});
  UnitCreep* other = Creep({-10, 0, 5});
  Frame();
  SetEnergy(100);

  Push(vk::InputEvent::MouseMoveTo(Over({0, 0, 0})));
  ASSERT_EQ(AbilityManager::SelectAbility(0), "");
  Frames(3);
  EXPECT_TRUE(AbilityManager::IsSelectingTarget());
  // The building side's cursor tile stays put while the target is picked.
  ASSERT_NE(IndicatorControl::abilityHoldsPointer, nullptr);
  EXPECT_TRUE(IndicatorControl::abilityHoldsPointer());
  EXPECT_EQ(ev.selecting, (std::vector<bool>{true}));
  Push(vk::InputEvent::MouseMoveTo(Over({10, 0, 5})));
  Frame();
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_NEAR(copy->transform().position().x, 10, 0.05f);
  EXPECT_NEAR(copy->transform().position().z, 5, 0.05f);
  // The marker is scaled to the diameter, twice the radius of 3.
  EXPECT_FLOAT_EQ(copy->transform().localScale().x, 6);  // the circle the ability covers
  const vk::ParticleSystem* copyGlow = copy->GetComponent<AbilityIndicator>()->particleList.at(0);
  ASSERT_NE(copyGlow, indicator->particleList[0]);
  EXPECT_TRUE(copyGlow->isPlaying());
  EXPECT_FLOAT_EQ(copyGlow->startSize, 6 * 1.75f);  // its glow grows with it
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 100);       // nothing is spent while aiming

  // The two creeps stand at x = 10 and x = -10 with the same z, so only a strike at the clicked
  // spot can hurt the first and spare the second.
  ClickAt({10, 0, 5});
  Frames(2);
  EXPECT_FALSE(AbilityManager::IsSelectingTarget());
  EXPECT_FALSE(IndicatorControl::abilityHoldsPointer());
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_FALSE(copyGlow->isPlaying());
  EXPECT_EQ(ev.selecting, (std::vector<bool>{true, false}));
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 70);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(target->HP, 900);
  EXPECT_FLOAT_EQ(other->HP, 1000);
}

// On a touch screen the finger that pressed the button lifts first; the
// next touch aims, and lifting it fires where it was.
TEST_F(AbilityTest, ATouchAimsWithTheNextFingerAndFiresWhenItLifts) {
  Ability& a = AddAbility(0, "Napalm Strike", 35, 1, Strike(30));
  a.aoeRadius = 2;
  Load();
  UnitCreep* target = Creep({-12, 0, 6});
  Frame();
  SetEnergy(100);
  Push(vk::InputEvent::FingerDown(0, {50, 50}));  // on the ability button
  ASSERT_EQ(AbilityManager::SelectAbility(0), "");
  // Lifting the finger that pressed the button must not count as the shot, so aiming is still on
  // and the energy untouched afterwards. The next touch uses finger number 0 again, so the number
  // alone cannot tell the two apart.
  Push(vk::InputEvent::FingerUp(0, {50, 50}));
  Frames(3);
  EXPECT_TRUE(AbilityManager::IsSelectingTarget());
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 100);
  Push(vk::InputEvent::FingerDown(0, Over({-12, 0, 6})));
  Push(vk::InputEvent::FingerMove(0, Over({-12, 0, 6})));
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 100);
  Push(vk::InputEvent::FingerUp(0, Over({-12, 0, 6})));
  Seconds(0.3);
  EXPECT_FALSE(AbilityManager::IsSelectingTarget());
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 65);
  EXPECT_FLOAT_EQ(target->HP, 970);
}

TEST_F(AbilityTest, TheRightButtonAndEscapeCancelWithoutFiring) {
  AddAbility(0, "Barrage", 30, 1, Strike(100));
  Load();
  UnitCreep* c = Creep({0, 0, 0});
  Frame();
  SetEnergy(100);
  // The first round cancels with the right button, the second with Escape. The second selection
  // also shows that a cancelled aim leaves no cooldown behind.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(AbilityManager::SelectAbility(0), "");
    Frames(2);
    ASSERT_TRUE(AbilityManager::IsSelectingTarget());
    if (round == 0) {
      ClickAt({0, 0, 0}, 1);
    } else {
      Push(vk::InputEvent::KeyPress(vk::Key::Escape));
      Push(vk::InputEvent::KeyRelease(vk::Key::Escape));
    }
    Frames(2);
    EXPECT_FALSE(AbilityManager::IsSelectingTarget()) << round;
  }
  // Gives a strike time to land if one had been fired. The creep stands exactly where the right
  // button was clicked, so it would have been hit.
  Seconds(0.3);
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 100);
  EXPECT_FLOAT_EQ(c->HP, 1000);
  EXPECT_EQ(ev.activated, 0);
}

TEST_F(AbilityTest, ASingleUnitPickOnBareGroundIsRefusedAndCostsNothing) {
  Ability& a = AddAbility(0, "Precision Strike", 45, 30, Strike(500));
  a.singleUnitTargeting = true;
  Load();
  UnitCreep* c = Creep({8, 0, 0});
  Frame();
  SetEnergy(100);
  ASSERT_EQ(AbilityManager::SelectAbility(0), "");
  Frames(2);
  ClickAt({-8, 0, 0});
  Frames(2);
  // SelectAbility had already accepted the press, so this refusal can no longer be its return
  // value and reaches the player as a message.
  EXPECT_EQ(messages, (std::vector<std::string>{"Invalid target for ability"}));
  EXPECT_FALSE(AbilityManager::IsSelectingTarget());
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 100);
  EXPECT_FLOAT_EQ(At(0).currentCD, 0);

  // The ability has a 30 s cooldown, so being able to select it again right away confirms that the
  // refused pick did not start one. This time the pick finds the creep and costs 45 of the 100
  // energy.
  ASSERT_EQ(AbilityManager::SelectAbility(0), "");
  Frames(2);
  ClickAt({8, 0, 0});
  Seconds(0.2);
  EXPECT_FLOAT_EQ(c->HP, 500);
  EXPECT_FLOAT_EQ(AbilityManager::GetEnergy(), 55);
}

// ------------------------------------------------------------ descriptions

TEST_F(AbilityTest, DescriptionsNameWhatTheEffectDoesAndWhereItLands) {
  AbilityEffect quake;
  quake.damageMin = 50;
  quake.damageMax = 80;
  quake.stunChance = 0.25f;
  quake.duration = 2;
  AddAbility(0, "Quake", 10, 1, quake).requireTargetSelection = false;
  AbilityEffect napalm;
  napalm.damageMin = 20;
  napalm.damageMax = 30;
  napalm.duration = 4;
  napalm.slow = Slow(0.7f, 4);
  napalm.dot = Dot(4, 0.5f, 10);
  AddAbility(2, "Napalm Strike", 35, 25, napalm).aoeRadius = 3.5f;
  AbilityEffect rally;
  rally.duration = 10;
  rally.damageBuff = 0.3f;
  rally.rangeBuff = 0.1f;
  rally.cooldownBuff = 0.2f;
  rally.HPGainMin = 120;
  rally.HPGainMax = 160;
  // Neither this ability nor the napalm sets a targetType here, yet one text speaks of friendly
  // targets and the other of hostile ones: the wording follows what the effect does.
  AddAbility(3, "Rally", 50, 45, rally);
  Ability& custom = AddAbility(4, "Custom", 1, 1, quake);
  custom.useCustomDesp = true;
  custom.desp = "Shakes the ground.";
  Perk& stockpile = AddPerk(0, "Napalm Stockpile", PerkType_::AbilitySpecific);
  // The perk names its target by ability ID. ID 2 is the napalm, second in the list, which the
  // checks below read as At(1).
  stockpile.itemIDList = {2};
  // This one fraction raises both ends of the damage range: 20 * 1.2 = 24 and 30 * 1.2 = 36.
  stockpile.effects.damageMin = 0.2f;
  stockpile.effects.duration = 0.25f;
  stockpile.effects.dot.value = 0.25f;
  stockpile.abAOERadius = 0.15f;
  Load();

  EXPECT_EQ(At(0).GetDesp(),
            "Deals 50-80 to all hostile on the map\n25% chance to stun all hostile on the map for 2s\n");
  EXPECT_EQ(At(1).GetDesp(),
            "Deals 20-30 to hostile target in range\nSlows hostile target down for 4s\n"
            "Deals 80 to hostile target over 4s\n");
  EXPECT_EQ(At(2).GetDesp(),
            "Restore 120-160 of friendly target HP\nIncrease friendly target damage by 30%\n"
            "Increase friendly target range by 10%\nDecrease friendly target cooldown by 20%\n");
  EXPECT_EQ(At(3).GetDesp(), "Shakes the ground.");

  // The stockpile: harder, wider, and a slow and a burn a quarter longer
  // and hotter, while the text still names the effect's own 4 s.
  PerkManager::PurchasePerk(0, false);
  const AbilityEffect e = At(1).GetActiveEffect();
  EXPECT_FLOAT_EQ(e.damageMin, 24);
  EXPECT_FLOAT_EQ(e.damageMax, 36);
  EXPECT_FLOAT_EQ(e.slow.duration, 5);
  EXPECT_FLOAT_EQ(e.slow.slowMultiplier, 0.7f);
  EXPECT_FLOAT_EQ(e.dot.value, 12.5f);
  // The longer burn lasts 4 * 1.25 = 5 s, which is 10 ticks of 0.5 s at 12.5 each. Before the perk
  // it was 8 ticks of 10, or 80.
  EXPECT_FLOAT_EQ(e.dot.GetTotalDamage(), 125);
  EXPECT_FLOAT_EQ(At(1).GetAOERadius(), 3.5f * 1.15f);
  EXPECT_EQ(At(1).GetDesp(),
            "Deals 24-36 to hostile target in range\nSlows hostile target down for 4s\n"
            "Deals 125 to hostile target over 4s\n");
}

}  // namespace
}  // namespace td
