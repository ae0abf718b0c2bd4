/*
 * Keeps the enabled lights in one shared list, in the order they were enabled, whose front is the
 * sun, and packs a light's fields into renderer settings. Disabling and destruction both leave
 * through Unregister, so the list holds no dead pointer.
 */
#include "platform/light.h"

#include "platform/transform.h"

#include <algorithm>

namespace vk {

// `registered_` is left out: a copy that inherited true would be skipped by OnEnable and never
// join the list.
Light::Light(const Light& o)
    : Component(o),
      color(o.color),
      intensity(o.intensity),
      ambientColor(o.ambientColor),
      ambientGroundColor(o.ambientGroundColor),
      shadowStrength(o.shadowStrength),
      fog(o.fog),
      fogColor(o.fogColor),
      fogStartDistance(o.fogStartDistance),
      fogEndDistance(o.fogEndDistance) {}

Light::~Light() { Unregister(); }

LightSettings Light::Settings() const {
  LightSettings s;
  s.sunDirection = transform().forward();
  s.sunColor = color;
  s.sunIntensity = intensity;
  s.ambient = ambientColor;
  s.ambientGround = ambientGroundColor;
  s.shadowStrength = shadowStrength;
  s.fog = fog;
  s.fogColor = fogColor;
  s.fogStart = fogStartDistance;
  s.fogEnd = fogEndDistance;
  return s;
}

void Light::OnEnable() {
  if (registered_) return;
  active_.push_back(this);
  registered_ = true;
}

void Light::OnDisable() { Unregister(); }

void Light::Unregister() {
  if (!registered_) return;
  active_.erase(std::find(active_.begin(), active_.end(), this));
  registered_ = false;
}

}  // namespace vk
