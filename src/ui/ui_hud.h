// UIHUD: the always-on strip of the game screen. Life (with its cap), the
// wave counter and total, every resource with its icon, the countdown to
// the next wave, the spawn button (gone once pressed, back when the next
// wave may be called), fast forward, and the buttons of the perk menu, the
// pause menu and the purchase menu.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "ui/ui_object.h"

#include <glm/vec3.hpp>

#include <vector>

namespace vk::ui {
class Text;
}

namespace td {

class UIHUD : public vk::Component {
  VK_COMPONENT(UIHUD)

 public:
  // Widgets below are parts of the interface tree this panel belongs to,
  // set in the scene: the scene builds and unloads them with the panel and
  // none is destroyed on its own, so plain pointers to them cannot dangle.
  vk::ui::Text* txtLife = nullptr;
  vk::ui::Text* txtWave = nullptr;
  std::vector<vk::GameObject*> rscObjList;  // as set in the scene: the first resource item
  std::vector<UIObject> rscItemList;        // one per resource kind
  vk::ui::Text* txtTimer = nullptr;
  vk::GameObject* butSpawnObj = nullptr;
  UIButton butSpawn;
  glm::vec3 butSpawnDefaultPos{0.0f};
  vk::GameObject* butFFObj = nullptr;
  UIButton butFF;
  vk::GameObject* butPerkMenuObj = nullptr;
  vk::GameObject* butMenuObj = nullptr;      // opens the pause menu
  vk::GameObject* butPurchaseObj = nullptr;  // opens the purchase menu
  static inline vk::Handle<UIHUD> instance;

  UIHUD() = default;
  UIHUD(const UIHUD& o);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  [[nodiscard]] static UIHUD* GetInstance() { return instance.get(); }

  // ---- the buttons
  void OnSpawnButton();
  void OnFFButton();
  void OnPerkButton();
  void OnMenuButton();
  void OnPurchaseButton();

  // ---- the hub's events
  void OnLife(int changed);
  void OnNewWave(int waveID);
  void OnEnableSpawn();
  void OnFastForward(bool ff);
  void OnResourceChanged(const std::vector<int>& changed);

  // The countdown as the HUD writes it.
  [[nodiscard]] static std::string CountdownText(float seconds);

 private:
  void Bind(vk::GameObject* obj, void (UIHUD::*handler)());
  void RefreshResources();
};

}  // namespace td
