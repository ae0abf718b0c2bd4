// The seven content databases: tower, creep, ability, perk, first-person
// weapon, damage table and resource kinds. Each is a template resource at a
// fixed path ("DB_Velkin/TowerDB" is assets/DB_Velkin/TowerDB.json) carrying
// one component that holds its list or lists, in the order designers wrote
// them: a resource kind's position is its index in every per-resource list,
// and the damage table reads armour a against damage type d by position.
//
// Loading the same database twice in a run yields the same component, so the
// lists handed out are the same objects each time: a change made to one of
// their elements is seen by the rest of the run. LoadClone hands out fresh
// copies instead, for whoever needs private, changing values.
//
// A database resource is required content: without it LoadDB and Load have
// no result (none, with a log line naming the path); only LoadClone reads a
// missing database as an empty list.
//
// Elements of kinds defined with their own subsystems (towers, creeps,
// weapons are templates; abilities and perks are shared records) are named
// here by declaration only: each of those databases declares its list to
// the content loader beside its records, and the operations that need to
// see inside them are templates that compile where those types are whole.
#pragma once

#include <memory>
#include <vector>

#include "core/rsc.h"
#include "platform/component.h"
#include "core/da_type.h"

namespace td {

class UnitTower;
class UnitCreep;
class FPSWeapon;
struct Ability;
struct Perk;

// Copies of every element, in order: each element's own Clone.
template <class T>
[[nodiscard]] std::vector<std::shared_ptr<T>> CloneEach(const std::vector<std::shared_ptr<T>>& list) {
  std::vector<std::shared_ptr<T>> out;
  out.reserve(list.size());
  for (const std::shared_ptr<T>& e : list)
    if (e) out.push_back(std::make_shared<T>(e->Clone()));
  return out;
}

class TowerDB : public vk::Component {
  VK_COMPONENT(TowerDB)
 public:
  static constexpr const char* kPath = "DB_Velkin/TowerDB";
  std::vector<UnitTower*> towerList;  // tower templates, children of this database's own template

  [[nodiscard]] static TowerDB* LoadDB();
  [[nodiscard]] static std::vector<UnitTower*>* Load();
};

class CreepDB : public vk::Component {
  VK_COMPONENT(CreepDB)
 public:
  static constexpr const char* kPath = "DB_Velkin/CreepDB";
  std::vector<UnitCreep*> creepList;  // creep templates

  [[nodiscard]] static CreepDB* LoadDB();
  [[nodiscard]] static std::vector<UnitCreep*>* Load();
  // The first creep template, or none when the list is empty.
  [[nodiscard]] static UnitCreep* GetFirstPrefab();
};

class AbilityDB : public vk::Component {
  VK_COMPONENT(AbilityDB)
 public:
  static constexpr const char* kPath = "DB_Velkin/AbilityDB";
  std::vector<std::shared_ptr<Ability>> abilityList;

  [[nodiscard]] static AbilityDB* LoadDB();
  [[nodiscard]] static std::vector<std::shared_ptr<Ability>>* Load();
  template <class A = Ability>
  [[nodiscard]] static std::vector<std::shared_ptr<A>> LoadClone() {
    const AbilityDB* db = LoadDB();
    return db ? CloneEach<A>(db->abilityList) : std::vector<std::shared_ptr<A>>{};
  }
};

class PerkDB : public vk::Component {
  VK_COMPONENT(PerkDB)
 public:
  static constexpr const char* kPath = "DB_Velkin/PerkDB";
  std::vector<std::shared_ptr<Perk>> perkList;

  [[nodiscard]] static PerkDB* LoadDB();
  [[nodiscard]] static std::vector<std::shared_ptr<Perk>>* Load();
  template <class P = Perk>
  [[nodiscard]] static std::vector<std::shared_ptr<P>> LoadClone() {
    const PerkDB* db = LoadDB();
    return db ? CloneEach<P>(db->perkList) : std::vector<std::shared_ptr<P>>{};
  }
};

class FPSWeaponDB : public vk::Component {
  VK_COMPONENT(FPSWeaponDB)
 public:
  static constexpr const char* kPath = "DB_Velkin/FPSWeaponDB";
  std::vector<FPSWeapon*> weaponList;  // weapon templates

  [[nodiscard]] static FPSWeaponDB* LoadDB();
  [[nodiscard]] static std::vector<FPSWeapon*>* Load();
};

class DamageTableDB : public vk::Component {
  VK_COMPONENT(DamageTableDB)
 public:
  static constexpr const char* kPath = "DB_Velkin/DamageTableDB";
  std::vector<ArmorType> armorTypeList;
  std::vector<DamageType> damageTypeList;

  [[nodiscard]] static DamageTableDB* LoadDB();
};

class ResourceDB : public vk::Component {
  VK_COMPONENT(ResourceDB)
 public:
  static constexpr const char* kPath = "DB_Velkin/ResourceDB";
  std::vector<Rsc> rscList;

  [[nodiscard]] static ResourceDB* LoadDB();
  [[nodiscard]] static std::vector<Rsc>* Load();
  // Private copies of the kinds, in order; empty when the database is missing.
  [[nodiscard]] static std::vector<Rsc> LoadClone();
};

}  // namespace td
