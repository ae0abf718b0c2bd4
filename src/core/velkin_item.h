// The base record of everything kept in the content databases: resource
// kinds, damage and armour types, abilities and perks.
#pragma once

#include <string>

namespace td {

struct VelkinItem {
  int ID = 0;          // identifier of the item within its database
  std::string name;    // display name
  std::string icon;    // name of the icon sprite the interface shows; empty for none
};

}  // namespace td
