/*
 * Writes the map's name to the player store on waking, then reads it back for the log.
 */
#include "progress/current_scene.h"

#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/registry.h"

namespace td {

void CurrentScene::Awake() {
  vk::Store().SetString("SceneName", _name);
  vk::Log("{}", vk::Store().GetString("SceneName"));
}

VK_REGISTER_COMPONENT(CurrentScene, f) { f.Add("_name", &CurrentScene::_name); }

}  // namespace td
