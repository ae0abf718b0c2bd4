// Ability and perk records as the databases hand them out: the shipped
// abilities and perks with the designer's numbers, the defaults of a record
// a designer leaves blank, private copies for the managers, and clear
// reports of broken records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "abilities/ability.h"
#include "abilities/perk.h"
#include "core/content_db.h"
#include "core/velkin.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "support/scratch_dir.h"

namespace td {
namespace {

// Fixture shared by every test here. A test reads the shipped assets unless it calls UseDatabase,
// which swaps in a folder of its own. The loader is reached through static calls, so its settings
// outlive a test, and SetUp and TearDown have to bracket each one.
class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::log::SetEcho(false);
    // Set again for each test, because an earlier test may have left the loader pointing at its
    // scratch folder.
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
  }
  void TearDown() override {
    // Drops what the test loaded, so that records read from a scratch database are not carried
    // over into a test that expects the shipped ones.
    vk::Resources::UnloadAll();
    vk::Engine::Shutdown();
  }

  // Points the loader at a scratch assets folder holding one database file.
  void UseDatabase(const std::string& name, const std::string& json) {
    // An output stream does not create missing folders, so the folder comes first. The call
    // accepts a folder that already exists, which lets one test write both databases.
    std::filesystem::create_directories(scratch_.path() / "DB_Velkin");
    // The stream is a temporary and closes at the end of this statement, so the JSON is completely
    // written before any Load can read it.
    std::ofstream(scratch_.path() / "DB_Velkin" / (name + ".json")) << json;
    // This replaces the assets folder as a whole instead of adding to it, so call UseDatabase
    // before the first Load of the database it writes.
    vk::Resources::SetAssetsDir(scratch_.str());
  }

  // GoogleTest builds a new fixture object for each test, so each gets its own scratch member,
  // which lives until after TearDown.
  velkin_test::ScratchDir scratch_{"velkin-records"};
};

// ------------------------------------------------------------ the shipped databases

TEST_F(Records, TheShippedAbilitiesCarryTheDesignersNumbers) {
  const std::vector<std::shared_ptr<Ability>>* list = AbilityDB::Load();
  ASSERT_NE(list, nullptr);
  // An ASSERT, since the loop and the lookups below index up to 5 and must not run on a shorter
  // list.
  ASSERT_EQ(list->size(), 6u);
  // Listed in ID order: the position in this array is the expected ID as well as the index in the
  // database list.
  const char* names[] = {"Artillery Barrage", "EMP Pulse", "Napalm Strike", "Overdrive Order", "Repair Drones",
                         "Precision Strike"};
  for (int i = 0; i < 6; ++i) {
    const Ability& a = *(*list)[i];
    EXPECT_EQ(a.ID, i);
    EXPECT_EQ(a.name, names[i]);
    EXPECT_FALSE(a.icon.empty()) << a.name;
    // Ends the test on a missing effect object, because the Napalm Strike checks below call name()
    // through this pointer.
    ASSERT_NE(a.effectObj, nullptr) << a.name;
    EXPECT_EQ(a.indicator, nullptr) << a.name;  // every ability uses the manager's marker
    EXPECT_TRUE(a.useDefaultEffect) << a.name;
    EXPECT_EQ(a.disableInAbilityManager, i == 5) << a.name;  // Precision Strike waits for its perk
  }

  const Ability& napalm = *(*list)[2];
  EXPECT_EQ(napalm.cost, 35);
  EXPECT_FLOAT_EQ(napalm.cooldown, 25);
  EXPECT_FLOAT_EQ(napalm.aoeRadius, 3.5f);
  EXPECT_FLOAT_EQ(napalm.effectDelay, 0.6f);
  EXPECT_FLOAT_EQ(napalm.destroyEffectDuration, 4.0f);
  EXPECT_EQ(napalm.effectObj->name(), "NapalmFire");
  EXPECT_FLOAT_EQ(napalm.effect.damageMin, 20);
  EXPECT_FLOAT_EQ(napalm.effect.damageMax, 30);
  EXPECT_TRUE(napalm.effect.slow.IsValid());
  EXPECT_FLOAT_EQ(napalm.effect.slow.slowMultiplier, 0.7f);
  EXPECT_FLOAT_EQ(napalm.effect.dot.GetTotalDamage(), 80);  // 8 ticks of 10

  const Ability& emp = *(*list)[1];
  EXPECT_FALSE(emp.requireTargetSelection);
  EXPECT_EQ(emp.maxUseCount, 3);
  EXPECT_FLOAT_EQ(emp.effect.stunChance, 0.75f);
  EXPECT_FLOAT_EQ(emp.effect.duration, 2.5f);
  EXPECT_FALSE(emp.effect.slow.IsValid());  // an effect with no slow set has none

  const Ability& precision = *(*list)[5];
  EXPECT_TRUE(precision.singleUnitTargeting);
  EXPECT_EQ(precision.targetType, Ability::TargetType_::Hostile);
  EXPECT_FLOAT_EQ(precision.effect.damageMax, 550);
}

TEST_F(Records, TheShippedPerksFormTheTreeWithTheirBonuses) {
  const std::vector<std::shared_ptr<Perk>>* list = PerkDB::Load();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 28u);
  // The 28 perks form four tiers of seven, and a perk's ID is its list position. The prerequisite
  // is the perk seven places earlier: 7 needs 0, 13 needs 6 and 25 needs 18, while 0 to 6 need
  // none. Adding or moving a perk shifts this arithmetic for those after it.
  for (int i = 0; i < 28; ++i) {
    const Perk& p = *(*list)[i];
    EXPECT_EQ(p.ID, i);
    EXPECT_FALSE(p.name.empty());
    EXPECT_EQ(p.iconUnavailable, "perk_" + std::to_string(i) + "_off");
    EXPECT_EQ(p.cost.size(), 3u) << p.name;
    EXPECT_FALSE(p.repeatable) << p.name;
    // Each perk below the first tier needs the one above it.
    EXPECT_EQ(p.prereq, i < 7 ? std::vector<int>{} : std::vector<int>{i - 7}) << p.name;
    // The first three tiers, IDs 0 to 20, ask for level 1; only the last, 21 to 27, asks for level
    // 2.
    EXPECT_EQ(p.minLevel, i < 21 ? 1 : 2) << p.name;
  }

  const Perk& grenadier = *(*list)[13];
  EXPECT_EQ(grenadier.name, "Grenadier Kit");
  EXPECT_EQ(grenadier.type, PerkType_::FPSWeaponSpecific);
  EXPECT_EQ(grenadier.cost, (std::vector<int>{110, 10, 0}));
  EXPECT_EQ(grenadier.itemIDList, std::vector<int>{1});
  EXPECT_EQ(grenadier.minWave, 3);
  EXPECT_EQ(grenadier.minPerkPoint, 1);
  EXPECT_FLOAT_EQ(grenadier.stats.damageMin, 0.10f);
  EXPECT_FLOAT_EQ(grenadier.stats.aoeRadius, 0.25f);
  // Bonuses carry a sign: a shorter reload is written as a negative number, so a reader must not
  // clamp these fields at zero.
  EXPECT_FLOAT_EQ(grenadier.stats.reloadDuration, -0.20f);
  // The bonuses the file leaves out are no bonus, not a unit's defaults.
  EXPECT_FLOAT_EQ(grenadier.stats.range, 0);
  EXPECT_FLOAT_EQ(grenadier.stats.cooldown, 0);
  EXPECT_FLOAT_EQ(grenadier.stats.clipSize, 0);

  const Perk& rails = *(*list)[25];
  EXPECT_EQ(rails.type, PerkType_::TowerSpecific);
  // Vector equality also compares order, so the item IDs must come back as the file lists them, 9
  // before 2, and not sorted.
  EXPECT_EQ(rails.itemIDList, (std::vector<int>{9, 2}));
  EXPECT_FLOAT_EQ(rails.stats.stun.chance, 0.25f);
  EXPECT_FLOAT_EQ(rails.stats.instantKill.HPThreshold, 0.20f);

  const Perk& stockpile = *(*list)[20];
  EXPECT_EQ(stockpile.type, PerkType_::AbilitySpecific);
  EXPECT_FLOAT_EQ(stockpile.effects.damageMin, 0.20f);
  EXPECT_FLOAT_EQ(stockpile.effects.dot.value, 0.25f);
  EXPECT_FLOAT_EQ(stockpile.abAOERadius, 0.15f);

  EXPECT_EQ((*list)[0]->type, PerkType_::GainLife);
  EXPECT_FLOAT_EQ((*list)[0]->valueAlt, 3);
  EXPECT_EQ((*list)[1]->valueRscList, (std::vector<float>{60, 6, 0}));
  EXPECT_EQ((*list)[19]->type, PerkType_::NewAbility);
  EXPECT_EQ((*list)[27]->type, PerkType_::EnergyCreepKilledBonus);
}

TEST_F(Records, TheHubLooksAbilitiesAndPerksUpByID) {
  // Fills the hub's lists, so it has to run before the lookups below.
  Velkin::InitDB();
  // Compares addresses, not contents: the hub keeps the very list Load returns, and a repeated
  // Load returns that same list.
  ASSERT_EQ(Velkin::abilityDBList, AbilityDB::Load());
  ASSERT_NE(Velkin::GetDBAbility(5), nullptr);
  EXPECT_EQ(Velkin::GetDBAbility(5)->name, "Precision Strike");
  EXPECT_EQ(Velkin::GetDBAbility(5), (*AbilityDB::Load())[5].get());  // the stored record itself
  EXPECT_EQ(Velkin::GetDBPerk(19)->name, "Strike Authorisation");
  // The last perk has ID 27, so 28 is the first ID past the end. An unknown ID gives null, and
  // callers have to check for it.
  EXPECT_EQ(Velkin::GetDBPerk(28), nullptr);
  EXPECT_EQ(Velkin::GetPerkDBList().size(), 28u);
}

// ------------------------------------------------------------ blank records

// A record the designer writes as {} holds the game's defaults; a perk's
// bonus stats start at no bonus at all.
TEST_F(Records, ABlankRecordHoldsTheDefaults) {
  UseDatabase("AbilityDB", R"({"name": "AbilityDB", "components": [
      {"type": "AbilityDB", "fields": {"abilityList": [{}]}}]})");
  UseDatabase("PerkDB", R"({"name": "PerkDB", "components": [
      {"type": "PerkDB", "fields": {"perkList": [{}]}}]})");
  // Capturing starts before the first Load, so that warnings raised while the files are read end
  // up in it.
  vk::LogCapture log;
  ASSERT_EQ(AbilityDB::Load()->size(), 1u);
  ASSERT_EQ(PerkDB::Load()->size(), 1u);
  // A field left out is not an error: defaults are filled in silently, unlike the wrong values in
  // BrokenRecordsAreReportedWithFileAndField.
  EXPECT_TRUE(log.Entries().empty());

  const Ability& a = *AbilityDB::Load()->front();
  EXPECT_EQ(a.ID, 0);
  EXPECT_FALSE(a.disableInAbilityManager);
  EXPECT_EQ(a.cost, 10);
  EXPECT_FLOAT_EQ(a.cooldown, 10);
  EXPECT_TRUE(a.requireTargetSelection);
  EXPECT_FALSE(a.singleUnitTargeting);
  EXPECT_EQ(a.targetType, Ability::TargetType_::Hostile);
  EXPECT_EQ(a.maxUseCount, -1);
  EXPECT_TRUE(a.useDefaultEffect);
  EXPECT_FLOAT_EQ(a.aoeRadius, 2);
  EXPECT_FLOAT_EQ(a.effectDelay, 0.25f);
  EXPECT_TRUE(a.destroyEffectObj);
  EXPECT_FLOAT_EQ(a.destroyEffectDuration, 1.5f);
  EXPECT_EQ(a.effectObj, nullptr);
  // A blank effect does nothing: no slow (multiplier 0), no burn.
  EXPECT_FLOAT_EQ(a.effect.slow.slowMultiplier, 0);
  EXPECT_FALSE(a.effect.slow.IsValid());
  EXPECT_FLOAT_EQ(a.effect.dot.GetTotalDamage(), 0);
  EXPECT_FLOAT_EQ(a.effect.damageMax, 0);

  const Perk& p = *PerkDB::Load()->front();
  // The default is the first entry of the type list, the same one that the number 0 selects in
  // PerkTypesReadByNumber.
  EXPECT_EQ(p.type, PerkType_::NewTower);
  EXPECT_EQ(p.minLevel, 1);
  EXPECT_EQ(p.minWave, 0);
  EXPECT_FALSE(p.purchased);
  EXPECT_TRUE(p.cost.empty());
  const UnitStat unit;  // what a unit's level starts from, for contrast
  // Each row pairs a perk bonus with the unit default of the same field. Only the bonus is
  // checked; the label and the unit value go into the failure message, to show when a bonus has
  // picked up a unit's default.
  for (const auto& [label, bonus, unitDefault] : std::vector<std::tuple<const char*, float, float>>{
           {"damageMin", p.stats.damageMin, unit.damageMin},
           {"damageMax", p.stats.damageMax, unit.damageMax},
           {"cooldown", p.stats.cooldown, unit.cooldown},
           {"clipSize", p.stats.clipSize, unit.clipSize},
           {"reloadDuration", p.stats.reloadDuration, unit.reloadDuration},
           {"range", p.stats.range, unit.range},
           {"aoeRadius", p.stats.aoeRadius, unit.aoeRadius},
           {"hit", p.stats.hit, unit.hit},
           {"crit.chance", p.stats.crit.chance, unit.crit.chance},
           {"stun.chance", p.stats.stun.chance, unit.stun.chance},
           {"instantKill.HPThreshold", p.stats.instantKill.HPThreshold, unit.instantKill.HPThreshold}}) {
    EXPECT_FLOAT_EQ(bonus, 0) << label << " (a unit starts at " << unitDefault << ")";
  }
  EXPECT_FLOAT_EQ(p.effects.slow.slowMultiplier, 0);
}

// ------------------------------------------------------------ copies

TEST_F(Records, AbilityCopiesAreTheManagersOwn) {
  std::vector<std::shared_ptr<Ability>> first = AbilityDB::LoadClone();
  // A second set of copies, to show that copies are separate from one another as well as from the
  // stored records.
  std::vector<std::shared_ptr<Ability>> second = AbilityDB::LoadClone();
  ASSERT_EQ(first.size(), 6u);
  ASSERT_EQ(second.size(), 6u);
  const Ability& master = *(*AbilityDB::Load())[2];
  // Napalm Strike suits this check because its damage, slow and burn are all non-zero, so a change
  // leaking out of the copy cannot be mistaken for a blank value.
  Ability& mine = *first[2];
  ASSERT_NE(&mine, &master);
  EXPECT_EQ(mine.name, master.name);
  EXPECT_EQ(mine.effectObj, master.effectObj);  // the effect template stays shared content

  // The writes cover plain fields of the ability and fields nested in its effect, down to the slow
  // and the burn, so sharing at either depth would show.
  mine.currentCD = 12;
  mine.usedCount = 2;
  mine.effect.damageMax = 999;
  mine.effect.slow.slowMultiplier = 0.1f;
  mine.effect.dot.value = 77;
  // The cast gives both list entries the type const Ability*; without it the braced list has two
  // pointer types and the loop does not compile.
  for (const Ability* other : {&master, static_cast<const Ability*>(second[2].get())}) {
    EXPECT_FLOAT_EQ(other->currentCD, 0);
    EXPECT_EQ(other->usedCount, 0);
    EXPECT_FLOAT_EQ(other->effect.damageMax, 30);
    EXPECT_FLOAT_EQ(other->effect.slow.slowMultiplier, 0.7f);
    EXPECT_FLOAT_EQ(other->effect.dot.value, 10);
  }
}

// The slow and the burn of a copy last as long as its effect, whatever
// their own durations say.
TEST_F(Records, ACopiedEffectSlowsAndBurnsForTheEffectsDuration) {
  AbilityEffect e;
  // The effect lasts 3, the slow 8 and the burn 1. With three different numbers, a 3 in the copy
  // can only come from the effect, whether that shortens the slow or lengthens the burn.
  e.duration = 3;
  e.slow = Slow(0.5f, 8);
  e.dot = Dot(1, 0.5f, 4);
  e.damageMin = 5;
  e.HPGainMax = 40;
  const AbilityEffect c = e.Clone();
  EXPECT_FLOAT_EQ(c.slow.duration, 3);
  EXPECT_FLOAT_EQ(c.dot.duration, 3);
  EXPECT_FLOAT_EQ(c.slow.slowMultiplier, 0.5f);
  EXPECT_FLOAT_EQ(c.dot.interval, 0.5f);
  EXPECT_FLOAT_EQ(c.dot.value, 4);
  EXPECT_FLOAT_EQ(c.damageMin, 5);
  EXPECT_FLOAT_EQ(c.HPGainMax, 40);
  EXPECT_FLOAT_EQ(e.slow.duration, 8);  // the source keeps its own

  Ability a;
  a.effect = e;
  // Copying a whole ability applies the same rule to the effect inside it: the burn goes in with 1
  // and comes out with 3.
  EXPECT_FLOAT_EQ(a.Clone().effect.dot.duration, 3);
}

TEST_F(Records, PerkCopiesAreTheManagersOwn) {
  std::vector<std::shared_ptr<Perk>> mine = PerkDB::LoadClone();
  ASSERT_EQ(mine.size(), 28u);
  const Perk& master = *(*PerkDB::Load())[13];
  Perk& copy = *mine[13];
  ASSERT_NE(&copy, &master);
  EXPECT_EQ(copy.prereq, master.prereq);

  // What the perk manager does to its copies: strike off a prerequisite,
  // pad the price, mark it bought.
  copy.prereq.clear();
  // The price is changed through the accessor, so a list shared with the stored record would show
  // up as a fourth entry in master.cost.
  copy.GetCost().push_back(5);
  copy.valueRscList.push_back(1);
  // Overwrites an element in place, which needs a non-empty list; perk 13 ships with one item,
  // {1}.
  copy.itemIDList[0] = 2;
  copy.purchased = true;
  copy.stats.aoeRadius = 9;
  copy.stats.cost.push_back(1);
  copy.effects.damageMin = 9;
  EXPECT_EQ(master.prereq, std::vector<int>{6});
  EXPECT_EQ(master.cost, (std::vector<int>{110, 10, 0}));
  EXPECT_TRUE(master.valueRscList.empty());
  EXPECT_EQ(master.itemIDList, std::vector<int>{1});
  EXPECT_FALSE(master.purchased);
  EXPECT_FLOAT_EQ(master.stats.aoeRadius, 0.25f);
  EXPECT_TRUE(master.stats.cost.empty());
  EXPECT_FLOAT_EQ(master.effects.damageMin, 0);
  // A copy taken after the edits still has its prerequisite, 13 - 7 = 6, so each LoadClone starts
  // from the unchanged stored records.
  EXPECT_EQ(PerkDB::LoadClone()[13]->prereq, std::vector<int>{6});
}

// ------------------------------------------------------------ broken records

// A misspelt name or a value of the wrong kind is reported with the file and
// the place, and the record keeps its default there.
TEST_F(Records, BrokenRecordsAreReportedWithFileAndField) {
  UseDatabase("PerkDB", R"({"name": "PerkDB", "components": [{"type": "PerkDB", "fields": {"perkList": [
      {"ID": 0, "type": "TowerSpeciffic", "cost": [80, 0, 0]},
      {"ID": 1, "minWave": "three", "stats": {"range": "far"}}]}}]})");
  UseDatabase("AbilityDB", R"({"name": "AbilityDB", "components": [{"type": "AbilityDB", "fields": {"abilityList": [
      {"ID": 0, "cost": 12.5, "targetType": "Enemy", "effect": {"slow": 0.5}}]}}]})");
  vk::LogCapture log;
  const std::vector<std::shared_ptr<Perk>>* perks = PerkDB::Load();
  const std::vector<std::shared_ptr<Ability>>* abilities = AbilityDB::Load();
  ASSERT_NE(perks, nullptr);
  ASSERT_NE(abilities, nullptr);

  // A report gives the file, a space, and then the path inside the JSON, where numbers are
  // zero-based array positions. The second perk's minWave is therefore perkList/1/minWave.
  const std::string perkAt = "DB_Velkin/PerkDB.json /components/0/fields/perkList/";
  const std::string abAt = "DB_Velkin/AbilityDB.json /components/0/fields/abilityList/0/";
  for (const std::string& line : {
           perkAt + "0/type: unknown value \"TowerSpeciffic\" (one of NewTower, NewAbility, NewFPSWeapon, GainLife, "
                    "LifeCap, LifeRegen, LifeWaveClearedBonus, GainRsc, RscRegen, RscGain, RscCreepKilledGain, "
                    "RscWaveClearedGain, RscResourceTowerGain, Tower, TowerSpecific, Ability, AbilitySpecific, "
                    "FPSWeapon, FPSWeaponSpecific, EnergyRegen, EnergyIncreaseCap, EnergyCreepKilledBonus, "
                    "EnergyWaveClearedBonus)",
           perkAt + "1/minWave: expected a whole number, got a string",
           perkAt + "1/stats/range: expected a number, got a string",
           abAt + "cost: expected a whole number, got a number",
           abAt + "targetType: unknown value \"Enemy\" (one of Hostile, Friendly, Hybrid)",
           abAt + "effect/slow: expected an object, got a number",
       }) {
    EXPECT_TRUE(log.HasWarning(line)) << line;
  }
  // A bad field costs only that field: both perks stay in the list, so positions and IDs still
  // line up.
  ASSERT_EQ(perks->size(), 2u);
  EXPECT_EQ((*perks)[0]->type, PerkType_::NewTower);
  EXPECT_EQ((*perks)[0]->cost, (std::vector<int>{80, 0, 0}));  // the rest of the record still reads
  EXPECT_EQ((*perks)[1]->minWave, 0);
  // The 12.5 is refused outright, not cut down to 12, so the cost stays at the default of 10.
  EXPECT_EQ(abilities->front()->cost, 10);
}

// Perk types may be written by number too; numbers follow the list above.
TEST_F(Records, PerkTypesReadByNumber) {
  // The numbers probe the edges of the 23 types, which count from 0: the first (0), one from the
  // middle (15), the last (22) and the first one past the end (23).
  UseDatabase("PerkDB", R"({"name": "PerkDB", "components": [{"type": "PerkDB", "fields": {"perkList": [
      {"type": 0}, {"type": 15}, {"type": 22}, {"type": 23}]}}]})");
  vk::LogCapture log;
  const std::vector<std::shared_ptr<Perk>>& perks = *PerkDB::Load();
  EXPECT_EQ(perks[0]->type, PerkType_::NewTower);
  EXPECT_EQ(perks[1]->type, PerkType_::Ability);
  EXPECT_EQ(perks[2]->type, PerkType_::EnergyWaveClearedBonus);
  // Only part of the message is matched here. The out-of-range number is reported under its own
  // record, index 3, while the three before it still read.
  EXPECT_TRUE(log.HasFragment("perkList/3/type: no value 23"));
}

}  // namespace
}  // namespace td
