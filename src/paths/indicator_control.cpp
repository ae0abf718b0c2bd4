/*
 * Drives the ground markers from three directions. Init turns the designer templates into inactive
 * copies and keeps handles to them, which the static calls then work through, doing nothing while
 * no control is registered. Each frame Update passes the mouse position to the build manager,
 * whose tile comes back through SetIndicatorCursor unless a drag is running. Selecting a tower
 * arrives through a level hook and parents the ring or cone to that tower until
 * ClearRangeIndicator takes it back. The selected tile is shared: build points and tower selection
 * both move and colour it, so the later call wins.
 */
#include "paths/indicator_control.h"

#include "core/level_hooks.h"
#include "paths/build_manager.h"
#include "paths/platform_td.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/renderer.h"

#include <glm/gtc/quaternion.hpp>
#include "platform/registry.h"

namespace td {

namespace {

// What game control's SelectTower shows beyond the tower's outline.
void ShowSelectedTowerRange(vk::Component* tower) {
  if (auto* t = dynamic_cast<BuildableTower*>(tower)) {
    IndicatorControl::ShowTowerRangeIndicator(*t);
  } else {
    IndicatorControl::ClearRangeIndicator();
  }
}

// The initialiser is a comma expression: it stores the hook while namespace-scope variables are
// initialised, then yields true, so no set-up call is needed.
[[maybe_unused]] const bool kRangeIndicatorPlugged = (LevelHooks::showTowerRange = &ShowSelectedTowerRange, true);

void Show(const vk::Handle<vk::GameObject>& h, bool on) {
  if (vk::GameObject* go = h.get()) go->SetActive(on);
}

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

}  // namespace

// Copies just the designer-set fields. Handles, the shown tower and the drag flag start empty, and
// the copy's own Init has to fill them.
IndicatorControl::IndicatorControl(const IndicatorControl& o)
    : Component(o),
      disableCursorIndicator(o.disableCursorIndicator),
      indicatorSelected(o.indicatorSelected),
      indicatorCursor(o.indicatorCursor),
      rangeIndicator(o.rangeIndicator),
      rangeIndicatorCone(o.rangeIndicatorCone) {}

// ---------------------------------------------------------------------------
// Set-up

vk::GameObject* IndicatorControl::SpawnIndicator(vk::GameObject* tmpl, const char* name, bool scaleToGrid) {
  // A level may leave a template unset: the null result gives an empty handle, and later calls
  // skip that marker.
  if (tmpl == nullptr) return nullptr;
  vk::GameObject* copy = vk::Instantiate(tmpl, gameObject());
  if (name != nullptr) copy->SetName(name);
  // The grid size is read once, here. With a size of 1.5 the copy gets scale 1.5 on every axis, so
  // a template one unit wide covers one cell.
  if (scaleToGrid) copy->transform().SetLocalScale(glm::vec3(BuildManager::GetGridSize()));
  copy->SetActive(false);
  return copy;
}

// Run this once per control: the template fields are overwritten with their copies, so a second
// run would copy the copies and leave the first set behind as children.
void IndicatorControl::Init() {
  instance = this;
  thisT = &transform();
  indicatorSelected = SpawnIndicator(indicatorSelected, "TileIndicator_Selected", true);
  indicatorSelectedObj = indicatorSelected;
  // The colour sits on the first child's renderer, not on the root. Without a child the tile still
  // moves and shows, but keeps its template colour.
  if (indicatorSelected != nullptr && indicatorSelected->transform().childCount() > 0) {
    indicatorSelectedRenderer = indicatorSelected->transform().GetChild(0)->gameObject()->GetComponent<vk::Renderer>();
  }
  indicatorCursor = SpawnIndicator(indicatorCursor, "TileIndicator_Cursor", true);
  indicatorCursorObj = indicatorCursor;
  rangeIndicator = SpawnIndicator(rangeIndicator, nullptr, false);
  rangeIndicatorObj = rangeIndicator;
  rangeIndicatorCone = SpawnIndicator(rangeIndicatorCone, nullptr, false);
  rangeIndicatorConeObj = rangeIndicatorCone;
  ClearRangeIndicator();
}

void IndicatorControl::OnDestroy() {
  // Another control may have registered itself since, and its registration must survive this one's
  // end.
  if (instance.get() == this) instance.Reset();
}

// ---------------------------------------------------------------------------
// Called every frame

// The cursor tile follows the mouse, except while the player aims an
// ability (its marker shows where the pointer is) or holds a tower's gun.
void IndicatorControl::Update() {
  if (vk::Input::instance == nullptr) return;
  if ((abilityHoldsPointer && abilityHoldsPointer()) || (fpsHoldsPointer && fpsHoldsPointer())) return;
  const glm::vec2 m = vk::Input::instance->mousePosition();
  BuildManager::SetTileIndicator(glm::vec3(m, 0.0f));
}

// ---------------------------------------------------------------------------
// Tiles

void IndicatorControl::SetIndicatorCursor(glm::vec3 pos, glm::quat rot) {
  // Update keeps running during a drag, so without the phase test the hidden cursor tile would
  // come back on the next frame.
  if (!instance || instance->inDragNDropPhase) return;
  if (vk::GameObject* c = instance->indicatorCursorObj.get()) {
    c->transform().SetPositionAndRotation(pos, rot);
    c->SetActive(true);
  }
}

void IndicatorControl::ClearIndicatorCursor() {
  if (instance) Show(instance->indicatorCursorObj, false);
}

void IndicatorControl::SetDragNDropPhase(bool flag) {
  if (!instance) return;
  instance->inDragNDropPhase = flag;
  // Hidden at the end of a drag as well as at the start; the next SetIndicatorCursor shows it
  // again at a current position.
  Show(instance->indicatorCursorObj, false);
}

void IndicatorControl::SetBuildTileIndicator(const BuildInfo& buildInfo) {
  if (!instance) return;
  vk::GameObject* tile = instance->indicatorSelectedObj.get();
  if (tile == nullptr) return;
  if (buildInfo.status == TileStatus_::NoPlatform) {
    tile->SetActive(false);
    return;
  }
  if (vk::Renderer* r = instance->indicatorSelectedRenderer.get()) {
    // Unavailable, Blocked and NotInBuildPhase all show red; only NoPlatform hides the tile.
    const bool ok = buildInfo.status == TileStatus_::Available;
    r->material()->SetColor("_Color", ok ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1));
  }
  tile->transform().SetPosition(buildInfo.position);
  if (buildInfo.platform != nullptr) tile->transform().SetRotation(buildInfo.platform->transform().rotation());
  tile->SetActive(true);
}

void IndicatorControl::ClearBuildTileIndicator() {
  if (instance) Show(instance->indicatorSelectedObj, false);
}

// ---------------------------------------------------------------------------
// Range display

namespace {
bool IsShownTower(const IndicatorControl& ic, const BuildableTower& tower) {
  // The handle is tested first so that an empty one never matches a tower whose object is null.
  return ic.currentTower && ic.currentTower.get() == tower.TowerObject();
}
}  // namespace

void IndicatorControl::ShowTowerRangeIndicator(BuildableTower& tower) {
  // Clearing comes before the early return, so selecting a tower without a range still removes the
  // previous tower's markers.
  ClearRangeIndicator();
  if (!instance || tower.ShowsNoRange()) return;
  IndicatorControl& ic = *instance;
  vk::GameObject* towerObj = tower.TowerObject();
  ic.currentTower.Reset(towerObj);
  const vk::Transform& tt = towerObj->transform();
  if (vk::GameObject* tile = ic.indicatorSelectedObj.get()) {
    if (vk::Renderer* r = ic.indicatorSelectedRenderer.get()) r->material()->SetColor("_Color", glm::vec4(0, 1, 0, 1));
    tile->transform().SetPositionAndRotation(tt.position(), tt.rotation());
    tile->SetActive(true);
  }
  const float range = tower.GetRange();
  const bool cone = tower.DirectionalTargeting();
  vk::GameObject* ind = cone ? ic.rangeIndicatorConeObj.get() : ic.rangeIndicatorObj.get();
  if (ind == nullptr) return;
  ind->transform().SetPosition(tt.position());
  // Range is a radius and the scale a diameter: range 4 gives 8 by 8 on the ground, with height
  // left at 1.
  ind->transform().SetLocalScale(glm::vec3(2.0f * range, 1.0f, 2.0f * range));
  ind->SetParent(towerObj);
  // The angle counts from the tower's facing, hence a local rotation under the tower as parent.
  if (cone) ind->transform().SetLocalRotation(Yaw(tower.DirScanAngle()));
  ind->SetActive(true);
}

// Both range markers go back under the control, so a tower sold or
// destroyed while selected never takes them with it.
void IndicatorControl::ClearRangeIndicator() {
  if (!instance) return;
  IndicatorControl& ic = *instance;
  ic.currentTower.Reset();
  // This also hides a tile placed by SetBuildTileIndicator, so call that one after clearing the
  // range, not before.
  Show(ic.indicatorSelectedObj, false);
  for (const auto* h : {&ic.rangeIndicatorObj, &ic.rangeIndicatorConeObj}) {
    if (vk::GameObject* go = h->get()) {
      go->SetActive(false);
      go->SetParent(ic.gameObject());
    }
  }
}

void IndicatorControl::TowerScanAngleChanged(BuildableTower& tower) {
  if (!instance) return;
  if (vk::GameObject* cone = instance->rangeIndicatorConeObj.get()) {
    if (IsShownTower(*instance, tower)) cone->transform().SetLocalRotation(Yaw(tower.DirScanAngle()));
  }
}

// Call this while the tower's object still exists: the visible marker is its child and would be
// destroyed along with it.
void IndicatorControl::TowerRemoved(BuildableTower& tower) {
  if (instance && IsShownTower(*instance, tower)) ClearRangeIndicator();
}


// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(IndicatorControl, f) {
  f.Add("disableCursorIndicator", &IndicatorControl::disableCursorIndicator);
  f.Add("indicatorSelected", &IndicatorControl::indicatorSelected);
  f.Add("indicatorCursor", &IndicatorControl::indicatorCursor);
  f.Add("rangeIndicator", &IndicatorControl::rangeIndicator);
  f.Add("rangeIndicatorCone", &IndicatorControl::rangeIndicatorCone);
}

}  // namespace td
