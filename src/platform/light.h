// The sun and the air of a scene: one directional light (it shines along
// its object's forward) that casts the scene's shadows, the ambient light
// from the sky above and the ground below, and distance fog. The first
// enabled light is the scene's sun; with none the renderer uses a default
// afternoon sun.
#pragma once

#include "platform/component.h"
#include "platform/draw_list.h"

#include <glm/vec3.hpp>

#include <vector>

namespace vk {

class Light : public Component {
  VK_COMPONENT(Light)

  Light() = default;
  Light(const Light& o);
  ~Light() override;

  glm::vec3 color{1.0f, 0.96f, 0.88f};
  float intensity = 1.0f;
  glm::vec3 ambientColor{0.42f, 0.45f, 0.5f};        // ambient from the sky: faces pointing up
  glm::vec3 ambientGroundColor{0.24f, 0.23f, 0.2f};  // ambient from the ground: faces pointing down
  float shadowStrength = 0.8f;                       // the share of the sun a shadow takes away (0..1)
  bool fog = true;
  glm::vec3 fogColor{0.62f, 0.72f, 0.82f};
  float fogStartDistance = 40.0f;  // world units from the camera
  float fogEndDistance = 140.0f;

  [[nodiscard]] static Light* sun() { return active_.empty() ? nullptr : active_.front(); }
  // The light as the renderer takes it.
  [[nodiscard]] LightSettings Settings() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unregister();
  bool registered_ = false;
  static inline std::vector<Light*> active_;
};

}  // namespace vk
