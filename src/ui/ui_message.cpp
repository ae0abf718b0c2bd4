/*
 * Shows short text messages from a pool of copies of one template. Display, reached through the
 * game-message event or the static DisplayMessage, takes an inactive item, sets its text and
 * starts DisplayRoutine. That routine keeps the timetable and starts separate fade and scale
 * routines. An item's active flag is the shared state: the fade in sets it, the end of the fade
 * out clears it, and Display reads it to find a free item.
 */
#include "ui/ui_message.h"

#include "core/velkin.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ui.h"

#include <fmt/format.h>

namespace td {

namespace {

// Seconds of real time a message zooms in over, then stays at full size
// (while it shrinks back) before it fades out.
constexpr double kMessageZoomIn = 0.1;
// Counts from the end of the zoom in: the fade starts at about 0.1 + 0.8 = 0.9 s and, taking 1 s,
// ends at about 1.9 s.
constexpr double kMessageHold = 0.8;

}  // namespace

namespace {
constexpr int kMessagePool = 15;
}

void UIMessage::Awake() { instance = this; }

void UIMessage::OnEnable() {
  Velkin::onGameMessageE.Subscribe(Velkin::GameMessageHandler::Of<&UIMessage::Display>(this));
}

void UIMessage::OnDisable() {
  Velkin::onGameMessageE.Unsubscribe(Velkin::GameMessageHandler::Of<&UIMessage::Display>(this));
}

void UIMessage::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void UIMessage::Start() {
  transform().SetLocalPosition(glm::vec3(0.0f));
  if (msgList.empty()) MakePool();
}

// The template and 14 copies, all waiting switched off.
void UIMessage::MakePool() {
  if (!messageObj) return;
  msgList.push_back(MakeItem(messageObj));
  for (int i = 1; i < kMessagePool; ++i) msgList.push_back(MakeItem(UI::Clone(messageObj, fmt::format("TextMessage{}", i + 1))));
  for (UIMsgItem& m : msgList) m.rootObj->SetActive(false);
}

UIMsgItem UIMessage::MakeItem(vk::GameObject* obj) const {
  UIMsgItem m;
  m.rootObj = obj;
  m.rectT = obj->GetComponent<vk::ui::RectTransform>();
  m.label = obj->GetComponent<vk::ui::Text>();
  if (!m.label) m.label = obj->GetComponentInChildren<vk::ui::Text>(true);
  m.canvasG = obj->GetComponent<vk::ui::CanvasGroup>();
  // FadeRoutine writes alpha through this pointer without a null check, so a template that has no
  // group gets one here.
  if (!m.canvasG) m.canvasG = obj->AddComponent<vk::ui::CanvasGroup>();
  return m;
}

void UIMessage::DisplayMessage(std::string_view msg) {
  if (UIMessage* m = instance.get()) m->Display(msg);
}

void UIMessage::Display(std::string_view msg) {
  // A message can arrive before Start; the pool is then made here and Start finds it filled.
  // Without a template the list stays empty and the message is dropped.
  if (msgList.empty()) MakePool();
  if (msgList.empty()) return;
  UIMsgItem* item = nullptr;
  for (UIMsgItem& m : msgList) {
    if (!m.rootObj->activeSelf()) {
      item = &m;
      break;
    }
  }
  if (!item) {
    // Continues the numbering of MakePool: with 15 items in use the next is "TextMessage16".
    msgList.push_back(MakeItem(UI::Clone(messageObj, fmt::format("TextMessage{}", msgList.size() + 1))));
    item = &msgList.back();
    item->rootObj->SetActive(false);
  }
  if (item->label) item->label->SetText(std::string(msg));
  StartRoutine(DisplayRoutine(*item));
}

int UIMessage::ActiveCount() const {
  int n = 0;
  for (const UIMsgItem& m : msgList) n += m.rootObj->activeSelf() ? 1 : 0;
  return n;
}

// Takes the item by value: a later message may grow msgList and move its elements while this
// routine waits.
vk::Routine UIMessage::DisplayRoutine(UIMsgItem item) {
  vk::Handle<vk::GameObject> obj(item.rootObj);
  item.rootObj->transform().SetSiblingIndex(0);
  StartRoutine(FadeRoutine(obj, item.canvasG, true, 0.1f));
  StartRoutine(ScaleRoutine(obj, scale, scaleZoomed, 0.1f));
  co_await vk::WaitRealSeconds(kMessageZoomIn);
  StartRoutine(ScaleRoutine(obj, scaleZoomed, scale, 0.25f));
  co_await vk::WaitRealSeconds(kMessageHold);
  StartRoutine(FadeRoutine(obj, item.canvasG, false, 1.0f));
}

vk::Routine UIMessage::ScaleRoutine(vk::Handle<vk::GameObject> obj, glm::vec3 from, glm::vec3 to, float duration) {
  float t = 0.0f;
  while (t < 1.0f) {
    vk::GameObject* o = obj.get();
    if (!o) co_return;
    o->transform().SetLocalScale(from + (to - from) * t);
    t += vk::Time::unscaledDeltaTime() / duration;
    co_await vk::NextFrame();
  }
  // The loop ends once t reaches 1, before that last step is drawn, so the exact target size is
  // written here.
  if (vk::GameObject* o = obj.get()) o->transform().SetLocalScale(to);
}

// Fades on real time like the main control's fades, so the list works in a
// scene without one.
vk::Routine UIMessage::FadeRoutine(vk::Handle<vk::GameObject> obj, vk::ui::CanvasGroup* group, bool in,
                                   float duration) {
  if (in) {
    if (vk::GameObject* o = obj.get()) o->SetActive(true);
  }
  float t = 0.0f;
  while (t < 1.0f) {
    // The object may have gone during the wait, and its group with it, so it is checked before
    // alpha is written.
    if (!obj.get()) co_return;
    group->alpha = in ? t : 1.0f - t;
    t += vk::Time::unscaledDeltaTime() / duration;
    co_await vk::NextFrame();
  }
  if (!obj.get()) co_return;
  group->alpha = in ? 1.0f : 0.0f;
  if (!in) obj->SetActive(false);
}

VK_REGISTER_COMPONENT(UIMessage, f) {
  f.Add("messageObj", &UIMessage::messageObj);
  f.Add("scale", &UIMessage::scale);
  f.Add("scaleZoomed", &UIMessage::scaleZoomed);
}

}  // namespace td
