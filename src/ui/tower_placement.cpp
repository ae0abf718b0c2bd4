#include "ui/tower_placement.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "core/velkin.h"
#include "paths/build_manager.h"
#include "paths/indicator_control.h"
#include "paths/platform_td.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/transform.h"
#include "platform/ui/event_system.h"
#include "units/unit_tower.h"

namespace td {

namespace {
// The pointer is over the interface (a picture that blocks it).
bool PointerOnUI(int pointerID) {
  vk::ui::EventSystem* es = vk::ui::EventSystem::current();
  return es && es->IsPointerOverGameObject(pointerID < 0 ? vk::ui::kMousePointer : pointerID);
}

// On a build tile the sample stands on it, turned like its platform; off
// the platforms it rests where the pointer's ray meets anything, or hangs 30
// units along the ray when it meets nothing.
void PlaceSample(UnitTower& sample, const BuildInfo& info, glm::vec3 pointer) {
  if (info.status != TileStatus_::NoPlatform) {
    const glm::quat rot = info.platform ? info.platform->transform().rotation() : glm::quat(1, 0, 0, 0);
    sample.transform().SetPositionAndRotation(info.position, rot);
    return;
  }
  const vk::Camera* cam = vk::Camera::main();
  if (!cam) return;
  const vk::Ray ray = cam->ScreenPointToRay(pointer);
  vk::RaycastHit hit;
  sample.transform().SetPosition(vk::Physics::Raycast(ray, hit) ? hit.point : ray.GetPoint(30));
}

}  // namespace

/*
 * Placement by drag and drop. The sample follows the pointer tile by tile
 * over the platforms (and rests on whatever the pointer is over elsewhere),
 * showing the build tile's status, until the player commits or gives up:
 * the primary button going down (or the finger lifting) builds its template
 * where it stands, unless the pointer is over the interface; Escape, the
 * secondary button or a cancel end it without building. A refused build is
 * shown to the player as a game message.
 */
vk::Routine TowerPlacementRoutine(UnitTower& sample, int pointerID) {
  IndicatorControl::ShowTowerRangeIndicator(sample);  // the sample is selected, showing its range
  co_await vk::NextFrame();
  Velkin::OnDragNDrop(true);
  UnitTower::inDragNDropRoutine = true;
  // A finger that lifts is over nothing any more: the interface it was
  // lifted from is the one it was over the frame before.
  bool wasOnUI = false;
  // The mouse button that started the drag, still held: letting it go over
  // the world places the tower (a drag and drop); letting it go over the
  // interface leaves the tower following the pointer until the next click.
  bool heldFromStart = pointerID < 0 && vk::Input::instance && vk::Input::instance->GetMouseButton(0);
  while (UnitTower::inDragNDropRoutine) {
    const vk::Input* in = vk::Input::instance;
    if (in && in->GetKeyDown(vk::Key::Escape)) break;
    const glm::vec3 pointer = pointerID < 0 ? glm::vec3(in ? in->mousePosition() : glm::vec2(0.0f), 0.0f)
                                            : Velkin::GetTouchPosition(pointerID);
    const BuildInfo info = BuildManager::CheckBuildPoint(pointer, sample.prefabID);
    PlaceSample(sample, info, pointer);
    IndicatorControl::SetBuildTileIndicator(info);
    const bool onUI = PointerOnUI(pointerID) || (pointerID >= 0 && wasOnUI);
    wasOnUI = PointerOnUI(pointerID);
    bool released = false;
    if (heldFromStart && in && in->GetMouseButtonUp(0)) {
      heldFromStart = false;
      released = !onUI;
    }
    const bool commit = pointerID < 0 ? in && (in->GetMouseButtonDown(0) || released) : Velkin::IsTouchEnding(pointerID);
    if (commit) {
      if (!onUI && sample.srcTower) {
        const std::string msg = BuildManager::BuildTower_(*sample.srcTower, &info);
        if (!msg.empty()) Velkin::OnGameMessage(msg);
      }
      break;
    }
    if (pointerID < 0 && in && in->GetMouseButtonDown(1)) break;
    co_await vk::NextFrame();
  }
  UnitTower::inDragNDropRoutine = false;
  Velkin::OnDragNDrop(false);
  IndicatorControl::SetDragNDropPhase(false);
  sample.gameObject()->SetActive(false);  // ends this routine: nothing may follow
}

[[maybe_unused]] static const bool kPlacementPlugged = (UnitTower::placementRoutine = &TowerPlacementRoutine, true);

}  // namespace td
