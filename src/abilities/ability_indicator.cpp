#include "abilities/ability_indicator.h"

#include "platform/particle_system.h"
#include "platform/registry.h"
#include "platform/transform.h"

namespace td {

// Shown: a frame later (the marker has its scale and place by then) every
// particle effect is cleared and played at the marker's size.
void AbilityIndicator::OnEnable() { StartRoutine(StartParticles()); }

vk::Routine AbilityIndicator::StartParticles() {
  co_await vk::NextFrame();
  for (vk::ParticleSystem* p : particleList) {
    if (!p) continue;
    p->Clear();
    p->startSize = transform().localScale().x * kSizePerScale;
    p->Play();
  }
}

void AbilityIndicator::OnDisable() {
  for (vk::ParticleSystem* p : particleList)
    if (p) p->Stop();
}

void AbilityIndicator::RemapReferences(const vk::CloneMap& map) {
  for (vk::ParticleSystem*& p : particleList) map.Remap(p);
}

VK_REGISTER_COMPONENT(td::AbilityIndicator, f) { f.Add("particleList", &AbilityIndicator::particleList); }

}  // namespace td
