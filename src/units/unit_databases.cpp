// The tower and creep databases: their lists of templates, declared here
// where a tower and a creep are whole.
#include "core/content_db.h"
#include "platform/registry.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

namespace td {

VK_REGISTER_COMPONENT(td::CreepDB, f) { f.Add("creepList", &CreepDB::creepList); }

VK_REGISTER_COMPONENT(td::TowerDB, f) { f.Add("towerList", &TowerDB::towerList); }

}  // namespace td
