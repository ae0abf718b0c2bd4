// Damage and armour types, the two axes of the damage table. A unit names
// its types by their position in the table's lists.
#pragma once

#include <string>
#include <vector>

#include "core/velkin_item.h"

namespace td {

struct DAType : VelkinItem {
  std::string desp;  // description for the interface
};

struct DamageType : DAType {};

struct ArmorType : DAType {
  // One factor per damage type, in the order of the damage type list: entry
  // i scales damage of type i that hits this armour (1 = unchanged).
  std::vector<float> modifiers;
};

}  // namespace td
