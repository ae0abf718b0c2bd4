/*
 * Turns world points and interface elements into screen points, giving none where a click would
 * not reach its target. Clicks, keys and wheel notches are then stamped with the current frame and
 * held in a script until it is fed to the game's input, so the frame has to be set before anything
 * is queued.
 */
#include "autoplay/screen_hands.h"

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <vector>

namespace td::autoplay {

namespace {

// Shares of the screen kept clear: the HUD strip and the wave countdown
// under it at the top, the ability and energy bars and the banner at the
// bottom, a thin band at the sides.
constexpr float kTopShare = 0.14f;
constexpr float kBottomShare = 0.22f;
constexpr float kSideShare = 0.025f;

std::vector<vk::ui::RaycastResult>& Hits() {
  static std::vector<vk::ui::RaycastResult> hits;
  return hits;
}

}  // namespace

SafeArea SafeArea::OfScreen() {
  const float w = float(vk::Screen::width()), h = float(vk::Screen::height());
  // Screen y grows upwards, so the bottom share sets the minimum: on a screen 1000 high the area
  // runs from y 220 to y 860.
  return {{w * kSideShare, h * kBottomShare}, {w * (1.0f - kSideShare), h * (1.0f - kTopShare)}};
}

std::optional<glm::vec2> ScreenPointOf(glm::vec3 world) {
  const vk::Camera* cam = vk::Camera::main();
  if (!cam) return std::nullopt;
  const glm::vec3 p = cam->WorldToScreenPoint(world);
  // A point behind the camera can still give a plausible x and y, so depth decides.
  if (p.z <= 0) return std::nullopt;
  return glm::vec2(p.x, p.y);
}

bool InterfaceAt(glm::vec2 screen) {
  vk::ui::RaycastAll(screen, Hits());
  return !Hits().empty();
}

std::optional<glm::vec2> ClickableMapPoint(glm::vec3 world) {
  const std::optional<glm::vec2> p = ScreenPointOf(world);
  if (!p || !SafeArea::OfScreen().Contains(*p) || InterfaceAt(*p)) return std::nullopt;
  return p;
}

std::optional<glm::vec2> ClickableButtonPoint(const vk::GameObject* element) {
  if (!element || !element->activeInHierarchy()) return std::nullopt;
  const auto* rt = element->GetComponent<vk::ui::RectTransform>();
  if (!rt) return std::nullopt;
  glm::vec2 corners[4];
  rt->GetWorldCorners(corners);
  // Corners 0 and 2 are opposite each other, so their midpoint is the centre.
  const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
  const float w = float(vk::Screen::width()), h = float(vk::Screen::height());
  if (centre.x < 0 || centre.y < 0 || centre.x > w || centre.y > h) return std::nullopt;
  vk::ui::RaycastAll(centre, Hits());
  if (Hits().empty()) return std::nullopt;
  // The topmost hit may be a label or icon inside the button, so its parents are climbed until the
  // element turns up.
  for (const vk::GameObject* g = Hits().front().gameObject; g; g = g->parent())
    if (g == element) return centre;
  return std::nullopt;
}

void Hands::Click(glm::vec2 at) {
  script_.Click(vk::Moment::AtFrame(frame_), at, 0);
  ++clicks_;
}

void Hands::Hold(vk::Key key, int frames) {
  script_.KeyPress(vk::Moment::AtFrame(frame_), key, frames < 0 ? 0 : frames);
  ++keys_;
}

void Hands::Wheel(float notches) { script_.Add(vk::Moment::AtFrame(frame_), vk::InputEvent::Wheel(notches)); }

void Hands::Feed(vk::Input& input) { script_.Feed(input, frame_, 0.0); }

}  // namespace td::autoplay
