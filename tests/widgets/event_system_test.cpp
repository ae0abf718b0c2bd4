// Pointers over the interface: which element hears enter, exit, down, up
// and click, in what order, for the mouse and for two fingers at once, and
// how canvas groups let pointers through or stop them.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui/builder.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_forwarder.h"
#include "platform/ui/rect_transform.h"
#include "platform/screen.h"
#include "platform/ui/text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk::ui {
namespace {

// Writes every event it hears as "<object> <event> <pointer>".
class Recorder : public Component, public PointerHandler {
  VK_COMPONENT(Recorder)
  std::vector<std::string>* log = nullptr;
  void Note(const char* what, const PointerEventData& e) {
    if (log) log->push_back(fmt::format("{} {} {}", gameObject()->name(), what, e.pointerId));
  }
  void OnPointerEnter(const PointerEventData& e) override { Note("enter", e); }
  void OnPointerExit(const PointerEventData& e) override { Note("exit", e); }
  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }
  void OnDrag(const PointerEventData& e) override { Note("drag", e); }
};

class EventSystemTest : public ::testing::Test {
 protected:
  // A panel with buttons A (left) and B (right) on an 800 x 600 screen.
  void SetUp() override {
    Screen::SetSize(800, 600);
    SceneManager::CreateEmpty("UI");
    events_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    events_->readInput = false;
    canvas_ = MakeCanvas("Canvas");
    panel_ = MakeImage("Panel", canvas_, Place::At({0, 0}, {100, 100}, {600, 200}), Hex("#000000BF"))->gameObject();
    a_ = MakeButton("A", panel_, Place::At({0, 0.5f}, {100, 0}, {150, 60}), "A");
    b_ = MakeButton("B", panel_, Place::At({1, 0.5f}, {-100, 0}, {150, 60}), "B");
    for (GameObject* g : {panel_, a_->gameObject(), b_->gameObject()}) g->AddComponent<Recorder>()->log = &log_;
  }
  void TearDown() override { Engine::Shutdown(); }

  void Frame(std::vector<PointerSample> samples) {
    log_.clear();
    events_->Process(samples);
  }

  // The panel spans 100..700 x 100..300, A 200..350 and B 450..600 across.
  static constexpr glm::vec2 kOnA{250, 200}, kOnB{525, 200}, kOnPanel{400, 200}, kOutside{20, 20};
  EventSystem* events_ = nullptr;
  GameObject* canvas_ = nullptr;
  GameObject* panel_ = nullptr;
  Button* a_ = nullptr;
  Button* b_ = nullptr;
  std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(EventSystemTest, MouseHoversPressesAndClicks) {
  int clicks = 0;
  b_->AddOnClick([&] { ++clicks; });
  Frame({{-1, kOutside, false}});
  EXPECT_EQ(log_, Log{});
  EXPECT_FALSE(events_->IsPointerOverGameObject(-1));

  Frame({{-1, kOnA, false}});
  EXPECT_EQ(log_, (Log{"A enter -1", "Panel enter -1"}));
  EXPECT_TRUE(events_->IsPointerOverGameObject(-1));
  EXPECT_EQ(a_->state(), Selectable::State::Highlighted);

  Frame({{-1, kOnB, false}});
  EXPECT_EQ(log_, (Log{"A exit -1", "B enter -1"}));  // still over the panel

  Frame({{-1, kOnB, true}});
  EXPECT_EQ(log_, (Log{"B down -1"}));
  EXPECT_EQ(b_->state(), Selectable::State::Pressed);
  Frame({{-1, kOnB, false}});
  EXPECT_EQ(log_, (Log{"B up -1", "B click -1"}));
  EXPECT_EQ(clicks, 1);

  // Pressed on B, released over A: up goes to B, no click anywhere.
  Frame({{-1, kOnB, true}});
  Frame({{-1, kOnA, true}});
  EXPECT_EQ(log_, (Log{"B exit -1", "A enter -1", "B drag -1"}));
  Frame({{-1, kOnA, false}});
  EXPECT_EQ(log_, (Log{"B up -1"}));
  EXPECT_EQ(clicks, 1);

  Frame({{-1, kOutside, false}});
  EXPECT_EQ(log_, (Log{"A exit -1", "Panel exit -1"}));
}

TEST_F(EventSystemTest, TwoFingersWorkTwoButtonsAtOnce) {
  Frame({{-1, kOutside, false}, {0, kOnA, true}, {1, kOnB, true}});
  EXPECT_EQ(log_, (Log{"A enter 0", "Panel enter 0", "A down 0", "B enter 1", "Panel enter 1", "B down 1"}));
  EXPECT_TRUE(events_->IsPointerOverGameObject(0));
  EXPECT_TRUE(events_->IsPointerOverGameObject(1));
  EXPECT_FALSE(events_->IsPointerOverGameObject(-1));

  // Finger 0 lifts on A: up, click, and it leaves what it was over.
  Frame({{-1, kOutside, false}, {0, kOnA, false}, {1, kOnB, true}});
  EXPECT_EQ(log_, (Log{"A up 0", "A click 0", "A exit 0", "Panel exit 0"}));
  EXPECT_FALSE(events_->IsPointerOverGameObject(0));

  // Finger 1 slides off B onto the panel, then is gone from the list.
  Frame({{-1, kOutside, false}, {1, kOnPanel, true}});
  EXPECT_EQ(log_, (Log{"B exit 1", "B drag 1"}));
  Frame({{-1, kOutside, false}});
  EXPECT_EQ(log_, (Log{"B up 1", "Panel exit 1"}));
  EXPECT_EQ(events_->hoveredObject(1), nullptr);
}

TEST_F(EventSystemTest, CanvasGroupsDecideWhatStopsAPointer) {
  int clicks = 0;
  a_->AddOnClick([&] { ++clicks; });
  // A's label catches pointers too, so presses on it must bubble up to A.
  a_->gameObject()->FindChild("Text")->GetComponent<Text>()->raycastTarget = true;
  // A transparent cover over the whole screen, drawn last.
  GameObject* cover = MakeImage("Cover", canvas_, Place::Fill(), Hex("#000000"))->gameObject();
  auto* group = cover->AddComponent<CanvasGroup>();
  group->alpha = 0.0f;

  std::vector<RaycastResult> hits;
  events_->RaycastAll(kOnA, hits);
  ASSERT_EQ(hits.size(), 4u);  // cover, A's text, A, panel
  EXPECT_EQ(hits[0].gameObject, cover);
  EXPECT_EQ(hits[1].gameObject->name(), "Text");
  EXPECT_EQ(hits[3].gameObject, panel_);
  Frame({{-1, kOnA, true}});
  Frame({{-1, kOnA, false}});
  EXPECT_EQ(clicks, 0);  // invisible, yet it blocks
  EXPECT_TRUE(events_->IsPointerOverGameObject(-1));

  group->blocksRaycasts = false;
  events_->RaycastAll(kOnA, hits);
  EXPECT_EQ(hits[0].gameObject->name(), "Text");  // the label is a child of A...
  Frame({{-1, kOnA, true}});
  Frame({{-1, kOnA, false}});
  EXPECT_EQ(clicks, 1);  // ...so the press bubbles up to A's button

  // A group that is not interactable still blocks, but its buttons stay dead.
  auto* panelGroup = panel_->AddComponent<CanvasGroup>();
  panelGroup->interactable = false;
  Frame({{-1, kOnA, true}});
  Frame({{-1, kOnA, false}});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(a_->state(), Selectable::State::Disabled);
  EXPECT_EQ(log_, (Log{"A up -1", "A click -1"}));  // the events still arrive

  // Nested groups: the inner one ignoring its parents is its own master.
  auto* aGroup = a_->gameObject()->AddComponent<CanvasGroup>();
  aGroup->ignoreParentGroups = true;
  EXPECT_TRUE(a_->IsInteractable());
  panelGroup->alpha = 0.5f;
  group->alpha = 0.5f;
  EXPECT_FLOAT_EQ(GroupStateOf(b_->gameObject()).alpha, 0.5f);
  EXPECT_FLOAT_EQ(GroupStateOf(a_->gameObject()).alpha, 1.0f);

  // A panel that lets pointers through: the group below it that ignores
  // its parents still stops them, and only that one.
  panelGroup->blocksRaycasts = false;
  events_->RaycastAll(kOnA, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject->name(), "Text");
  EXPECT_EQ(hits[1].gameObject, a_->gameObject());
  aGroup->ignoreParentGroups = false;
  events_->RaycastAll(kOnA, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(EventSystemTest, ForwarderCallsWhatWasSetWithItsObjectAndPointer) {
  auto* fwd = b_->gameObject()->AddComponent<PointerForwarder>();
  std::vector<std::string> calls;
  fwd->SetEnterCallback([&](GameObject* g) { calls.push_back("enter " + g->name()); });
  fwd->SetDownCallback([&](GameObject* g, int id) { calls.push_back(fmt::format("down {} {}", g->name(), id)); });
  Frame({{2, kOnB, true}});
  Frame({{2, kOnB, false}});  // no up or exit callback set: nothing more
  EXPECT_EQ(calls, (Log{"enter B", "down B 2"}));
}

TEST_F(EventSystemTest, ReadsTheGamesInput) {
  Input input;
  input.Push(InputEvent::MouseMoveTo(kOnA));
  input.Push(InputEvent::FingerDown(3, kOnB));
  input.BeginFrame(1.0f / 60.0f);
  log_.clear();
  events_->ProcessInput(input);
  EXPECT_EQ(log_, (Log{"A enter -1", "Panel enter -1", "B enter 3", "Panel enter 3", "B down 3"}));
  input.Push(InputEvent::FingerUp(3, kOnB));
  input.BeginFrame(1.0f / 60.0f);
  log_.clear();
  events_->ProcessInput(input);
  EXPECT_EQ(log_, (Log{"B up 3", "B click 3", "B exit 3", "Panel exit 3"}));
}

}  // namespace
}  // namespace vk::ui
