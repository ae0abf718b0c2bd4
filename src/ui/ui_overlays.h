// The overlays drawn over the map, each placed by projecting a world point
// through the main camera and multiplying by the interface's scale factor,
// inside a parent stretched over the screen with its pivot at the lower
// left corner:
//
// - UITextOverlay: floating texts (damage numbers, heals) that rise, pop
//   and fade over half a second of game time;
// - UIUnitOverlayManager with UIUnitOverlay: health and shield bars over
//   damaged units, gone once a unit is back to full health and shield;
// - UIBuildingOverlay: progress bars under towers being built or upgraded.
//
// Each keeps a pool of its elements, copies of the first one the scene
// sets, grown by one copy whenever all are busy.
#pragma once

#include "core/text_overlay.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"

#include <glm/vec4.hpp>

#include <vector>

namespace vk {
class GameObject;
namespace ui {
class RectTransform;
class Slider;
class Text;
}  // namespace ui
}  // namespace vk

namespace td {

class Unit;
class UnitTower;

class UITextOverlay : public vk::Component {
  VK_COMPONENT(UITextOverlay)

 public:
  std::vector<vk::ui::Text*> textOverlayList;  // the first is the scene's
  glm::vec4 defaultColor{1.0f};
  int defaultFontSize = 16;
  static inline vk::Handle<UITextOverlay> instance;
  float textDuration = 0.5f;        // seconds a text stays up
  float durationMultiplier = 2.0f;  // 1 / textDuration

  UITextOverlay() = default;
  UITextOverlay(const UITextOverlay& o);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  void NewTextOverlay(const TextOverlay& overlay);
  // Texts up now.
  [[nodiscard]] int ActiveCount() const;

 private:
  vk::ui::Text* FreeText();
  vk::Routine RiseRoutine(vk::ui::Text* text, glm::vec3 worldPos);
  vk::Routine PopRoutine(vk::ui::Text* text);
};

class UIUnitOverlay : public vk::Component {
  VK_COMPONENT(UIUnitOverlay)

 public:
  vk::Handle<Unit> unit;
  vk::ui::Slider* sliderHP = nullptr;
  vk::ui::Slider* sliderShield = nullptr;
  vk::GameObject* thisObj = nullptr;
  vk::ui::RectTransform* rectT = nullptr;

  UIUnitOverlay() = default;
  UIUnitOverlay(const UIUnitOverlay& o) : Component(o), sliderHP(o.sliderHP), sliderShield(o.sliderShield) {}

  void Awake() override;
  void LateUpdate() override;
  void RemapReferences(const vk::CloneMap& map) override;

  void SetUnit(Unit* u);

 private:
  float fullHP_ = 0.0f;
  float fullShield_ = 0.0f;
  // What the bars show now: set again only when the unit's values change.
  float shownHP_ = -1.0f;
  float shownShield_ = -1.0f;
};

class UIUnitOverlayManager : public vk::Component {
  VK_COMPONENT(UIUnitOverlayManager)

 public:
  // Units that have a bar. A unit may leave without a word (a tower turned
  // into another kind, a scene object destroyed): such entries read as none
  // and are dropped when the next unit is taken in.
  std::vector<vk::Handle<Unit>> unitList;
  std::vector<UIUnitOverlay*> unitOverlayList;  // the first is the scene's
  static inline vk::Handle<UIUnitOverlayManager> instance;

  UIUnitOverlayManager() = default;
  UIUnitOverlayManager(const UIUnitOverlayManager& o) : Component(o), unitOverlayList(o.unitOverlayList) {}

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void OnUnitDamaged(Unit& unit);
  static void RemoveUnit(Unit& unit);
  // Bars over units now.
  [[nodiscard]] int ActiveCount() const;

 private:
  void OnUnitDamaged_(Unit& unit);
  void MakePool();
};

class UIBuildingOverlay : public vk::Component {
  VK_COMPONENT(UIBuildingOverlay)

 public:
  std::vector<vk::ui::Slider*> buildingBarList;  // the first is the scene's
  static inline vk::Handle<UIBuildingOverlay> instance;

  UIBuildingOverlay() = default;
  UIBuildingOverlay(const UIBuildingOverlay& o) : Component(o), buildingBarList(o.buildingBarList) {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnShowBar(UnitTower& tower);

 private:
  void MakePool();
  vk::Routine BarRoutine(vk::Handle<vk::Component> tower, vk::ui::Slider* bar);
};

}  // namespace td
