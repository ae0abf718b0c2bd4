/*
 * Places three kinds of overlay over points in the world: floating texts, health bars and building
 * bars. Their owners subscribe to events while enabled, and an event takes a free element from a
 * pool cloned from the first list entry, which grows when none is free. Texts and building bars
 * are then moved by routines, health bars by their own LateUpdate. They share ScreenPlace and its
 * kept camera matrices. What marks an element as free differs: empty text, no live unit, or an
 * inactive object.
 */
#include "ui/ui_overlays.h"

#include "core/velkin.h"
#include "platform/camera.h"
#include "platform/lifetime.h"
#include "platform/projection.h"
#include "platform/transform.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui/ui.h"
#include "ui/ui_main_control.h"
#include "ui/ui_text.h"
#include "units/unit.h"
#include "units/unit_tower.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace td {

namespace {

// Where an overlay of a point behind the camera goes: off every screen.
const glm::vec3 kOverlayOffScreen(-9999.0f);

}  // namespace

namespace {

// The starting size of a pool, counting the element set in the scene; it is not a limit.
constexpr int kOverlayPool = 20;

// The main camera's view and projection, made again only when the camera,
// its lens, the screen or the pose of the camera or of anything it hangs
// from changed: hundreds of bars and texts are placed through it a frame.
struct Projector {
  const vk::Camera* cam = nullptr;
  // The camera's own transform and up to seven above it can be watched.
  static constexpr int kChain = 8;
  std::uint64_t changed[kChain]{};
  const vk::Transform* chain[kChain]{};
  int depth = -1;  // -1: nothing kept
  std::uint64_t gone = 0;  // vk::GoneEpoch when kept: a scene change makes it again
  float fov = 0, nearClip = 0, farClip = 0;
  int width = 0, height = 0;
  vk::CameraView view;
  glm::mat4 viewMatrix{1.0f}, projection{1.0f};

  // Tells whether the kept matrices still fit. The stored chain pointers are compared but not
  // followed, so an old one does no harm; the epoch covers a new object that reuses an old
  // address.
  [[nodiscard]] bool Fresh(const vk::Camera& c) const {
    if (depth < 0 || &c != cam || vk::GoneEpoch() != gone || c.fieldOfView != fov || c.nearClipPlane != nearClip || c.farClipPlane != farClip ||
        c.pixelWidth() != width || c.pixelHeight() != height)
      return false;
    // If the chain is now shorter, t becomes null, differs from chain[i], and the test stops
    // before changedAt is called on it.
    const vk::Transform* t = &c.transform();
    for (int i = 0; i < depth; ++i, t = t->parent())
      if (t != chain[i] || t->changedAt() != changed[i]) return false;
    // A transform left over here means that the old top of the chain has since been given a
    // parent.
    return t == nullptr;
  }
  void Keep(const vk::Camera& c) {
    cam = &c;
    fov = c.fieldOfView;
    nearClip = c.nearClipPlane;
    farClip = c.farClipPlane;
    width = c.pixelWidth();
    height = c.pixelHeight();
    view = c.View();
    viewMatrix = vk::ViewMatrix(view);
    projection = vk::ProjectionMatrix(view);
    depth = 0;
    gone = vk::GoneEpoch();
    for (const vk::Transform* t = &c.transform(); t; t = t->parent()) {
      // The matrices above are already made and good for this call; depth -1 just makes the next
      // Fresh fail.
      if (depth == kChain) {  // hangs too deep to watch: made again each time
        depth = -1;
        return;
      }
      chain[depth] = t;
      changed[depth++] = t->changedAt();
    }
  }
  // The camera's screen point, as Camera::WorldToScreenPoint gives it.
  [[nodiscard]] glm::vec3 ToScreen(glm::vec3 world) const {
    const glm::vec4 eye = viewMatrix * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projection * eye;
    // The camera looks down its negative z axis, so the sign is turned to make the distance
    // positive in front.
    const float d = -eye.z;
    // A point in the camera's plane can have w = 0, and the division below would then give no
    // usable position.
    if (clip.w == 0.0f) return {0.0f, 0.0f, d};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to the viewport: with a width of 1920, x = -1 gives 0, x = 0 gives 960 and x = 1
    // gives 1920.
    return {(ndc.x * 0.5f + 0.5f) * view.viewportSize.x, (ndc.y * 0.5f + 0.5f) * view.viewportSize.y, d};
  }
};

Projector gProjector;

// Where a world point shows, in the overlay's units from the screen's
// lower left corner; false when it is behind the camera.
bool ScreenPlace(glm::vec3 world, glm::vec3& out) {
  const vk::Camera* cam = vk::Camera::main();
  if (!cam) return false;
  if (!gProjector.Fresh(*cam)) gProjector.Keep(*cam);
  const glm::vec3 sp = gProjector.ToScreen(world);
  // Pixels become overlay units: with a scale factor of 0.5, pixel (960, 540) lands at (480, 270).
  // Depth is dropped from the position and used just for the result.
  out = glm::vec3(glm::vec2(sp) * UIMainControl::GetScaleFactor(), 0.0f);
  return sp.z > 0;
}

void SetAlpha(vk::ui::Text* t, float a) {
  // An unchanged alpha returns early, so a text in its opaque half is not stamped for redrawing
  // each frame.
  if (t->color.a == a) return;
  t->color.a = a;
  t->MarkChanged();  // the text is a kept branch: stamped, it is drawn again
}

}  // namespace

// ============================================================ floating texts

UITextOverlay::UITextOverlay(const UITextOverlay& o)
    : Component(o),
      textOverlayList(o.textOverlayList),
      defaultColor(o.defaultColor),
      defaultFontSize(o.defaultFontSize),
      textDuration(o.textDuration) {}

void UITextOverlay::Awake() { instance = this; }

void UITextOverlay::OnEnable() {
  TextOverlay::onTextOverlayE.Subscribe(
      Callback<void(const TextOverlay&)>::Of<&UITextOverlay::NewTextOverlay>(this));
}

void UITextOverlay::OnDisable() {
  TextOverlay::onTextOverlayE.Unsubscribe(
      Callback<void(const TextOverlay&)>::Of<&UITextOverlay::NewTextOverlay>(this));
}

void UITextOverlay::OnDestroy() {
  // A newer overlay may have set instance in its own Awake, so the handle is cleared only while it
  // still refers to this one.
  if (instance.get() == this) instance.Reset();
}

void UITextOverlay::Start() {
  // Share of a text's life that passes per second: a duration of 0.5 s gives 2. A duration of zero
  // or less also gives 2, which avoids the division by zero.
  durationMultiplier = textDuration > 0 ? 1.0f / textDuration : 2.0f;
  if (textOverlayList.empty() || !textOverlayList.front()) return;
  vk::ui::Text* first = textOverlayList.front();
  // The look of the first text replaces the default fields, and is read before events can recolour
  // or resize that text.
  defaultColor = first->color;
  defaultFontSize = first->fontSize;
  for (int i = 1; i < kOverlayPool; ++i)
    textOverlayList.push_back(UI::Clone(first->gameObject(), fmt::format("Text {}", i))->GetComponent<vk::ui::Text>());
  // Empty text marks a slot as free, so the sample words from the scene must go or FreeText would
  // pass these slots over.
  for (vk::ui::Text* t : textOverlayList) {
    t->text.clear();
    t->gameObject()->SetActive(false);
  }
}

vk::ui::Text* UITextOverlay::FreeText() {
  for (vk::ui::Text* t : textOverlayList)
    if (t->text.empty()) return t;
  if (textOverlayList.empty()) return nullptr;
  vk::ui::Text* t = UI::Clone(textOverlayList.front()->gameObject(), fmt::format("Text {}", textOverlayList.size()))
                        ->GetComponent<vk::ui::Text>();
  // The first text may be in use, and its copy would carry that message; cleared, the new slot
  // counts as free.
  t->text.clear();
  t->gameObject()->SetActive(false);
  textOverlayList.push_back(t);
  return t;
}

void UITextOverlay::NewTextOverlay(const TextOverlay& overlay) {
  // An empty message would leave its slot looking free while a routine was still moving it.
  if (!UIMainControl::EnableTextOverlay() || overlay.msg.empty()) return;
  vk::ui::Text* t = FreeText();
  if (!t) return;
  SetLabel(t, overlay.msg);
  t->color = overlay.useColor ? overlay.color : defaultColor;
  // Ties go to the even number in the default rounding mode: size 14 at scale 0.75 is 10.5 and
  // becomes 10.
  t->fontSize = int(std::nearbyint(overlay.scale * float(defaultFontSize)));
  t->MarkChanged();
  glm::vec3 p;
  ScreenPlace(overlay.pos, p);
  t->transform().SetLocalPosition(p);
  t->gameObject()->SetActive(true);
  StartRoutine(RiseRoutine(t, overlay.pos));
}

int UITextOverlay::ActiveCount() const {
  int n = 0;
  for (const vk::ui::Text* t : textOverlayList) n += t->text.empty() ? 0 : 1;
  return n;
}

// The text rises over its world point (following it as the camera moves),
// stays opaque for the first half of its life and fades over the second.
vk::Routine UITextOverlay::RiseRoutine(vk::ui::Text* text, glm::vec3 worldPos) {
  StartRoutine(PopRoutine(text));
  glm::vec3 rise(0.0f);
  // Read once, so the fade is a share of the colour's own alpha and does not build on values
  // already faded.
  const float baseAlpha = text->color.a;
  float t = 0.0f;
  while (t < 1.0f) {
    // Climbs 7.5 overlay units a second on top of the projected point, so a text that lives 0.5 s
    // rises about 3.75.
    rise.y += 7.5f * vk::Time::deltaTime();
    glm::vec3 p;
    const bool inFront = ScreenPlace(worldPos, p);
    text->transform().SetLocalPosition(p + rise);
    // At t = 0.5 both branches give 1, so the fade starts without a jump; at 0.75 it gives 0.5.
    // Behind the camera the text is clear but its life runs on.
    SetAlpha(text, inFront ? baseAlpha * (t <= 0.5f ? 1.0f : 2.0f * (1.0f - t)) : 0.0f);
    t += vk::Time::deltaTime() * durationMultiplier;
    co_await vk::NextFrame();
  }
  // Clearing the text is what hands the slot back to FreeText. The font size goes back to the
  // default as well.
  text->text.clear();
  text->fontSize = defaultFontSize;
  text->MarkChanged();
  text->gameObject()->SetActive(false);
}

// Grows the text to 1.5 times its size over a sixth of its life, then shrinks it back over a
// quarter, about 5/12 in total. The size must be back at s before the slot is reused, because the
// next run takes its base from the scale it finds.
vk::Routine UITextOverlay::PopRoutine(vk::ui::Text* text) {
  const float s = text->transform().localScale().x;
  float t = 0.0f;
  while (t < 1.0f) {
    text->transform().SetLocalScale(glm::vec3(s * (1.0f + 0.5f * t)));
    t += vk::Time::deltaTime() * durationMultiplier * 6.0f;
    co_await vk::NextFrame();
  }
  t = 0.0f;
  while (t < 1.0f) {
    text->transform().SetLocalScale(glm::vec3(s * (1.5f - 0.5f * t)));
    t += vk::Time::deltaTime() * durationMultiplier * 4.0f;
    co_await vk::NextFrame();
  }
  text->transform().SetLocalScale(glm::vec3(s));
}

// ============================================================ health bars

void UIUnitOverlay::Awake() {
  thisObj = gameObject();
  rectT = GetComponent<vk::ui::RectTransform>();
}

// Points a cloned bar at its own sliders; otherwise it would go on driving those of the bar it was
// copied from.
void UIUnitOverlay::RemapReferences(const vk::CloneMap& map) {
  map.Remap(sliderHP);
  map.Remap(sliderShield);
}

void UIUnitOverlay::SetUnit(Unit* u) {
  unit = u;
  if (!u) return;
  // Full values are read once here and serve until the bar gets another unit; LateUpdate compares
  // and divides by them.
  fullHP_ = u->GetFullHP();
  fullShield_ = u->GetFullShield();
  // -1 stands for nothing shown yet, so the next LateUpdate writes the sliders even if the bar
  // last showed the same numbers.
  shownHP_ = shownShield_ = -1.0f;
  if (sliderShield) sliderShield->gameObject()->SetActive(fullShield_ > 0);
}

// After the frame's changes: a unit gone, or whole again, gives its bar
// back; otherwise the bar sits over the unit and shows what it has left.
void UIUnitOverlay::LateUpdate() {
  Unit* u = unit.get();
  // With the unit gone there is nothing to pass to RemoveUnit; its dead handle stays in unitList
  // until the next damage event clears it out.
  if (!u) {
    unit.Reset();
    gameObject()->SetActive(false);
    return;
  }
  // Health and shield must both be full: a healed unit with a damaged shield keeps its bar. Taking
  // the unit off the list lets later damage give it a new one.
  if (u->destroyed || (u->HP >= fullHP_ && u->shield >= fullShield_) || !u->gameObject()->activeInHierarchy()) {
    UIUnitOverlayManager::RemoveUnit(*u);
    unit.Reset();
    gameObject()->SetActive(false);
    return;
  }
  glm::vec3 p;
  const bool inFront = ScreenPlace(u->transform().position() + glm::vec3(0, 1, 0), p);
  // Behind the camera the bar is moved away and stays active, so that LateUpdate goes on and can
  // bring it back.
  transform().SetLocalPosition(inFront ? p : kOverlayOffScreen);
  if (sliderHP && u->HP != shownHP_) {
    shownHP_ = u->HP;
    // 30 of 120 gives 0.25; a full value of 0 shows an empty bar and avoids the division.
    sliderHP->SetValueWithoutNotify(fullHP_ > 0 ? u->HP / fullHP_ : 0.0f);
  }
  if (sliderShield && fullShield_ > 0 && u->shield != shownShield_) {
    shownShield_ = u->shield;
    sliderShield->SetValueWithoutNotify(u->shield / fullShield_);
  }
}

void UIUnitOverlayManager::Awake() {
  instance = this;
  MakePool();
}

void UIUnitOverlayManager::MakePool() {
  if (unitOverlayList.empty() || !unitOverlayList.front()) return;
  UIUnitOverlay* first = unitOverlayList.front();
  for (int i = 1; i < kOverlayPool; ++i)
    unitOverlayList.push_back(UI::Clone(first->gameObject())->GetComponent<UIUnitOverlay>());
  for (UIUnitOverlay* o : unitOverlayList) o->gameObject()->SetActive(false);
}

void UIUnitOverlayManager::Start() {
  // Switched off in Start, after Awake has set instance; a direct OnUnitDamaged call can still get
  // through, so the handler tests the setting too.
  if (!UIMainControl::EnableHPOverlay()) gameObject()->SetActive(false);
}

void UIUnitOverlayManager::OnEnable() {
  Velkin::onUnitDamagedE.Subscribe(Velkin::UnitDamagedHandler::Of<&UIUnitOverlayManager::OnUnitDamaged_>(this));
}

void UIUnitOverlayManager::OnDisable() {
  Velkin::onUnitDamagedE.Unsubscribe(Velkin::UnitDamagedHandler::Of<&UIUnitOverlayManager::OnUnitDamaged_>(this));
}

void UIUnitOverlayManager::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void UIUnitOverlayManager::OnUnitDamaged(Unit& unit) {
  if (UIUnitOverlayManager* m = instance.get()) m->OnUnitDamaged_(unit);
}

void UIUnitOverlayManager::OnUnitDamaged_(Unit& unit) {
  if (!UIMainControl::EnableHPOverlay() || unit.destroyed) return;
  // Drops handles of units that vanished without RemoveUnit, so the list does not fill up with
  // dead entries.
  std::erase_if(unitList, [](const vk::Handle<Unit>& u) { return !u; });
  // Repeated damage keeps the bar the unit already has; LateUpdate picks up the new values.
  if (std::any_of(unitList.begin(), unitList.end(), [&](const vk::Handle<Unit>& u) { return u.Refers(&unit); }))
    return;
  if (unitOverlayList.empty()) return;
  UIUnitOverlay* bar = nullptr;
  for (UIUnitOverlay* o : unitOverlayList) {
    // Free means no live unit, whatever the active flag says, so a bar whose unit has just gone
    // can be taken before its LateUpdate runs.
    if (!o->unit.get()) {
      bar = o;
      break;
    }
  }
  if (!bar) {
    bar = UI::Clone(unitOverlayList.front()->gameObject())->GetComponent<UIUnitOverlay>();
    unitOverlayList.push_back(bar);
  }
  unitList.emplace_back(&unit);
  // The unit is set before the bar is switched on; an active bar without one would switch itself
  // off in LateUpdate.
  bar->SetUnit(&unit);
  bar->gameObject()->SetActive(true);
}

void UIUnitOverlayManager::RemoveUnit(Unit& unit) {
  UIUnitOverlayManager* m = instance.get();
  if (!m) return;
  auto it = std::find_if(m->unitList.begin(), m->unitList.end(),
                         [&](const vk::Handle<Unit>& u) { return u.Refers(&unit); });
  // The last handle takes the place of the removed one, which avoids shifting the rest; the order
  // of unitList carries no meaning.
  if (it == m->unitList.end()) return;
  *it = m->unitList.back();
  m->unitList.pop_back();
}

int UIUnitOverlayManager::ActiveCount() const {
  // Counts live handles, as entries of vanished units may still wait to be cleared out.
  return int(std::count_if(unitList.begin(), unitList.end(), [](const vk::Handle<Unit>& u) { return bool(u); }));
}

// ============================================================ building bars

void UIBuildingOverlay::Awake() {
  instance = this;
  MakePool();
}

void UIBuildingOverlay::MakePool() {
  if (buildingBarList.empty() || !buildingBarList.front()) return;
  vk::ui::Slider* first = buildingBarList.front();
  for (int i = 1; i < kOverlayPool; ++i)
    buildingBarList.push_back(UI::Clone(first->gameObject())->GetComponent<vk::ui::Slider>());
  for (vk::ui::Slider* s : buildingBarList) s->gameObject()->SetActive(false);
}

void UIBuildingOverlay::OnEnable() {
  // Building and upgrading share one handler, since BarRoutine asks the tower itself for its
  // progress and for when it is done.
  Velkin::onTowerConstructingE.Subscribe(Velkin::TowerConstructingHandler::Of<&UIBuildingOverlay::OnShowBar>(this));
  Velkin::onTowerUpgradingE.Subscribe(Velkin::TowerUpgradingHandler::Of<&UIBuildingOverlay::OnShowBar>(this));
}

void UIBuildingOverlay::OnDisable() {
  Velkin::onTowerConstructingE.Unsubscribe(Velkin::TowerConstructingHandler::Of<&UIBuildingOverlay::OnShowBar>(this));
  Velkin::onTowerUpgradingE.Unsubscribe(Velkin::TowerUpgradingHandler::Of<&UIBuildingOverlay::OnShowBar>(this));
}

void UIBuildingOverlay::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void UIBuildingOverlay::OnShowBar(UnitTower& tower) {
  if (buildingBarList.empty()) return;
  vk::ui::Slider* bar = nullptr;
  for (vk::ui::Slider* s : buildingBarList) {
    // Here the active flag marks a bar as taken, so BarRoutine must leave it on until the work
    // ends.
    if (!s->gameObject()->activeSelf()) {
      bar = s;
      break;
    }
  }
  if (!bar) {
    bar = UI::Clone(buildingBarList.front()->gameObject())->GetComponent<vk::ui::Slider>();
    buildingBarList.push_back(bar);
  }
  bar->gameObject()->SetActive(true);
  // The tower goes in as a handle because it may be destroyed while the routine waits between
  // frames.
  StartRoutine(BarRoutine(vk::Handle<vk::Component>(static_cast<vk::Component*>(&tower)), bar));
}

vk::Routine UIBuildingOverlay::BarRoutine(vk::Handle<vk::Component> towerH, vk::ui::Slider* bar) {
  while (true) {
    // The cast back is valid because OnShowBar, the caller here, makes the handle from a
    // UnitTower.
    auto* tower = static_cast<UnitTower*>(towerH.get());
    // Tested again after each wait, before the tower is read; finished work and a lost tower end
    // the routine the same way.
    if (!tower || tower->destroyed || !tower->IsInConstruction()) break;
    bar->SetValueWithoutNotify(tower->GetBuildProgress());
    glm::vec3 p;
    const bool inFront = ScreenPlace(tower->transform().position(), p);
    // Sits 20 overlay units below the tower's point. Out of view it is moved away, not switched
    // off, which would offer it to another tower.
    bar->transform().SetLocalPosition(inFront ? p + glm::vec3(0, -20, 0) : kOverlayOffScreen);
    co_await vk::NextFrame();
  }
  // Switching the bar off returns it to the pool for OnShowBar to find.
  bar->gameObject()->SetActive(false);
}

// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(UITextOverlay, f) {
  // One text set in the scene is enough: Start clones the rest from the first entry and takes the
  // default colour and font size from it.
  f.Add("textOverlayList", &UITextOverlay::textOverlayList);
  f.Add("textDuration", &UITextOverlay::textDuration);
}
VK_REGISTER_COMPONENT(UIUnitOverlay, f) {
  f.Add("sliderHP", &UIUnitOverlay::sliderHP);
  f.Add("sliderShield", &UIUnitOverlay::sliderShield);
}
VK_REGISTER_COMPONENT(UIUnitOverlayManager, f) { f.Add("unitOverlayList", &UIUnitOverlayManager::unitOverlayList); }
VK_REGISTER_COMPONENT(UIBuildingOverlay, f) { f.Add("buildingBarList", &UIBuildingOverlay::buildingBarList); }

}  // namespace td
