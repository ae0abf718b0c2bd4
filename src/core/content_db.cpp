/*
 * Finds the game's content databases, each a component on a resource template, and declares the
 * fields of the basic content records. Every LoadDB goes through LoadDatabase, which loads the
 * template at the type's kPath; every Load goes through ListOf, which returns the address of a
 * list inside that component. Callers of Load therefore work on the database's own list, while
 * LoadClone returns a separate vector.
 */
#include "core/content_db.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"

namespace td {

namespace {

// The database component on the template at `path`; none, with a line that
// names the path, when the resource or its component is missing.
template <class DB>
DB* LoadDatabase() {
  const vk::GameObject* go = vk::Resources::Load(DB::kPath);
  DB* db = go ? go->GetComponent<DB>() : nullptr;
  // Reached for a missing template as well as a missing component; nothing is remembered here, so
  // each failed call logs again.
  if (!db) vk::LogWarning("{}: the database {} is missing", DB::kPath, DB::kTypeName);
  return db;
}

// Both types are deduced from the member pointer: &TowerDB::towerList selects TowerDB and its
// vector. Null means the database is missing; an empty list still gives a valid pointer.
template <class DB, class List>
List* ListOf(List DB::*member) {
  DB* db = LoadDatabase<DB>();
  return db ? &(db->*member) : nullptr;
}

}  // namespace

TowerDB* TowerDB::LoadDB() { return LoadDatabase<TowerDB>(); }
std::vector<UnitTower*>* TowerDB::Load() { return ListOf(&TowerDB::towerList); }

CreepDB* CreepDB::LoadDB() { return LoadDatabase<CreepDB>(); }
std::vector<UnitCreep*>* CreepDB::Load() { return ListOf(&CreepDB::creepList); }
UnitCreep* CreepDB::GetFirstPrefab() {
  const std::vector<UnitCreep*>* list = Load();
  // The emptiness test must come first, since front() on an empty vector is undefined.
  return list && !list->empty() ? list->front() : nullptr;
}

AbilityDB* AbilityDB::LoadDB() { return LoadDatabase<AbilityDB>(); }
std::vector<std::shared_ptr<Ability>>* AbilityDB::Load() { return ListOf(&AbilityDB::abilityList); }

PerkDB* PerkDB::LoadDB() { return LoadDatabase<PerkDB>(); }
std::vector<std::shared_ptr<Perk>>* PerkDB::Load() { return ListOf(&PerkDB::perkList); }

FPSWeaponDB* FPSWeaponDB::LoadDB() { return LoadDatabase<FPSWeaponDB>(); }
std::vector<FPSWeapon*>* FPSWeaponDB::Load() { return ListOf(&FPSWeaponDB::weaponList); }

DamageTableDB* DamageTableDB::LoadDB() { return LoadDatabase<DamageTableDB>(); }

ResourceDB* ResourceDB::LoadDB() { return LoadDatabase<ResourceDB>(); }
std::vector<Rsc>* ResourceDB::Load() { return ListOf(&ResourceDB::rscList); }
// A missing database and an empty list both give an empty vector.
std::vector<Rsc> ResourceDB::LoadClone() {
  std::vector<Rsc> out;
  if (const std::vector<Rsc>* list = Load()) {
    out.reserve(list->size());
    for (const Rsc& r : *list) out.push_back(r.Clone());
  }
  return out;
}

// ============================================================ content fields

VK_FIELDS(td::VelkinItem, f) {
  f.Add("ID", &VelkinItem::ID);
  f.Add("name", &VelkinItem::name);
  f.Sprite("icon", &VelkinItem::icon);
}

VK_FIELDS(td::Rsc, f) {
  f.Base<VelkinItem>();
  f.Add("value", &Rsc::value);
}

VK_FIELDS(td::DAType, f) {
  f.Base<VelkinItem>();
  f.Add("desp", &DAType::desp);
}

// Adds no fields of its own: ID, name and icon come from VelkinItem through DAType, which adds
// desp.
VK_FIELDS(td::DamageType, f) { f.Base<DAType>(); }

VK_FIELDS(td::ArmorType, f) {
  f.Base<DAType>();
  f.Add("modifiers", &ArmorType::modifiers);
}

VK_REGISTER_COMPONENT(td::ResourceDB, f) { f.Add("rscList", &ResourceDB::rscList); }

VK_REGISTER_COMPONENT(td::DamageTableDB, f) {
  f.Add("armorTypeList", &DamageTableDB::armorTypeList);
  f.Add("damageTypeList", &DamageTableDB::damageTypeList);
}

// The tower, creep, ability, perk and weapon databases declare their lists
// beside the records they hold (units/unit_databases.cpp,
// abilities/ability.cpp, abilities/perk.cpp, fps/fps_weapon.cpp).

}  // namespace td
