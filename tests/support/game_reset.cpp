// The game's part of the reset between tests (support/stand_alone.h):
// every hub listener goes first, so the objects the engine destroys next
// raise their last events to nobody; then the hub's content lists, the
// damage table and the other state that the game keeps across scene loads
// go back to what a fresh run starts with.
#include "camera_audio/audio_manager.h"
#include "core/game_control.h"
#include "core/resource_manager.h"
#include "core/text_overlay.h"
#include "core/velkin.h"
#include "paths/path_td.h"
#include "platform/engine.h"
#include "progress/score_manager.h"
#include "progress/show_ads.h"
#include "support/stand_alone.h"
#include "units/damage_table.h"
#include "units/unit_tower.h"

namespace {

void ResetGame() {
  td::Velkin::ClearAllEvents();
  td::SubPath::onPathChangedE.Clear();
  td::TextOverlay::onTextOverlayE.Clear();
  td::GameControl::GameStateChanged.Clear();
  td::ScoreManager::onScoreAddedE.Clear();
  vk::Engine::Shutdown();

  // The databases are reloaded by the next game scene; the engine's reset
  // after this one unloads the templates these lists point into.
  td::Velkin::init = false;
  td::Velkin::towerDBList = nullptr;
  td::Velkin::abilityDBList = nullptr;
  td::Velkin::perkDBList = nullptr;
  td::Velkin::fpsWeaponDBList = nullptr;
  td::DamageTable::GetAllArmorType().clear();
  td::DamageTable::GetAllDamageType().clear();

  td::ResourceManager::lastLevelValueList.clear();
  td::ResourceManager::initialValueList.clear();
  td::UnitTower::inDragNDropRoutine = false;
  td::ShowAds::gameOverCount = 0;
  td::AudioManager::musicVolume = 0.75f;
  td::AudioManager::sfxVolume = 0.75f;
}

[[maybe_unused]] const bool kRegistered = velkin_test::AddGlobalReset(&ResetGame);

}  // namespace
