/*
 * Runs a round of mini-golf on the course panel, with hole_ and ball_ as the state and the panel's
 * pieces as a picture of it. StartHole fills both and redraws everything; after that each frame
 * passes from pointer to shot, from shot to roll, and from ball_ to the ball's picture. When the
 * ball drops, the strokes are compared with the stored best and a routine starts the next hole
 * after a pause. Drawing and aiming share the same course coordinates, which CourseFromScreen
 * derives from the panel's corners.
 */
#include "minigolf/mini_golf.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/builder.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace golf {

namespace {

// The arrow of a direction, one of eight ("↗" for up and to the right).
const char* Arrow(glm::vec2 d) {
  // In order of eighth turns counterclockwise, starting from the right, to match the angle atan2
  // gives.
  static const char* const arrows[] = {"→", "↗", "↑", "↖", "←", "↙", "↓", "↘"};
  const float a = std::atan2(d.y, d.x);
  // Rounding gives -4 to 4; adding 8 before the remainder keeps the index from going negative.
  // Straight down is -2, so 6, "↓"; both -4 and 4 end at 4, "←".
  const int i = int(std::lround(a / (3.14159265f / 4.0f)) + 8) % 8;
  return arrows[i];
}

// The screen point of the primary pointer and whether it is down, went down
// or came up this frame: the left mouse button or the first finger.
struct Pointer {
  bool held = false, down = false, up = false;
  glm::vec2 at{0.0f};
};

Pointer ReadPointer(const vk::Input& in) {
  Pointer p;
  // A touch takes precedence, so the mouse is read only when no finger is on the screen.
  if (in.touchCount() > 0) {
    const vk::Touch& t = in.GetTouch(0);
    p.at = t.position;
    p.down = t.phase == vk::TouchPhase::Began;
    p.up = t.phase == vk::TouchPhase::Ended || t.phase == vk::TouchPhase::Cancelled;
    // Also true in the frame the touch begins, so aiming can start at once.
    p.held = !p.up;
    return p;
  }
  p.at = in.mousePosition();
  p.down = in.GetMouseButtonDown(0);
  p.up = in.GetMouseButtonUp(0);
  p.held = in.GetMouseButton(0);
  return p;
}

}  // namespace

std::string MiniGolf::BestKey(int hole) { return fmt::format("Velkin_MiniGolfBest_{}", hole); }

void MiniGolf::Start() {
  vk::Time::SetTimeScale(1);
  if (vk::ui::Button* b = backButton.get()) {
    // The click holds a handle instead of `this` and checks it when clicked, as the component may
    // be gone by then.
    vk::Handle<MiniGolf> self(this);
    b->AddOnClick([self] {
      if (MiniGolf* g = self.get(); g && !g->menuScene.empty()) vk::SceneManager::LoadScene(g->menuScene);
    });
  }
  // Checked after the back button is wired, so a scene without a course can still be left. Update
  // makes the same test and plays nothing.
  if (!course.get()) {
    vk::LogWarning("MiniGolf: no course panel in the scene");
    return;
  }
  StartHole(1);
}

// Resets what belongs to one hole; totalStrokes_ and roundOver_ belong to the round and are left
// alone.
void MiniGolf::StartHole(int number) {
  // Going through 32 bits first keeps a negative seed from being sign-extended: -1 becomes
  // 4294967295, not the largest 64-bit value.
  hole_ = Generate(std::uint64_t(std::uint32_t(courseSeed)), number);
  ball_ = Ball{};
  ball_.position = hole_.tee;
  strokes_ = 0;
  aiming_ = false;
  // Needs hole_ and ball_ already set, since every piece is placed from them.
  BuildHole();
  UpdateLabels();
  if (vk::ui::Text* m = lbMessage.get()) m->gameObject()->SetActive(false);
}

// ============================================================ drawing the hole

vk::ui::Image* MiniGolf::Piece(const std::string& name, glm::vec2 centre, glm::vec2 size, const char* color,
                               const std::string& sprite) {
  // Placed from the panel's lower-left corner by the piece's centre, so course coordinates serve
  // as they are.
  vk::ui::Image* img = vk::ui::MakeImage(name, course.get(), vk::ui::Place{{0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size},
                                         vk::ui::Hex(color), sprite);
  img->raycastTarget = false;
  // Recorded so that the next BuildHole can remove it.
  pieces_.emplace_back(img->gameObject());
  return img;
}

// Slopes first (under everything), then the walls, the cup with its flag,
// the aim dots and the ball on top.
void MiniGolf::BuildHole() {
  for (auto& p : pieces_)
    if (vk::GameObject* g = p.get()) vk::DestroyImmediate(g);
  pieces_.clear();
  // These handles point into the pieces just destroyed, so they are dropped along with them.
  aimDots_.clear();
  for (std::size_t i = 0; i < hole_.slopes.size(); ++i) {
    const Slope& s = hole_.slopes[i];
    // A pull of 110 or more counts as fully steep, and the darker green starts above 66. A
    // downhill of (60, 40) is about 72 long, giving 0.66 and the darker patch.
    const float steep = std::min(glm::length(s.downhill) / 110.0f, 1.0f);
    vk::ui::Image* patch = Piece(fmt::format("Slope{}", i + 1), s.area.Centre(), s.area.Size(),
                                 steep > 0.6f ? "#2E6A33" : "#357A3A");
    const char* a = Arrow(s.downhill);
    const std::string arrows = fmt::format("{0}   {0}   {0}", a);
    vk::ui::MakeText("Downhill", patch->gameObject(), vk::ui::Place::Fill(6), arrows + "\n\n" + arrows, 22,
                     vk::ui::Hex("#FFFFFF59"), vk::ui::TextAnchor::MiddleCenter);
  }
  for (std::size_t i = 0; i < hole_.walls.size(); ++i)
    Piece(fmt::format("Wall{}", i + 1), hole_.walls[i].Centre(), hole_.walls[i].Size(), "#8A5A44");
  Piece("Tee", hole_.tee, glm::vec2(26.0f), "#FFFFFF40", "golf_dot");
  Piece("Cup", hole_.cup, glm::vec2(hole_.cupRadius * 2.0f), "#111111", "golf_dot");
  Piece("Flag", hole_.cup + glm::vec2(12.0f, 26.0f), glm::vec2(40.0f), "#D55E00", "golf_flag");
  // ShowAim indexes aimDots_ up to kAimDots without a size check, so exactly that many must be
  // added here.
  for (int i = 0; i < kAimDots; ++i) {
    vk::ui::Image* d = Piece(fmt::format("AimDot{}", i + 1), hole_.tee, glm::vec2(8.0f), "#FFFFFF", "golf_dot");
    d->gameObject()->SetActive(false);
    aimDots_.emplace_back(d->gameObject()->GetComponent<vk::ui::RectTransform>());
  }
  vk::ui::Text* strength = vk::ui::MakeText("AimStrength", course.get(),
                                             vk::ui::Place{{0, 0}, {0, 0}, {0.5f, 0.5f}, hole_.tee, {90, 24}}, "",
                                             16, vk::ui::Hex("#FFFFFF"), vk::ui::TextAnchor::MiddleCenter);
  strength->gameObject()->SetActive(false);
  // The label is not made through Piece, so it has to be recorded by hand to be removed with the
  // rest.
  pieces_.emplace_back(strength->gameObject());
  aimLabel_ = strength;
  vk::ui::Image* b = Piece("Ball", ball_.position, glm::vec2(hole_.ballRadius * 2.0f), "#FFFFFF", "golf_dot");
  ballRect_ = b->gameObject()->GetComponent<vk::ui::RectTransform>();
}

void MiniGolf::UpdateLabels() {
  if (vk::ui::Text* t = lbHole.get()) t->SetText(fmt::format("Hole {} of {} · Par {}", hole_.number, holeCount, hole_.par));
  if (vk::ui::Text* t = lbStrokes.get()) t->SetText(fmt::format("Strokes {}", strokes_));
  if (vk::ui::Text* t = lbBest.get()) {
    // 0 stands for no best yet, which no finished hole can score.
    const int best = vk::Store().GetInt(BestKey(hole_.number), 0);
    t->SetText(best > 0 ? fmt::format("Best {}", best) : std::string("Best -"));
  }
  if (vk::ui::Text* t = lbWind.get()) {
    const float w = glm::length(hole_.wind);
    t->SetText(w < 1.0f ? std::string("Wind calm") : fmt::format("Wind {} {:.0f}", Arrow(hole_.wind), w));
  }
}

// ============================================================ playing

glm::vec2 MiniGolf::CourseFromScreen(glm::vec2 screen) const {
  // Takes the point's share of the way from the lower-left corner (k[0]) to the upper-right (k[2])
  // and scales it by the hole's size. Half across and a quarter up a 1120 by 520 course is (560,
  // 130).
  const vk::GameObject* c = course.get();
  const auto* rt = c ? c->GetComponent<vk::ui::RectTransform>() : nullptr;
  if (!rt) return screen;
  glm::vec2 k[4];
  rt->GetWorldCorners(k);
  const glm::vec2 span = k[2] - k[0];
  // The floor on the span avoids dividing by zero while the panel has no size.
  return (screen - k[0]) / glm::max(span, glm::vec2(1e-3f)) * hole_.size;
}

glm::vec2 MiniGolf::ScreenFromCourse(glm::vec2 p) const {
  const vk::GameObject* c = course.get();
  const auto* rt = c ? c->GetComponent<vk::ui::RectTransform>() : nullptr;
  if (!rt) return p;
  glm::vec2 k[4];
  rt->GetWorldCorners(k);
  return k[0] + p / hole_.size * (k[2] - k[0]);
}

void MiniGolf::Update() {
  const vk::Input* in = vk::Input::instance;
  if (in && in->GetKeyDown(vk::Key::Escape) && !menuScene.empty()) {
    vk::SceneManager::LoadScene(menuScene);
    return;
  }
  if (!course.get()) return;
  // Comes before the roll, so a shot let go in this frame starts moving in the same frame.
  if (in) HandlePointer();
  if (ball_.moving) {
    Roll(hole_, ball_, vk::Time::deltaTime());
    // Counting the hole once relies on Roll leaving a holed ball no longer moving.
    if (ball_.holed) Holed();
  }
  if (vk::ui::RectTransform* r = ballRect_.get()) r->SetAnchoredPosition(ball_.position);
}

// A drag that starts on or near the resting ball aims; letting go shoots.
void MiniGolf::HandlePointer() {
  const Pointer p = ReadPointer(*vk::Input::instance);
  if (ball_.moving || ball_.holed || roundOver_) {
    if (aiming_) HideAim();
    aiming_ = false;
    return;
  }
  // CourseFromScreen reads the panel's corners, so the layout has to be up to date first.
  vk::ui::UpdateAllLayouts();
  const glm::vec2 at = CourseFromScreen(p.at);
  if (p.down && glm::length(at - ball_.position) <= grabRadius) aiming_ = true;
  if (!aiming_) return;
  const glm::vec2 pull = ball_.position - at;
  if (p.held && !p.up) {
    ShowAim(pull);
    return;
  }
  aiming_ = false;
  HideAim();
  // At the default maxPull of 180 this drops pulls shorter than 9 units.
  if (ShotStrength(pull, maxPull) < 0.05f) return;  // a nudge is no stroke
  Hit(ball_, ShotVelocity(pull, maxPull));
  // Hit may refuse the ball, and only a ball really set rolling costs a stroke.
  if (!ball_.moving) return;
  ++strokes_;
  vk::Log("Mini-golf hole {}: stroke {} at {:.0f}% strength", hole_.number, strokes_,
          ShotStrength(pull, maxPull) * 100.0f);
  UpdateLabels();
}

// The arrow: dots from the ball the way the shot will go, longer and warmer
// the harder it is pulled.
void MiniGolf::ShowAim(glm::vec2 pull) {
  const float strength = ShotStrength(pull, maxPull);
  const float len = glm::length(pull);
  // A zero pull has no direction, and the division below would fail to give one.
  if (len <= 0.0f) return;
  const glm::vec2 dir = pull / len;
  const float reach = 24.0f + strength * 220.0f;
  const glm::vec4 cool = vk::ui::Hex("#FFFFFF"), hot = vk::ui::Hex("#E69F00");
  for (int i = 0; i < kAimDots; ++i) {
    vk::ui::RectTransform* r = aimDots_[std::size_t(i)].get();
    if (!r) continue;
    const float f = float(i + 1) / float(kAimDots);
    r->gameObject()->SetActive(true);
    // At half strength reach is 134, so with a ball radius of 9 the last dot lies 143 units from
    // the ball's centre.
    r->SetAnchoredPosition(ball_.position + dir * (hole_.ballRadius + reach * f));
    r->sizeDelta = glm::vec2(5.0f + 7.0f * f);
    if (auto* img = r->gameObject()->GetComponent<vk::ui::Image>()) img->color = cool + (hot - cool) * strength;
  }
  if (vk::ui::Text* t = aimLabel_.get()) {
    t->gameObject()->SetActive(true);
    t->SetText(fmt::format("{:.0f}%", strength * 100.0f));
    // On the pointer's side of the ball, clear of the dots.
    t->gameObject()->GetComponent<vk::ui::RectTransform>()->SetAnchoredPosition(ball_.position - dir * 34.0f);
  }
}

void MiniGolf::HideAim() {
  for (auto& d : aimDots_)
    if (vk::ui::RectTransform* r = d.get()) r->gameObject()->SetActive(false);
  if (vk::ui::Text* t = aimLabel_.get()) t->gameObject()->SetActive(false);
}

// The ball is in: the strokes are counted against the hole's best, and the
// next hole follows.
void MiniGolf::Holed() {
  const std::string key = BestKey(hole_.number);
  const int best = vk::Store().GetInt(key, 0);
  // The first finish counts as a record and is saved, but the message claims a new best only when
  // an older one was beaten.
  const bool record = best <= 0 || strokes_ < best;
  if (record) {
    vk::Store().SetInt(key, strokes_);
    vk::Store().Flush();
  }
  totalStrokes_ += strokes_;
  vk::Log("Mini-golf hole {} done in {} strokes", hole_.number, strokes_);
  if (vk::ui::Text* m = lbMessage.get()) {
    std::string line = strokes_ == 1 ? std::string("Hole in one!")
                                     : fmt::format("In the cup in {} strokes (par {})", strokes_, hole_.par);
    if (record && best > 0) line += " - a new best!";
    if (hole_.number >= holeCount) line += fmt::format("\nRound over: {} strokes in all", totalStrokes_);
    m->SetText(line);
    m->gameObject()->SetActive(true);
  }
  // After the store is written, so the label shows the new best.
  UpdateLabels();
  if (hole_.number >= holeCount) {
    // Keeps HandlePointer from aiming again.
    roundOver_ = true;
    return;
  }
  StartRoutine(NextHoleLater());
}

vk::Routine MiniGolf::NextHoleLater() {
  co_await vk::WaitRealSeconds(nextHoleDelay);
  // hole_ is still the finished hole when the wait ends.
  StartHole(hole_.number + 1);
}

VK_REGISTER_COMPONENT(MiniGolf, f) {
  f.Add("courseSeed", &MiniGolf::courseSeed);
  f.Add("holeCount", &MiniGolf::holeCount);
  f.Add("maxPull", &MiniGolf::maxPull);
  f.Add("grabRadius", &MiniGolf::grabRadius);
  f.Add("nextHoleDelay", &MiniGolf::nextHoleDelay);
  f.Add("menuScene", &MiniGolf::menuScene);
  f.Add("course", &MiniGolf::course);
  f.Add("lbHole", &MiniGolf::lbHole);
  f.Add("lbStrokes", &MiniGolf::lbStrokes);
  f.Add("lbBest", &MiniGolf::lbBest);
  f.Add("lbWind", &MiniGolf::lbWind);
  f.Add("lbMessage", &MiniGolf::lbMessage);
  f.Add("backButton", &MiniGolf::backButton);
}

}  // namespace golf
