/*
 * Keeps the in-game display of lives, wave, resources and countdown current, and passes its button
 * clicks on to the game's managers. Start builds the resource items and button wrappers, then
 * calls the event handlers by hand to fill in the first values. After that the Velkin events drive
 * the changes, while the countdown is polled every frame. The spawn button moves between its own
 * corner and a parked position far away as waves start and spawning is allowed again.
 */
#include "ui/ui_hud.h"

#include "abilities/perk_manager.h"
#include "camera_audio/audio_manager.h"
#include "core/game_control.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/ui_main_control.h"
#include "ui/ui_screens.h"
#include "ui/ui_text.h"
#include "waves/spawn_manager.h"

#include <cmath>

namespace td {

namespace {
const glm::vec3 kSpawnParked(0.0f, 99999.0f, 0.0f);

// Writes the countdown into a label, "" when no wave is due.
void WriteCountdown(vk::ui::Text* label, float t) {
  // Minutes are floored because the format alone would round: 119 seconds is 1.98 minutes and
  // reads "1m", not "2m". Exactly 60 seconds already counts as minutes, and zero or less clears
  // the label.
  if (t <= 0) {
    SetLabel(label, "");
  } else if (t < 60) {
    SetLabelF(label, "Next Wave in {:.1f}s", t);
  } else {
    SetLabelF(label, "Next Wave in {:.0f}m", std::floor(t / 60.0f));
  }
}
}  // namespace

// Copies only the references set in the scene. The items, button wrappers and button position are
// left out because Start builds them for each HUD, and it appends to rscItemList, so copied
// entries would stay in front of the new ones.
UIHUD::UIHUD(const UIHUD& o)
    : Component(o),
      txtLife(o.txtLife),
      txtWave(o.txtWave),
      rscObjList(o.rscObjList),
      txtTimer(o.txtTimer),
      butSpawnObj(o.butSpawnObj),
      butFFObj(o.butFFObj),
      butPerkMenuObj(o.butPerkMenuObj),
      butMenuObj(o.butMenuObj),
      butPurchaseObj(o.butPurchaseObj) {}

void UIHUD::Awake() { instance = this; }

void UIHUD::OnEnable() {
  Velkin::onLifeE.Subscribe(Velkin::LifeHandler::Of<&UIHUD::OnLife>(this));
  Velkin::onFastForwardE.Subscribe(Velkin::FastForwardHandler::Of<&UIHUD::OnFastForward>(this));
  Velkin::onNewWaveE.Subscribe(Velkin::NewWaveHandler::Of<&UIHUD::OnNewWave>(this));
  Velkin::onEnableSpawnE.Subscribe(Velkin::EnableSpawnHandler::Of<&UIHUD::OnEnableSpawn>(this));
  Velkin::onResourceE.Subscribe(Velkin::ResourceHandler::Of<&UIHUD::OnResourceChanged>(this));
}

// Each handler is rebuilt from the same method and object as in OnEnable, so the two lists must be
// kept in step.
void UIHUD::OnDisable() {
  Velkin::onLifeE.Unsubscribe(Velkin::LifeHandler::Of<&UIHUD::OnLife>(this));
  Velkin::onFastForwardE.Unsubscribe(Velkin::FastForwardHandler::Of<&UIHUD::OnFastForward>(this));
  Velkin::onNewWaveE.Unsubscribe(Velkin::NewWaveHandler::Of<&UIHUD::OnNewWave>(this));
  Velkin::onEnableSpawnE.Unsubscribe(Velkin::EnableSpawnHandler::Of<&UIHUD::OnEnableSpawn>(this));
  Velkin::onResourceE.Unsubscribe(Velkin::ResourceHandler::Of<&UIHUD::OnResourceChanged>(this));
}

void UIHUD::OnDestroy() {
  // Leaves the slot alone if another HUD has claimed it since.
  if (instance.get() == this) instance.Reset();
}

void UIHUD::Bind(vk::GameObject* obj, void (UIHUD::*handler)()) {
  auto* b = obj ? obj->GetComponent<vk::ui::Button>() : nullptr;
  if (!b) return;
  // The click holds a handle rather than a bare pointer, so a click that outlives the HUD still
  // plays its sound but calls no handler.
  vk::Handle<UIHUD> self(this);
  b->AddOnClick([self, handler] {
    AudioManager::PlayButtonClickSound();
    if (UIHUD* h = self.get()) (h->*handler)();
  });
}

void UIHUD::Start() {
  const std::vector<Rsc>& rsc = ResourceManager::GetResourceList();
  if (!rscObjList.empty() && rscObjList.front()) {
    for (int i = 0; i < int(rsc.size()); ++i) {
      // The first scene object serves as both the first item and the template for the rest, so
      // three resources use it once and add clones named "Rsc2" and "Rsc3".
      UIObject item = i == 0 ? UIObject(rscObjList.front())
                             : UIObject::Clone(rscObjList.front(), fmt::format("Rsc{}", i + 1));
      item.SetIcon(rsc[std::size_t(i)].icon);
      rscItemList.push_back(item);
    }
    if (rsc.empty()) rscObjList.front()->SetActive(false);
  }
  // Has to follow the loop above, since it writes through the labels collected in rscItemList.
  RefreshResources();
  SetLabel(txtTimer, "");
  butSpawn = UIButton(butSpawnObj);
  butFF = UIButton(butFFObj);
  // The button's place is kept from its anchors (the HUD is laid out over
  // the screen after this), so it comes back to the same corner.
  if (butSpawn.rectT) butSpawnDefaultPos = glm::vec3(butSpawn.rectT->anchoredPosition(), 0.0f);
  Bind(butSpawnObj, &UIHUD::OnSpawnButton);
  Bind(butFFObj, &UIHUD::OnFFButton);
  Bind(butPerkMenuObj, &UIHUD::OnPerkButton);
  Bind(butMenuObj, &UIHUD::OnMenuButton);
  Bind(butPurchaseObj, &UIHUD::OnPurchaseButton);
  // The perk button shows when the level has perks; the store's when the
  // scene has its purchase menu.
  if (butPerkMenuObj) butPerkMenuObj->SetActive(PerkManager::IsOn());
  if (butPurchaseObj) butPurchaseObj->SetActive(UIScreens::purchaseMenu.Present());
  OnLife(0);
  // Must come before OnEnableSpawn below, because it parks the spawn button and would undo the
  // placement if it ran last.
  OnNewWave(0);
  OnFastForward(GameControl::IsFastForwardOn());
  // The spawn button is offered from the start if the game has not begun or no wave has been
  // reached yet, which a negative wave ID marks.
  if (!GameControl::IsGameStarted() || SpawnManager::GetCurrentWaveID() < 0) OnEnableSpawn();
}

// ============================================================ called every frame

void UIHUD::Update() { WriteCountdown(txtTimer, SpawnManager::GetTimeToNextSpawn()); }

// Writes into a throwaway label, so the returned text follows exactly the same rules as the one on
// screen.
std::string UIHUD::CountdownText(float seconds) {
  vk::ui::Text probe;
  WriteCountdown(&probe, seconds);
  return probe.text;
}

// ============================================================ events

void UIHUD::OnLife(int) {
  // A cap of zero or less means no cap is shown: 7 lives read "7/10" with a cap of 10 and just "7"
  // without one.
  const int cap = GameControl::GetPlayerLifeCap();
  if (cap > 0) {
    SetLabelF(txtLife, "{}/{}", GameControl::GetPlayerLife(), cap);
  } else {
    SetLabelF(txtLife, "{}", GameControl::GetPlayerLife());
  }
}

void UIHUD::OnNewWave(int waveID) {
  const int total = SpawnManager::GetTotalWaveCount();
  if (total > 0) {
    SetLabelF(txtWave, "{}/{}", waveID, total);
  } else {
    SetLabelF(txtWave, "{}", waveID);
  }
  // The button is moved out of view instead of being switched off, and stays there until
  // OnEnableSpawn puts it back.
  if (butSpawn.rootT) butSpawn.rootT->SetLocalPosition(kSpawnParked);
  // The call with 0 from Start keeps the caption set in the scene; the first real wave changes it.
  if (waveID > 0) butSpawn.SetText("Next Wave");
}

void UIHUD::OnEnableSpawn() {
  if (!butSpawn.rootObj) return;
  if (butSpawn.rectT) {
    butSpawn.rectT->SetAnchoredPosition(glm::vec2(butSpawnDefaultPos));
  } else {
    butSpawn.rootT->SetLocalPosition(butSpawnDefaultPos);
  }
  butSpawn.rootObj->SetActive(true);
}

// The amounts passed by the event are ignored and the current totals are read again.
void UIHUD::OnResourceChanged(const std::vector<int>&) { RefreshResources(); }

void UIHUD::RefreshResources() {
  const std::vector<Rsc>& rsc = ResourceManager::GetResourceList();
  // Bounded by both lists, so a scene without a template object, which leaves no items, writes
  // nothing.
  for (std::size_t i = 0; i < rscItemList.size() && i < rsc.size(); ++i) SetLabelF(rscItemList[i].label, "{}", rsc[i].value);
}

// The icon shows while fast forward is off; the highlight while it is on.
void UIHUD::OnFastForward(bool ff) {
  if (butFF.imgIcon) butFF.imgIcon->gameObject()->SetActive(!ff);
  butFF.SetHighlight(ff);
  if (butFF.labelAlt) SetLabel(butFF.labelAlt, ff ? ">>" : "");
}

// ============================================================ buttons

void UIHUD::OnSpawnButton() {
  SpawnManager::Spawn();
  if (butSpawn.rootT) butSpawn.rootT->SetLocalPosition(kSpawnParked);
  butSpawn.SetText("Next Wave");
}

// Only requests the opposite state; the button's look is changed in OnFastForward.
void UIHUD::OnFFButton() { GameControl::FastForward(!GameControl::IsFastForwardOn()); }
void UIHUD::OnPerkButton() { UIMainControl::OnPerkMenu(); }
void UIHUD::OnMenuButton() { UIMainControl::TogglePause(); }
void UIHUD::OnPurchaseButton() { UIMainControl::OnPurchaseMenu(); }

VK_REGISTER_COMPONENT(UIHUD, f) {
  f.Add("txtLife", &UIHUD::txtLife);
  f.Add("txtWave", &UIHUD::txtWave);
  // The key differs from the member it fills: the scene supplies the objects in rscObjList, while
  // the member called rscItemList is built from them in Start.
  f.Add("rscItemList", &UIHUD::rscObjList);
  f.Add("txtTimer", &UIHUD::txtTimer);
  f.Add("butSpawn", &UIHUD::butSpawnObj);
  f.Add("butFF", &UIHUD::butFFObj);
  f.Add("butPerkMenuObj", &UIHUD::butPerkMenuObj);
  f.Add("butMenuObj", &UIHUD::butMenuObj);
  f.Add("butPurchaseObj", &UIHUD::butPurchaseObj);
}

}  // namespace td
