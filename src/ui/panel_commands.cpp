// Script commands that put the pointer on a point of the world: the point
// is projected through the main camera as the frame starts, then tapped or
// clicked like any screen point, so a script can pick a tower wherever the
// camera stands.
#include <glm/vec3.hpp>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/script.h"

namespace td {

namespace {

// The screen point of (X, Y, Z), or a reason it has none.
std::string WorldToScreen(const vk::ScriptCall& call, glm::vec2* out) {
  const vk::Camera* cam = vk::Camera::main();
  if (!cam) return "no main camera to look at the world through";
  const glm::vec3 p = cam->WorldToScreenPoint({call.Float(0), call.Float(1), call.Float(2)});
  if (p.z <= 0) return "that point is behind the camera";
  *out = {p.x, p.y};
  return "";
}

}  // namespace

VK_SCRIPT_COMMAND("tap-world", "X Y Z [FINGER]", "fff|i") {
  glm::vec2 at;
  if (std::string why = WorldToScreen(call, &at); !why.empty()) return why;
  call.input().Tap(vk::Moment::AtTime(call.time()), at, static_cast<int>(call.Int(3, 0)));
  return "";
}

VK_SCRIPT_COMMAND("click-world", "X Y Z", "fff") {
  glm::vec2 at;
  if (std::string why = WorldToScreen(call, &at); !why.empty()) return why;
  call.input().Click(vk::Moment::AtTime(call.time()), at, 0);
  return "";
}

}  // namespace td
