// A resource kind (coins, gears, gems, ...). In the resource database its
// value is the kind's default amount; in the resource manager's list it is
// the player's current amount.
#pragma once

#include "core/velkin_item.h"

namespace td {

struct Rsc : VelkinItem {
  int value = 0;  // default amount (database) or current amount (manager)

  [[nodiscard]] Rsc Clone() const { return *this; }
};

}  // namespace td
