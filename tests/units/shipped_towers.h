// The shipped tower database, looked up by the name a player sees.
#pragma once

#include <string>
#include <vector>

#include "core/content_db.h"
#include "units/unit_tower.h"

namespace td::testing {

// The kind named `unitName` in the tower database, or null.
inline UnitTower* ShippedTowerKind(const std::string& unitName) {
  const std::vector<UnitTower*>* list = TowerDB::Load();
  if (list)
    for (UnitTower* t : *list)
      if (t && t->unitName == unitName) return t;
  return nullptr;
}

}  // namespace td::testing
