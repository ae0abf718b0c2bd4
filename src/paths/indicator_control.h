// Markers on the ground: the cursor tile under the mouse, the selected
// build tile (green when buildable, red otherwise), and the range ring or
// scan cone of the selected tower. Each is a copy of a designer template,
// made at set-up and only moved, switched on and off afterwards.
#pragma once

#include "core/startup_hook.h"
#include "paths/buildable_tower.h"
#include "platform/component.h"
#include "platform/handle.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace vk {
class GameObject;
class Renderer;
class Transform;
}  // namespace vk

namespace td {

struct BuildInfo;

class IndicatorControl : public vk::Component, public StartupHook {
  VK_COMPONENT(IndicatorControl)

  bool disableCursorIndicator = false;       // designer-set; not consulted
  vk::GameObject* indicatorSelected = nullptr;  // designer template, then its copy: the selected tile
  vk::GameObject* indicatorCursor = nullptr;    // designer template, then its copy: the cursor tile
  vk::Handle<vk::GameObject> indicatorSelectedObj;
  vk::Handle<vk::GameObject> indicatorCursorObj;
  vk::Handle<vk::Renderer> indicatorSelectedRenderer;  // its colour shows the status
  // The object of the tower whose range is shown: a tower sold, destroyed or
  // upgraded into another kind while selected reads as none.
  vk::Handle<vk::GameObject> currentTower;
  vk::GameObject* rangeIndicator = nullptr;     // designer template, then its copy: the range ring
  vk::GameObject* rangeIndicatorCone = nullptr; // designer template, then its copy: the scan cone
  vk::Handle<vk::GameObject> rangeIndicatorObj;
  vk::Handle<vk::GameObject> rangeIndicatorConeObj;
  static inline vk::Handle<IndicatorControl> instance;
  // Whether something above the building side has the player's pointer:
  // an ability picking its target (abilities/ability_manager.cpp) or a
  // tower's gun in hand (fps/fps_control.cpp), which fill these at program
  // start. The cursor tile then stays where it is.
  static inline bool (*abilityHoldsPointer)() = nullptr;
  static inline bool (*fpsHoldsPointer)() = nullptr;
  vk::Transform* thisT = nullptr;
  bool inDragNDropPhase = false;  // the cursor tile stays hidden while a drag runs

  IndicatorControl() = default;
  IndicatorControl(const IndicatorControl& o);

  void Init();
  [[nodiscard]] StartupStep GetStartupStep() const override { return StartupStep::IndicatorControl; }
  void RunStartupStep() override { Init(); }
  void Update() override;
  void OnDestroy() override;

  static void SetIndicatorCursor(glm::vec3 pos, glm::quat rot);
  static void ClearIndicatorCursor();
  static void SetDragNDropPhase(bool flag);
  static void SetBuildTileIndicator(const BuildInfo& buildInfo);
  static void ClearBuildTileIndicator();
  static void ShowTowerRangeIndicator(BuildableTower& tower);
  static void ClearRangeIndicator();
  static void TowerScanAngleChanged(BuildableTower& tower);
  static void TowerRemoved(BuildableTower& tower);

 private:
  vk::GameObject* SpawnIndicator(vk::GameObject* tmpl, const char* name, bool scaleToGrid);
};

}  // namespace td
