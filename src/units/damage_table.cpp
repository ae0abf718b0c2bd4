/*
 * Keeps the game's armour and damage types in two static lists, copied whole from the database,
 * and answers every lookup from those copies. Until LoadPrefab has filled them, GetModifier gives
 * 1 for any pair and the info lookups give null.
 */
#include "units/damage_table.h"

#include <algorithm>
#include <cstddef>

#include "core/content_db.h"
#include "platform/log.h"

namespace td {

void DamageTable::LoadPrefab() {
  const DamageTableDB* db = DamageTableDB::LoadDB();
  if (!db) return;
  armorTypeList = db->armorTypeList;
  damageTypeList = db->damageTypeList;
}

float DamageTable::GetModifier(int armorID, int dmgID) noexcept {
  const auto a = static_cast<std::size_t>(std::max(0, armorID));
  const auto d = static_cast<std::size_t>(std::max(0, dmgID));
  if (a >= armorTypeList.size() || d >= damageTypeList.size()) return 1.0f;
  const std::vector<float>& mods = armorTypeList[a].modifiers;
  // The database keeps one modifier per damage type; a short row reads as neutral.
  return d < mods.size() ? mods[d] : 1.0f;
}

const ArmorType* DamageTable::GetArmorTypeInfo(int ID) {
  if (ID < 0 || static_cast<std::size_t>(ID) >= armorTypeList.size()) {
    vk::Log("ArmorType requested does not exist");
    return nullptr;
  }
  // Points into the shared list itself, so don't keep the pointer across a LoadPrefab, which
  // reassigns the list and may move its elements.
  return &armorTypeList[static_cast<std::size_t>(ID)];
}

const DamageType* DamageTable::GetDamageTypeInfo(int ID) {
  if (ID < 0 || static_cast<std::size_t>(ID) >= damageTypeList.size()) {
    vk::Log("DamageType requested does not exist");
    return nullptr;
  }
  return &damageTypeList[static_cast<std::size_t>(ID)];
}

}  // namespace td
