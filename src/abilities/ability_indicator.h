// AbilityIndicator: the particle look of an ability's target marker. The
// ability manager scales the marker to the circle the ability covers before
// showing it; each time the marker is shown its particles start afresh at a
// size that follows that scale, so a wide strike gets a wide glow and a
// single-unit pick a small one.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/routine.h"

namespace vk {
class ParticleSystem;
}

namespace td {

class AbilityIndicator : public vk::Component {
  VK_COMPONENT(AbilityIndicator)

 public:
  std::vector<vk::ParticleSystem*> particleList;  // designer-set: the marker's particle effects, parts of its own tree

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const vk::CloneMap& map) override;

  // Particle size for the marker's own scale on x.
  static constexpr float kSizePerScale = 1.75f;

 private:
  vk::Routine StartParticles();
};

}  // namespace td
