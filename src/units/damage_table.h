// DamageTable: how hard each damage type hits each armour type.
//
// The two lists are shared by the whole game and hold the damage table
// database's types in its order; a type is known by its position. Armour
// type a's modifiers[d] scales damage of type d landing on it. Positions
// outside the lists are neutral (factor 1), so a unit whose types the table
// does not know still fights at face value.
#pragma once

#include <vector>

#include "platform/component.h"
#include "core/da_type.h"

namespace td {

class DamageTable : public vk::Component {
  VK_COMPONENT(DamageTable)

 public:
  void Awake() override { LoadPrefab(); }

  // Replaces both lists with the database's; without a database they stay.
  static void LoadPrefab();

  // The factor for damage of type dmgID on armour of type armorID;
  // negative positions count as 0, positions past the lists give 1.
  [[nodiscard]] static float GetModifier(int armorID, int dmgID) noexcept;

  // The type at that position, or none (with a log line) when there is none.
  [[nodiscard]] static const ArmorType* GetArmorTypeInfo(int ID);
  [[nodiscard]] static const DamageType* GetDamageTypeInfo(int ID);

  [[nodiscard]] static std::vector<ArmorType>& GetAllArmorType() { return armorTypeList; }
  [[nodiscard]] static std::vector<DamageType>& GetAllDamageType() { return damageTypeList; }

  static inline std::vector<ArmorType> armorTypeList;
  static inline std::vector<DamageType> damageTypeList;
};

}  // namespace td
