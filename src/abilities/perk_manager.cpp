/*
 * Holds a level's working copies of the perks, sells them, and turns each purchase into bonuses or
 * unlocks that other systems query. Init clears the modifiers, loads the stored identifiers and
 * replays them through the same path as a purchase from the menu. Towers, weapons and abilities
 * each have one global modifier and a list of modifiers keyed by item, and a bonus query adds the
 * two. Static functions go through the one registered instance and give a neutral answer, such as
 * zero or an empty list, when there is none. Towers and weapons can also ask through the installed
 * hooks, which add single fields without building a sum.
 */
#include "abilities/perk_manager.h"

#include <algorithm>
#include <cmath>

#include "abilities/ability_manager.h"
#include "core/game_control.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "fps/fps_control.h"
#include "fps/fps_weapon.h"
#include "paths/build_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/run_report.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace td {
namespace {

// Null until Init has registered a manager and again after OnDestroy, so callers test the result
// before using it.
PerkManager* LivePerkManager() { return PerkManager::instance.get(); }

bool PerkIDListed(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Pads a per-kind list with zeros to n entries, or cuts it to n.
template <class T>
void FitPerKind(std::vector<T>& list, std::size_t n) {
  // With n = 3, {50} becomes {50, 0, 0} and {1, 2, 3, 4} becomes {1, 2, 3}.
  list.resize(n, T{});
}

// Adds one list into another, entry by entry, as far as both go.
void AddPerKind(std::vector<float>& into, const std::vector<float>& add) {
  // The shorter list sets the end: {0, 0, 0} plus {0.1, 0.2} gives {0.1, 0.2, 0}. An empty target
  // therefore takes in nothing, which is why Init sizes the totals first.
  for (std::size_t i = 0; i < into.size() && i < add.size(); ++i) into[i] += add[i];
}

/*
 * The stat accumulation: the numbers of a perk's stats that towers and
 * weapons read as bonuses are added into a modifier's stats. damageMax,
 * minRange and the rest are not bonuses and stay as they are.
 */
void ModifyUnitStats(UnitStat& into, const UnitStat& add) {
  // Bonuses add up and do not compound: two perks of 0.1 and 0.2 leave 0.3 here. damageMin stands
  // for damage as a whole, and it is the field the damage queries read.
  into.damageMin += add.damageMin;
  into.cooldown += add.cooldown;
  into.clipSize += add.clipSize;
  into.reloadDuration += add.reloadDuration;
  into.range += add.range;
  into.aoeRadius += add.aoeRadius;
  into.hit += add.hit;
  into.shieldBreak += add.shieldBreak;
  into.shieldPierce += add.shieldPierce;
  into.crit.chance += add.crit.chance;
  into.crit.dmgMultiplier += add.crit.dmgMultiplier;
  into.stun.chance += add.stun.chance;
  into.stun.duration += add.stun.duration;
  into.slow.duration += add.slow.duration;
  into.slow.slowMultiplier += add.slow.slowMultiplier;
  into.dot.duration += add.dot.duration;
  into.dot.interval += add.dot.interval;
  into.dot.value += add.dot.value;
  into.instantKill.chance += add.instantKill.chance;
  into.instantKill.HPThreshold += add.instantKill.HPThreshold;
}

// The tower bonuses of a perk, or of another modifier, added into a
// modifier (the two share the field names).
template <class From>
void AddTowerFields(PerkTowerModifier& m, const From& p) {
  // Identifiers are not touched, so a modifier keeps its own prefabID when another one is added
  // into it.
  m.HP += p.HP;
  m.HPRegen += p.HPRegen;
  m.HPStagger += p.HPStagger;
  m.shield += p.shield;
  m.shieldRegen += p.shieldRegen;
  m.shieldStagger += p.shieldStagger;
  m.buildCost += p.buildCost;
  m.upgradeCost += p.upgradeCost;
  ModifyUnitStats(m.stats, p.stats);
}

// The effect numbers every ability bonus adds, durations aside.
void AddEffectBonuses(AbilityEffect& e, const AbilityEffect& a) {
  // The three durations are left to the callers because they differ: a perk spreads one duration
  // over two effects, while two modifiers add each duration to its counterpart.
  e.damageMin += a.damageMin;
  e.damageMax += a.damageMax;
  e.stunChance += a.stunChance;
  e.damageBuff += a.damageBuff;
  e.rangeBuff += a.rangeBuff;
  e.cooldownBuff += a.cooldownBuff;
  e.HPGainMin += a.HPGainMin;
  e.HPGainMax += a.HPGainMax;
  e.slow.slowMultiplier += a.slow.slowMultiplier;
  e.dot.interval += a.dot.interval;
  e.dot.value += a.dot.value;
}

// A perk's effect duration lengthens the slow and the burn only.
void AddAbilityPerk(PerkAbilityModifier& m, const Perk& p) {
  m.cost += p.abCost;
  m.cooldown += p.abCooldown;
  m.aoeRadius += p.abAOERadius;
  AddEffectBonuses(m.effects, p.effects);
  // One number feeds both effects: effects.duration of 0.5 adds 0.5 to the slow and 0.5 to the
  // burn. The perk's own slow.duration and dot.duration are not read.
  m.effects.slow.duration += p.effects.duration;
  m.effects.dot.duration += p.effects.duration;
}

// The modifier of one item in a list, made when missing.
template <class M>
M& PerkModifierOf(std::vector<M>& list, int M::*key, int id) {
  // The member pointer names the identifier field, so the same search serves prefabID and
  // abilityID.
  for (M& m : list)
    if (m.*key == id) return m;
  M m;
  m.*key = id;
  list.push_back(m);
  // The reference holds only until the next entry is added, since push_back may move the vector.
  // ApplyPerk uses it within the same statement.
  return list.back();
}

// The read-only counterpart of PerkModifierOf: a missing item gives null and no entry is made, so
// queries never grow the list.
template <class M>
const M* FindPerkModifier(const std::vector<M>& list, int M::*key, int id) {
  for (const M& m : list)
    if (m.*key == id) return &m;
  return nullptr;
}

// Global + specific, field by field, for every number a query reads.
PerkTowerModifier SumOfModifiers(const PerkTowerModifier& g, const PerkTowerModifier& s) {
  // Starting from the specific modifier keeps its prefabID in the result. Fields that
  // ModifyUnitStats leaves out, such as damageMax, also stay as the specific modifier has them.
  PerkTowerModifier r = s;
  AddTowerFields(r, g);
  return r;
}

// Starts from the specific modifier, as the tower version does, so the result carries the specific
// abilityID.
PerkAbilityModifier SumOfModifiers(const PerkAbilityModifier& g, const PerkAbilityModifier& s) {
  PerkAbilityModifier r = s;
  r.cost += g.cost;
  r.cooldown += g.cooldown;
  r.aoeRadius += g.aoeRadius;
  AddEffectBonuses(r.effects, g.effects);
  // Each duration is added to its own counterpart. AddAbilityPerk has already spread the perk's
  // duration over slow and burn, and going through it again would count that duration in the wrong
  // places.
  r.effects.duration += g.effects.duration;
  r.effects.slow.duration += g.effects.slow.duration;
  r.effects.dot.duration += g.effects.dot.duration;
  return r;
}

// Words for the log lines of Unlock, which ApplyPerk calls for the three unlock types only.
const char* UnlockNoun(PerkType_ t) {
  switch (t) {
    case PerkType_::NewTower: return "tower";
    case PerkType_::NewAbility: return "ability";
    case PerkType_::NewFPSWeapon: return "first-person weapon";
    default: return "item";
  }
}

// Scaling of the effect records by a bonus record (the four rules every
// family shares).
Stun& ScaleByBonus(Stun& s, const Stun& b) {
  // Bonuses are fractions on top of 1: a chance of 0.2 with a bonus of 0.5 becomes 0.3, and a
  // bonus of 0 changes nothing. The record is changed in place and returned.
  s.chance *= 1 + b.chance;
  s.duration *= 1 + b.duration;
  return s;
}
Slow& ScaleByBonus(Slow& s, const Slow& b) {
  // Here the bonus is taken off, so a larger bonus makes the multiplier smaller: 0.8 with a bonus
  // of 0.25 becomes 0.6. The duration still grows with its bonus.
  s.slowMultiplier *= 1 - b.slowMultiplier;
  s.duration *= 1 + b.duration;
  return s;
}
Dot& ScaleByBonus(Dot& d, const Dot& b) {
  // Duration and value scale while the interval stays as it is: 4 seconds with a bonus of 0.5
  // become 6, and a value of 10 with 0.2 becomes 12.
  d.duration *= 1 + b.duration;
  d.value *= 1 + b.value;
  return d;
}
InstantKill& ScaleByBonus(InstantKill& k, const InstantKill& b) {
  k.chance *= 1 + b.chance;
  k.HPThreshold *= 1 + b.HPThreshold;
  return k;
}

}  // namespace

// ============================================================ called once at start

/*
 * Set-up, before the build manager and the ability manager: the level's
 * copies of the perk database, zeroed bonuses, then the purchases of
 * earlier games, each bought again without resources in the perk list's
 * order, so every game rebuilds its bonuses and unlocks from the stored
 * identifiers alone.
 */
void PerkManager::Init() {
  // A second call must do nothing, because replaying the stored purchases again would add their
  // bonuses twice.
  if (init) return;
  init = true;
  // When another manager is already registered, this one removes its object before touching the
  // instance or the hooks, so the first keeps its purchases and goes on answering queries.
  if (PerkManager* other = LivePerkManager(); other && other != this) {
    vk::Destroy(gameObject());
    return;
  }
  instance.Reset(this);
  // The hooks use pm without a null test, so it has to be set before they are installed.
  hooks_.pm = this;
  PerkBonus::Install(this, &hooks_);
  TowerPerks::Install(this, &hooks_);
  WeaponPerks::Install(this, &hooks_);

  availableIDList.clear();
  perkList.clear();
  // Null records and perks barred from this level are passed over. availableIDList ends up in the
  // same order as perkList.
  for (const std::shared_ptr<Perk>& p : Velkin::GetPerkDBList()) {
    if (!p || PerkIDListed(unavailableIDList, p->ID)) continue;
    perkList.push_back(p->Clone());
    availableIDList.push_back(p->ID);
  }

  // The empty modifiers are what the specific lookups return for an item without bonuses of its
  // own, so they must keep their default values. The global ones gather perks from here on.
  emptyTowerModifier = globalTowerModifier = PerkTowerModifier{};
  towerModifierList.clear();
  emptyFPSWeaponModifier = globalFPSWeaponModifier = PerkFPSWeaponModifier{};
  FPSWeaponModifierList.clear();
  emptyAbilityModifier = globalAbilityModifier = PerkAbilityModifier{};
  abilityModifierList.clear();

  // The clamp matters because a negative count cast to size_t would become a huge length.
  const std::size_t n = static_cast<std::size_t>(std::max(0, ResourceManager::GetResourceCount()));
  // Each total needs one entry per resource kind before any purchase is replayed, since AddPerKind
  // stops at the end of the shorter list.
  for (std::vector<float>* l : {&rscRegen, &rscGain, &rscCreepKilledGain, &rscWaveClearedGain, &rscRscTowerGain})
    l->assign(n, 0.0f);
  // Prices and amounts get the same length as the totals, so an index means the same resource kind
  // in all of them.
  for (Perk& p : perkList) {
    FitPerKind(p.cost, n);
    FitPerKind(p.valueRscList, n);
  }

  vk::Log("mod repetable perk");
  // Loading only collects identifiers; the next call buys them. Both must come after the lists and
  // modifiers above are set up, or the replayed bonuses would be wiped or find no perks.
  LoadNow();
  RestorePurchases();
  vk::run_report::SetInt("perkPoint", perkPoint);
}

// A duplicate destroyed by Init also gets here, and the test keeps it from clearing the handle of
// the manager that stays.
void PerkManager::OnDestroy() {
  if (instance.Refers(this)) instance.Reset();
}

// The stored purchases are bought again in list order. An identifier that
// names no perk of this level is kept (a later level may offer it) but
// buys nothing here.
void PerkManager::RestorePurchases() {
  // This pass only reports. The identifiers stay in purchasedIDList, so the next save writes them
  // back.
  for (int id : purchasedIDList)
    if (FindPerk(id) == nullptr) vk::Log("stored perk ID {} is not offered in this level: not applied", id);
  // Walking the perks and not the identifiers gives the list order. Level, wave and prerequisites
  // are not asked again, and the reference stays good because a purchase neither adds to nor
  // removes from perkList.
  for (Perk& p : perkList)
    if (PerkIDListed(purchasedIDList, p.ID)) _PurchasePerk(p, false);
}

// ============================================================ the perk menu

bool PerkManager::IsOn() { return LivePerkManager() != nullptr; }
int PerkManager::GetPerkPoint() { return LivePerkManager() ? LivePerkManager()->perkPoint : 0; }

std::vector<Perk>& PerkManager::GetPerkList() {
  static std::vector<Perk> none;
  if (PerkManager* pm = LivePerkManager()) return pm->perkList;
  // Callers get a reference they can change, so whatever one of them put into the shared fallback
  // is dropped before the next gets it.
  none.clear();
  return none;
}

// The first match wins if two records share an ID. The pointer leads into perkList, so it lasts
// only while that vector is not rebuilt.
Perk* PerkManager::FindPerk(int perkID) {
  for (Perk& p : perkList)
    if (p.ID == perkID) return &p;
  return nullptr;
}

Perk* PerkManager::GetPerk(int perkID) { return LivePerkManager() ? LivePerkManager()->FindPerk(perkID) : nullptr; }

std::string PerkManager::IsPerkAvailable(int perkID) {
  PerkManager* pm = LivePerkManager();
  const Perk* p = pm ? pm->FindPerk(perkID) : nullptr;
  if (!p) return "PerkID doesnt correspond to any perk in the list   " + std::to_string(perkID);
  // A perk can only have been found through a live manager, so pm needs no second test here.
  return pm->PerkAvailability(*p);
}

std::string PerkManager::PerkAvailability(const Perk& perk) const { return perk.IsAvailable(); }

/*
 * Whether a perk may be bought now, the first failing rule deciding: the
 * level, the wave, the perks bought so far, the prerequisites still
 * missing. The price and an earlier purchase are not looked at here.
 */
std::string Perk::IsAvailable() const {
  // Without a manager the perk count is taken as 0, which still lets a perk pass when minPerkPoint
  // is 0.
  const PerkManager* pm = LivePerkManager();
  if (GameControl::GetLevelID() < minLevel) return "Unlocked at level " + std::to_string(minLevel);
  // Wave IDs count from 0 and the text counts from 1: an ID of 4 is wave 5 and meets a minWave of
  // 5. The lower bound of 1 makes an ID of -1 count as wave 1 as well.
  if (std::max(SpawnManager::GetCurrentWaveID() + 1, 1) < minWave) return "Unlocked at Wave " + std::to_string(minWave);
  if ((pm ? pm->perkPoint : 0) < minPerkPoint) return "Insufficient perk point";
  // Purchases strike their ID off this list, so whatever is left still blocks the perk. The loop
  // only collects names for the message; with perks 2 and 5 missing it lists both names, separated
  // by a comma.
  if (!prereq.empty()) {
    std::string text = "Require: ";
    bool first = true;
    for (int id : prereq) {
      if (!pm) break;
      for (const Perk& p : pm->perkList) {
        if (p.ID != id) continue;
        if (!first) text += ", ";
        text += p.name;
        first = false;
        break;
      }
    }
    return text;
  }
  return "";
}

// Also false for an unknown ID or without a manager, so a caller cannot tell those cases from a
// perk not yet bought.
bool PerkManager::IsPerkPurchased(int perkID) {
  const Perk* p = GetPerk(perkID);
  return p && p->purchased;
}

// The checks are split in two: this path refuses an earlier purchase or too high a price, while
// level, wave and prerequisites are answered by IsPerkAvailable. A caller that wants both has to
// ask both.
std::string PerkManager::PurchasePerk(int perkID, bool useRsc) {
  PerkManager* pm = LivePerkManager();
  Perk* p = pm ? pm->FindPerk(perkID) : nullptr;
  if (!p) return "PerkID doesnt correspond to any perk in the list";
  return pm->_PurchasePerk(*p, useRsc);
}

// The perk should be an element of GetPerkList. The purchase marks the object it is given, so with
// a copy the price would be paid and the bonus applied while the list's own record stayed
// unmarked.
std::string PerkManager::PurchasePerk(Perk& perk, bool useRsc) {
  PerkManager* pm = LivePerkManager();
  if (!pm) return "PerkID doesnt correspond to any perk in the list";
  return pm->_PurchasePerk(perk, useRsc);
}

// The perk's own part of a purchase: refused when already bought or too
// dear (nothing is spent then); otherwise the price is paid.
std::string Perk::Purchase(bool useRsc) {
  // Repeatable perks never set this flag, so they pass here each time and only the price can stop
  // them.
  if (purchased) return "Purchased";
  if (useRsc) {
    // The answer is the index of a resource kind that falls short, or -1 when the price can be
    // paid.
    const int shortOf = ResourceManager::HasSufficientResource(cost);
    if (shortOf != -1) {
      const std::vector<Rsc>& kinds = ResourceManager::GetResourceList();
      // The index is checked against the list before use; one outside it leaves the name blank and
      // the purchase is still refused.
      const std::string name =
          shortOf >= 0 && shortOf < static_cast<int>(kinds.size()) ? kinds[std::size_t(shortOf)].name : "";
      return "Insufficient " + name;
    }
    ResourceManager::SpendResource(cost);
  }
  if (!repeatable) purchased = true;
  purchasedCount += 1;
  return "";
}

/*
 * One purchase: the perk is paid for and marked, remembered (and stored at
 * once, so quitting right after loses nothing), announced, struck off the
 * prerequisites of the perks still to buy, counted, and applied.
 */
std::string PerkManager::_PurchasePerk(Perk& perk, bool useRsc) {
  // A refusal leaves before anything is stored, announced, counted or applied.
  const std::string msg = perk.Purchase(useRsc);
  if (!msg.empty()) return msg;
  // An ID enters the list at most once, so replayed purchases and further purchases of a
  // repeatable perk leave it as it is.
  if (!PerkIDListed(purchasedIDList, perk.ID)) purchasedIDList.push_back(perk.ID);
  SaveNow();
  Velkin::OnPerkPurchased(perk);
  // A perk with prereq {2, 5} keeps {5} after perk 2 is bought and is free of this rule after perk
  // 5. Perks already marked as bought are skipped because their prerequisites no longer matter.
  for (Perk& p : perkList) {
    if (p.purchased || p.prereq.empty()) continue;
    auto it = std::find(p.prereq.begin(), p.prereq.end(), perk.ID);
    if (it != p.prereq.end()) p.prereq.erase(it);
  }
  // The count is raised before it is announced, so a listener that reads it gets the new number.
  // The perk's effect comes after both announcements, so the bonus queries do not include it yet
  // at that time.
  perkPoint += 1;
  vk::run_report::SetInt("perkPoint", perkPoint);
  Velkin::OnPerkPoint();
  ApplyPerk(perk);
  return "";
}

// ============================================================ applying a perk

void PerkManager::ApplyPerk(const Perk& perk) {
  // Runs for new purchases and for those replayed by Init alike. The bonus kinds add to running
  // totals, so each purchase of a repeatable perk counts again.
  switch (perk.type) {
    case PerkType_::NewTower:
    case PerkType_::NewAbility:
    case PerkType_::NewFPSWeapon: Unlock(perk); break;
    case PerkType_::GainLife: {
      const float roll = vk::Random::Range(perk.value, perk.valueAlt);
      // The cast drops the fraction: a roll of 7.9 from a range of 5 to 10 gives 7 life.
      GameControl::GainLife(static_cast<int>(roll));
      break;
    }
    case PerkType_::LifeCap:
      // The fraction is dropped at each purchase and not on the total, so buying a value of 2.7
      // twice raises the cap by 4, not 5.
      lifeCap += static_cast<int>(perk.value);
      GameControl::GainLife(0);
      break;
    case PerkType_::LifeRegen: lifeRegen += perk.value; break;
    case PerkType_::LifeWaveClearedBonus: lifeWaveClearedBonus += static_cast<int>(perk.value); break;
    case PerkType_::GainRsc: {
      // Amounts are stored as fractions-capable floats but paid out whole: {50.9, 10} becomes {50,
      // 10}.
      std::vector<int> gift;
      for (float v : perk.valueRscList) gift.push_back(static_cast<int>(v));
      ResourceManager::GainResource(gift, nullptr, false);
      break;
    }
    case PerkType_::RscRegen: AddPerKind(rscRegen, perk.valueRscList); break;
    case PerkType_::RscGain: AddPerKind(rscGain, perk.valueRscList); break;
    case PerkType_::RscCreepKilledGain: AddPerKind(rscCreepKilledGain, perk.valueRscList); break;
    case PerkType_::RscWaveClearedGain: AddPerKind(rscWaveClearedGain, perk.valueRscList); break;
    case PerkType_::RscResourceTowerGain: AddPerKind(rscRscTowerGain, perk.valueRscList); break;
    case PerkType_::Tower: AddTowerFields(globalTowerModifier, perk); break;
    // Suppose such a perk gives HP 0.2 to towers 3 and 8, and a Tower perk gives HP 0.1 to all. A
    // query for tower 3 then answers 0.3 and one for tower 5 answers 0.1. An ID that stands in the
    // list twice gets the bonus twice.
    case PerkType_::TowerSpecific:
      for (int id : perk.itemIDList) AddTowerFields(PerkModifierOf(towerModifierList, &PerkTowerModifier::prefabID, id), perk);
      break;
    // Ability perks are read through their ab fields and effects; the tower and weapon stats of
    // the same record play no part.
    case PerkType_::Ability: AddAbilityPerk(globalAbilityModifier, perk); break;
    case PerkType_::AbilitySpecific:
      for (int id : perk.itemIDList)
        AddAbilityPerk(PerkModifierOf(abilityModifierList, &PerkAbilityModifier::abilityID, id), perk);
      break;
    // Weapons take their bonuses from stats alone, so HP, shield and price fields of such a perk
    // have no effect.
    case PerkType_::FPSWeapon: ModifyUnitStats(globalFPSWeaponModifier.stats, perk.stats); break;
    case PerkType_::FPSWeaponSpecific:
      for (int id : perk.itemIDList)
        ModifyUnitStats(PerkModifierOf(FPSWeaponModifierList, &PerkFPSWeaponModifier::prefabID, id).stats, perk.stats);
      break;
    // The energy kinds are amounts and not fractions. AbilityManager adds them to its own numbers:
    // a rate of 2 with 0.5 from perks gives 2.5 per second, and a cap of 100 with 20 gives 120.
    case PerkType_::EnergyRegen: energyRegen += perk.value; break;
    case PerkType_::EnergyIncreaseCap: energyCap += perk.value; break;
    case PerkType_::EnergyCreepKilledBonus: energyCreepKilledBonus += perk.value; break;
    case PerkType_::EnergyWaveClearedBonus: energyWaveClearedBonus += perk.value; break;
  }
}

/*
 * An unlock hands the database item named first in the perk's item list to
 * the manager that offers it in play. A perk that names nothing, or an
 * item the database lacks, unlocks nothing and says so in the log: no
 * empty entry ever reaches the build bar, the ability bar or the weapons.
 */
void PerkManager::Unlock(const Perk& perk) {
  // This test has to come first, because front() on an empty vector is undefined.
  if (perk.itemIDList.empty()) {
    vk::Log("perk \"{}\" names no {} to unlock: nothing unlocked", perk.name, UnlockNoun(perk.type));
    return;
  }
  // Only the first ID counts; further entries in the list are ignored for unlocks.
  const int id = perk.itemIDList.front();
  // The lambda returns void, so each case can log and leave with a single return statement.
  const auto missing = [&] {
    vk::Log("perk \"{}\" names {} ID {}, which the database lacks: nothing unlocked", perk.name,
            UnlockNoun(perk.type), id);
  };
  switch (perk.type) {
    case PerkType_::NewTower: {
      UnitTower* t = Velkin::GetDBTower(id);
      if (!t) return missing();
      // The pointer is the database's own item, not a copy. It is kept after the null test, so the
      // unlocked lists hold no null entries.
      unlockedTowerList.push_back(t);
      BuildManager::AddNewTower(*t);
      break;
    }
    case PerkType_::NewAbility: {
      Ability* a = Velkin::GetDBAbility(id);
      if (!a) return missing();
      // The unlock goes two ways because of the start order. While Init replays purchases there is
      // no live ability manager, AddNewAbility does nothing, and the ability manager picks the
      // item up from this list in its own Init. Later in the level the direct call puts it on the
      // bar.
      unlockedAbilityList.push_back(a);
      AbilityManager::AddNewAbility(*a);
      break;
    }
    // The same two steps as for towers: remember the item for later queries, then pass it on for
    // use in play.
    case PerkType_::NewFPSWeapon: {
      FPSWeapon* w = Velkin::GetDBFpsWeapon(id);
      if (!w) return missing();
      unlockedWeaponList.push_back(w);
      FPSControl::AddNewWeapon(w);
      break;
    }
    default: break;
  }
}

// ============================================================ the player store

void PerkManager::SavePurchasedPerk() {
  if (PerkManager* pm = LivePerkManager()) pm->SaveNow();
}
void PerkManager::LoadPurchasedPerk() {
  // Loading adds identifiers to the list and applies nothing; the bonuses come from
  // RestorePurchases, which Init runs.
  if (PerkManager* pm = LivePerkManager()) pm->LoadNow();
}

/*
 * The bought perks go to the store and on to the disk at once: a game
 * that is quit, or crashes, right after a purchase keeps it. Keys that
 * already hold their value are left alone, so restoring the purchases at
 * the start of a battle writes nothing.
 */
void PerkManager::SaveNow() {
  // With saving off, purchases still enter purchasedIDList and work in this level, but nothing
  // reaches the store.
  if (!enableSave) return;
  vk::PlayerStore& store = vk::Store();
  bool changed = false;
  const auto put = [&](const std::string& key, int value) {
    // The fallback differs from the wanted value on purpose: when 5 is to be written the fallback
    // is 6, so a read that falls back can never pass for a match.
    if (store.HasKey(key) && store.GetInt(key, value + 1) == value) return;
    store.SetInt(key, value);
    changed = true;
  };
  // The store holds a count and one numbered key per perk. For IDs {4, 9} the count is 2, entry 0
  // is 4 and entry 1 is 9. Buying perk 12 then writes only the count and entry 2.
  put(kCountKey, static_cast<int>(purchasedIDList.size()));
  for (std::size_t i = 0; i < purchasedIDList.size(); ++i)
    put(kIDKeyPrefix + std::to_string(i), purchasedIDList[i]);
  // One flush after the whole set covers all changed keys, and an unchanged list skips it.
  if (changed) store.Flush();
}

/*
 * The stored purchases, in the order they were first made. An entry that
 * repeats an earlier one is left out with a log line, so a damaged store
 * never buys a perk twice or grows the list.
 */
void PerkManager::LoadNow() {
  if (!enableLoad) return;
  const vk::PlayerStore& store = vk::Store();
  // A store without the key gives 0, so a first game loads nothing.
  const int count = store.GetInt(kCountKey, 0);
  for (int i = 0; i < count; ++i) {
    // The fallback of -1 marks a missing entry, and the next line skips it. Negative IDs are
    // skipped as well, so a perk needs an ID of 0 or more to be remembered between games.
    const int id = store.GetInt(kIDKeyPrefix + std::to_string(i), -1);
    if (id < 0) continue;
    // The list is not cleared before loading, so this test also keeps a second load from adding
    // what is already there.
    if (PerkIDListed(purchasedIDList, id)) {
      vk::Log("stored perk ID {} (entry {}) repeats an earlier entry: skipped", id, i);
      continue;
    }
    purchasedIDList.push_back(id);
  }
}

// Removes the stored keys only; the purchases, bonuses and unlocks already held in memory stay as
// they are.
void PerkManager::ClearProgress() {
  vk::PlayerStore& store = vk::Store();
  // The count is read before its key is deleted, since it tells how many numbered entries there
  // are to remove.
  const int count = store.GetInt(kCountKey, 0);
  for (int i = 0; i < count; ++i) store.DeleteKey(kIDKeyPrefix + std::to_string(i));
  store.DeleteKey(kCountKey);
}

// ============================================================ unlocks

std::vector<UnitTower*> PerkManager::GetUnlockedTowerList() {
  // The caller gets its own copy of the list, which later unlocks do not change, but the pointers
  // in it lead to the shared database items.
  return LivePerkManager() ? LivePerkManager()->unlockedTowerList : std::vector<UnitTower*>{};
}
std::vector<Ability*> PerkManager::GetUnlockedAbilityList() {
  return LivePerkManager() ? LivePerkManager()->unlockedAbilityList : std::vector<Ability*>{};
}
std::vector<FPSWeapon*> PerkManager::GetUnlockedWeaponList() {
  return LivePerkManager() ? LivePerkManager()->unlockedWeaponList : std::vector<FPSWeapon*>{};
}

// ============================================================ bonus queries

int PerkManager::GetLifeCapModifier() { return LivePerkManager() ? LivePerkManager()->lifeCap : 0; }
float PerkManager::GetLifeRegenModifier() { return LivePerkManager() ? LivePerkManager()->lifeRegen : 0.0f; }
int PerkManager::GetLifeWaveClearedModifier() { return LivePerkManager() ? LivePerkManager()->lifeWaveClearedBonus : 0; }
// With a manager the list has one entry per resource kind, without one it is empty, so a caller
// must check the length before indexing. This holds for the other resource lists below too.
std::vector<float> PerkManager::GetRscRegen() { return LivePerkManager() ? LivePerkManager()->rscRegen : std::vector<float>{}; }
std::vector<float> PerkManager::GetRscGain() { return LivePerkManager() ? LivePerkManager()->rscGain : std::vector<float>{}; }
std::vector<float> PerkManager::GetRscCreepKilled() {
  return LivePerkManager() ? LivePerkManager()->rscCreepKilledGain : std::vector<float>{};
}
std::vector<float> PerkManager::GetRscWaveCleared() {
  return LivePerkManager() ? LivePerkManager()->rscWaveClearedGain : std::vector<float>{};
}
std::vector<float> PerkManager::GetRscTowerGain() { return LivePerkManager() ? LivePerkManager()->rscRscTowerGain : std::vector<float>{}; }
float PerkManager::GetEnergyRegenModifier() { return LivePerkManager() ? LivePerkManager()->energyRegen : 0.0f; }
float PerkManager::GetEnergyCapModifier() { return LivePerkManager() ? LivePerkManager()->energyCap : 0.0f; }
float PerkManager::GetEnergyCreepKilledModifier() { return LivePerkManager() ? LivePerkManager()->energyCreepKilledBonus : 0.0f; }
float PerkManager::GetEnergyWaveClearedModifier() { return LivePerkManager() ? LivePerkManager()->energyWaveClearedBonus : 0.0f; }

// ---- towers

const PerkTowerModifier& PerkManager::TowerSpecific(int prefabID) const {
  // The reference leads into the modifier list or to the shared empty modifier. A purchase that
  // adds an entry can move the list, so it should be read at once and not kept.
  const PerkTowerModifier* m = FindPerkModifier(towerModifierList, &PerkTowerModifier::prefabID, prefabID);
  return m ? *m : emptyTowerModifier;
}
PerkTowerModifier PerkManager::TowerSum(int prefabID) const {
  return SumOfModifiers(globalTowerModifier, TowerSpecific(prefabID));
}
// Answers with the tower's specific part alone; bonuses for every tower are not in it. TowerSum
// gives the two together.
const PerkTowerModifier& PerkManager::GetTowerModifier(int prefabID) {
  static const PerkTowerModifier none;
  return LivePerkManager() ? LivePerkManager()->TowerSpecific(prefabID) : none;
}

namespace {
// Without a manager this is a default modifier, so the getters below need no null test of their
// own.
PerkTowerModifier TowerSumOrNone(int prefabID) {
  const PerkManager* pm = PerkManager::instance.get();
  return pm ? pm->TowerSum(prefabID) : PerkTowerModifier{};
}
PerkFPSWeaponModifier WeaponSumOrNone(int prefabID) {
  const PerkManager* pm = PerkManager::instance.get();
  return pm ? pm->WeaponSum(prefabID) : PerkFPSWeaponModifier{};
}
// The effect bonus records of a modifier's stats.
Stun StunBonusOf(const UnitStat& s) { return Stun(s.stun.chance, s.stun.duration); }
Slow SlowBonusOf(const UnitStat& s) { return Slow(s.slow.slowMultiplier, s.slow.duration); }
Dot DotBonusOf(const UnitStat& s) { return Dot(s.dot.duration, s.dot.interval, s.dot.value); }
InstantKill InstantKillBonusOf(const UnitStat& s) { return InstantKill(s.instantKill.chance, s.instantKill.HPThreshold); }
PerkAbilityModifier AbilitySumOrNone(int abilityID) {
  const PerkManager* pm = PerkManager::instance.get();
  return pm ? pm->AbilitySum(abilityID) : PerkAbilityModifier{};
}
}  // namespace

// Each getter builds the sum of global and specific modifier and picks one field.
// Hooks::GetTowerBonus reaches the same numbers without the copies, so a change to one has to be
// made in the other.
float PerkManager::GetTowerHP(int id) { return TowerSumOrNone(id).HP; }
float PerkManager::GetTowerHPRegen(int id) { return TowerSumOrNone(id).HPRegen; }
float PerkManager::GetTowerHPStagger(int id) { return TowerSumOrNone(id).HPStagger; }
float PerkManager::GetTowerShield(int id) { return TowerSumOrNone(id).shield; }
float PerkManager::GetTowerShieldRegen(int id) { return TowerSumOrNone(id).shieldRegen; }
float PerkManager::GetTowerShieldStagger(int id) { return TowerSumOrNone(id).shieldStagger; }
float PerkManager::GetTowerBuildCost(int id) { return TowerSumOrNone(id).buildCost; }
float PerkManager::GetTowerUpgradeCost(int id) { return TowerSumOrNone(id).upgradeCost; }
// One number serves as the damage bonus, because ModifyUnitStats gathers damageMin and leaves
// damageMax out.
float PerkManager::GetTowerDamage(int id) { return TowerSumOrNone(id).stats.damageMin; }
float PerkManager::GetTowerCD(int id) { return TowerSumOrNone(id).stats.cooldown; }
float PerkManager::GetTowerClipSize(int id) { return TowerSumOrNone(id).stats.clipSize; }
float PerkManager::GetTowerReloadDuration(int id) { return TowerSumOrNone(id).stats.reloadDuration; }
float PerkManager::GetTowerRange(int id) { return TowerSumOrNone(id).stats.range; }
float PerkManager::GetTowerAOERadius(int id) { return TowerSumOrNone(id).stats.aoeRadius; }
float PerkManager::GetTowerHit(int id) { return TowerSumOrNone(id).stats.hit; }
// Perks gather no dodge bonus, so the answer is fixed and the ID is not used; the Dodge case of
// the hook agrees with it.
float PerkManager::GetTowerDodge(int) { return 0; }
float PerkManager::GetTowerCritChance(int id) { return TowerSumOrNone(id).stats.crit.chance; }
float PerkManager::GetTowerCritMultiplier(int id) { return TowerSumOrNone(id).stats.crit.dmgMultiplier; }
float PerkManager::GetTowerShieldBreakMultiplier(int id) { return TowerSumOrNone(id).stats.shieldBreak; }
float PerkManager::GetTowerShieldPierceMultiplier(int id) { return TowerSumOrNone(id).stats.shieldPierce; }
Stun PerkManager::GetTowerStunMultiplier(int id) { return StunBonusOf(TowerSumOrNone(id).stats); }
Slow PerkManager::GetTowerSlowMultiplier(int id) { return SlowBonusOf(TowerSumOrNone(id).stats); }
Dot PerkManager::GetTowerDotMultiplier(int id) { return DotBonusOf(TowerSumOrNone(id).stats); }
InstantKill PerkManager::GetTowerInstantKillMultiplier(int id) { return InstantKillBonusOf(TowerSumOrNone(id).stats); }

// ---- first-person weapons

const PerkFPSWeaponModifier& PerkManager::WeaponSpecific(int prefabID) const {
  const PerkFPSWeaponModifier* m = FindPerkModifier(FPSWeaponModifierList, &PerkFPSWeaponModifier::prefabID, prefabID);
  return m ? *m : emptyFPSWeaponModifier;
}
PerkFPSWeaponModifier PerkManager::WeaponSum(int prefabID) const {
  // The copy keeps the weapon's prefabID, and the global stats are added on top. Weapon modifiers
  // are combined through stats only, so no separate SumOfModifiers is needed.
  PerkFPSWeaponModifier r = WeaponSpecific(prefabID);
  ModifyUnitStats(r.stats, globalFPSWeaponModifier.stats);
  return r;
}
const PerkFPSWeaponModifier& PerkManager::GetFPSWeaponModifier(int prefabID) {
  static const PerkFPSWeaponModifier none;
  return LivePerkManager() ? LivePerkManager()->WeaponSpecific(prefabID) : none;
}
float PerkManager::GetFPSWeaponDamage(int id) { return WeaponSumOrNone(id).stats.damageMin; }
float PerkManager::GetFPSWeaponCD(int id) { return WeaponSumOrNone(id).stats.cooldown; }
float PerkManager::GetFPSWeaponClipSize(int id) { return WeaponSumOrNone(id).stats.clipSize; }
float PerkManager::GetFPSWeaponReloadDuration(int id) { return WeaponSumOrNone(id).stats.reloadDuration; }
float PerkManager::GetFPSWeaponAOERadius(int id) { return WeaponSumOrNone(id).stats.aoeRadius; }
float PerkManager::GetFPSWeaponShieldBreak(int id) { return WeaponSumOrNone(id).stats.shieldBreak; }
float PerkManager::GetFPSWeaponShieldPierce(int id) { return WeaponSumOrNone(id).stats.shieldPierce; }
float PerkManager::GetFPSWeaponCritChance(int id) { return WeaponSumOrNone(id).stats.crit.chance; }
float PerkManager::GetFPSWeaponCritMultiplier(int id) { return WeaponSumOrNone(id).stats.crit.dmgMultiplier; }
Stun PerkManager::GetFPSWeaponStunMultiplier(int id) { return StunBonusOf(WeaponSumOrNone(id).stats); }
Slow PerkManager::GetFPSWeaponSlowMultiplier(int id) { return SlowBonusOf(WeaponSumOrNone(id).stats); }
Dot PerkManager::GetFPSWeaponDotMultiplier(int id) { return DotBonusOf(WeaponSumOrNone(id).stats); }
InstantKill PerkManager::GetFPSWeaponInstantKillMultiplier(int id) { return InstantKillBonusOf(WeaponSumOrNone(id).stats); }

// ---- abilities

const PerkAbilityModifier& PerkManager::AbilitySpecific(int abilityID) const {
  const PerkAbilityModifier* m = FindPerkModifier(abilityModifierList, &PerkAbilityModifier::abilityID, abilityID);
  return m ? *m : emptyAbilityModifier;
}
PerkAbilityModifier PerkManager::AbilitySum(int abilityID) const {
  return SumOfModifiers(globalAbilityModifier, AbilitySpecific(abilityID));
}
// The specific part only, as with towers; AbilitySum adds what every ability gets.
const PerkAbilityModifier& PerkManager::GetAbilityModifier(int abilityID) {
  static const PerkAbilityModifier none;
  return LivePerkManager() ? LivePerkManager()->AbilitySpecific(abilityID) : none;
}
float PerkManager::GetAbilityCost(int id) { return AbilitySumOrNone(id).cost; }
float PerkManager::GetAbilityCooldown(int id) { return AbilitySumOrNone(id).cooldown; }
float PerkManager::GetAbilityAOERadius(int id) { return AbilitySumOrNone(id).aoeRadius; }
float PerkManager::GetAbilityDuration(int id) { return AbilitySumOrNone(id).effects.duration; }
// The damage bonus is a single number taken from damageMin, and GetAbilityHPGain reads HPGainMin
// in the same way.
float PerkManager::GetAbilityDamage(int id) { return AbilitySumOrNone(id).effects.damageMin; }
float PerkManager::GetAbilityStunChance(int id) { return AbilitySumOrNone(id).effects.stunChance; }
float PerkManager::GetAbilityDamageBuff(int id) { return AbilitySumOrNone(id).effects.damageBuff; }
float PerkManager::GetAbilityRangeBuff(int id) { return AbilitySumOrNone(id).effects.rangeBuff; }
float PerkManager::GetAbilityCooldownBuff(int id) { return AbilitySumOrNone(id).effects.cooldownBuff; }
float PerkManager::GetAbilityHPGain(int id) { return AbilitySumOrNone(id).effects.HPGainMin; }
Slow PerkManager::GetAbilitySlowMultiplier(int id) {
  // The slow duration in this sum already contains the effects.duration of the perks bought, put
  // there by AddAbilityPerk.
  const AbilityEffect e = AbilitySumOrNone(id).effects;
  return Slow(e.slow.slowMultiplier, e.slow.duration);
}
Dot PerkManager::GetAbilityDotMultiplier(int id) {
  const AbilityEffect e = AbilitySumOrNone(id).effects;
  return Dot(e.dot.duration, e.dot.interval, e.dot.value);
}

// ---- effect records scaled by the bonuses

Stun& PerkManager::ModifyStunWithPerkBonus(Stun& stun, int prefabID, int type) {
  // Type 0 reads the tower bonuses and type 1 the weapon bonuses; other types get zeros, which
  // leave the stun as it is. A chance of 0.4 and 2 seconds with tower bonuses of 0.25 and 0.5
  // become 0.5 and 3 seconds.
  const Stun bonus = type == 0 ? GetTowerStunMultiplier(prefabID)
                     : type == 1 ? GetFPSWeaponStunMultiplier(prefabID)
                                 : Stun(0, 0);
  return ScaleByBonus(stun, bonus);
}
Slow& PerkManager::ModifySlowWithPerkBonus(Slow& slow, int prefabID, int type) {
  // Slow and burn know a third type: with 2 the number passed as prefabID is looked up as an
  // ability ID.
  const Slow bonus = type == 0   ? GetTowerSlowMultiplier(prefabID)
                     : type == 1 ? GetFPSWeaponSlowMultiplier(prefabID)
                     : type == 2 ? GetAbilitySlowMultiplier(prefabID)
                                 : Slow(0, 0);
  return ScaleByBonus(slow, bonus);
}
Dot& PerkManager::ModifyDotWithPerkBonus(Dot& dot, int prefabID, int type) {
  const Dot bonus = type == 0   ? GetTowerDotMultiplier(prefabID)
                    : type == 1 ? GetFPSWeaponDotMultiplier(prefabID)
                    : type == 2 ? GetAbilityDotMultiplier(prefabID)
                                : Dot(0, 0, 0);
  return ScaleByBonus(dot, bonus);
}
InstantKill& PerkManager::ModifyInstantKillWithPerkBonus(InstantKill& ik, int prefabID, int type) {
  // Only towers and weapons have such bonuses, so type 2 falls through to zeros here and the
  // record comes back unchanged.
  const InstantKill bonus = type == 0   ? GetTowerInstantKillMultiplier(prefabID)
                            : type == 1 ? GetFPSWeaponInstantKillMultiplier(prefabID)
                                        : InstantKill(0, 0);
  return ScaleByBonus(ik, bonus);
}

// ============================================================ the hooks

// Towers and weapons ask on every shot: each answer adds the one field of
// the global and the specific modifier, copying nothing.
float PerkManager::Hooks::GetTowerBonus(TowerPerkStat stat, int id) const {
  // The same selector runs on both modifiers, which keeps the two halves of the answer on the same
  // field. A new stat needs a case here, and if it lives in UnitStat, a line in ModifyUnitStats as
  // well, or it stays 0.
  const auto field = [stat](const PerkTowerModifier& m) -> float {
    switch (stat) {
      case TowerPerkStat::HP: return m.HP;
      case TowerPerkStat::HPRegen: return m.HPRegen;
      case TowerPerkStat::HPStagger: return m.HPStagger;
      case TowerPerkStat::Shield: return m.shield;
      case TowerPerkStat::ShieldRegen: return m.shieldRegen;
      case TowerPerkStat::ShieldStagger: return m.shieldStagger;
      case TowerPerkStat::Damage: return m.stats.damageMin;
      case TowerPerkStat::Cooldown: return m.stats.cooldown;
      case TowerPerkStat::ClipSize: return m.stats.clipSize;
      case TowerPerkStat::ReloadDuration: return m.stats.reloadDuration;
      case TowerPerkStat::Range: return m.stats.range;
      case TowerPerkStat::AOERadius: return m.stats.aoeRadius;
      case TowerPerkStat::Hit: return m.stats.hit;
      case TowerPerkStat::Dodge: return 0;
      case TowerPerkStat::CritChance: return m.stats.crit.chance;
      case TowerPerkStat::CritMultiplier: return m.stats.crit.dmgMultiplier;
      case TowerPerkStat::ShieldBreak: return m.stats.shieldBreak;
      case TowerPerkStat::ShieldPierce: return m.stats.shieldPierce;
      case TowerPerkStat::BuildCost: return m.buildCost;
      case TowerPerkStat::UpgradeCost: return m.upgradeCost;
    }
    return 0;
  };
  // A global cooldown bonus of 0.1 and a specific one of 0.2 answer 0.3. A tower without an entry
  // gets the empty modifier, so only the global part counts.
  return field(pm->globalTowerModifier) + field(pm->TowerSpecific(id));
}
// The record comes in by value, so the in-place scaling works on a local copy and the caller's own
// record stays as it was. The three functions below do the same.
Stun PerkManager::Hooks::ModifyStunWithPerkBonus(Stun stun, int id, int type) const {
  return PerkManager::ModifyStunWithPerkBonus(stun, id, type);
}
Slow PerkManager::Hooks::ModifySlowWithPerkBonus(Slow slow, int id, int type) const {
  return PerkManager::ModifySlowWithPerkBonus(slow, id, type);
}
Dot PerkManager::Hooks::ModifyDotWithPerkBonus(Dot dot, int id, int type) const {
  return PerkManager::ModifyDotWithPerkBonus(dot, id, type);
}
InstantKill PerkManager::Hooks::ModifyInstantKillWithPerkBonus(InstantKill ik, int id, int type) const {
  return PerkManager::ModifyInstantKillWithPerkBonus(ik, id, type);
}
// Works like the tower version, but the selector takes a UnitStat, since a weapon's bonuses all
// lie in the modifier's stats.
float PerkManager::Hooks::GetFPSWeaponBonus(WeaponPerkStat stat, int id) const {
  const auto field = [stat](const UnitStat& s) -> float {
    switch (stat) {
      case WeaponPerkStat::Damage: return s.damageMin;
      case WeaponPerkStat::Cooldown: return s.cooldown;
      case WeaponPerkStat::ClipSize: return s.clipSize;
      case WeaponPerkStat::ReloadDuration: return s.reloadDuration;
      case WeaponPerkStat::AOERadius: return s.aoeRadius;
      case WeaponPerkStat::CritChance: return s.crit.chance;
      case WeaponPerkStat::CritMultiplier: return s.crit.dmgMultiplier;
      case WeaponPerkStat::ShieldBreak: return s.shieldBreak;
      case WeaponPerkStat::ShieldPierce: return s.shieldPierce;
    }
    return 0;
  };
  return field(pm->globalFPSWeaponModifier.stats) + field(pm->WeaponSpecific(id).stats);
}
Stun PerkManager::Hooks::GetFPSWeaponStunMultiplier(int id) const { return PerkManager::GetFPSWeaponStunMultiplier(id); }
Slow PerkManager::Hooks::GetFPSWeaponSlowMultiplier(int id) const { return PerkManager::GetFPSWeaponSlowMultiplier(id); }
Dot PerkManager::Hooks::GetFPSWeaponDotMultiplier(int id) const { return PerkManager::GetFPSWeaponDotMultiplier(id); }
InstantKill PerkManager::Hooks::GetFPSWeaponInstantKillMultiplier(int id) const {
  return PerkManager::GetFPSWeaponInstantKillMultiplier(id);
}

// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(td::PerkManager, f) {
  // Only these three are set by designers; the bonus totals and purchased identifiers are built at
  // run time and are not registered.
  f.Add("unavailableIDList", &PerkManager::unavailableIDList);
  f.Add("enableSave", &PerkManager::enableSave);
  f.Add("enableLoad", &PerkManager::enableLoad);
}

}  // namespace td
