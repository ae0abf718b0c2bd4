// The base of everything drawn: a switchable component with materials.
//
// A renderer is drawn while it is enabled and its object is active: it joins
// the list of active renderers in OnEnable and leaves it in OnDisable, so the
// back end draws without walking the scene. Drawing uses the pose between
// the last two fixed steps, so units moved in fixed steps glide.
#pragma once

#include "platform/component.h"
#include "platform/draw_list.h"
#include "platform/material.h"

#include <memory>
#include <vector>

namespace vk {

class Renderer : public Component {
 public:
  Renderer() = default;
  Renderer(const Renderer& o);
  ~Renderer() override;

  // The materials; the first is the one most renderers use.
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  // Whether its opaque surfaces throw a sun shadow. Shots, effects and
  // markers on the ground set it off; everything solid keeps it on.
  bool castShadows = true;
  // Whether its solid surfaces get a dark outline: the parts of towers and
  // creeps do, so they read from the strategy camera.
  bool outline = false;
  // Drawn with a bright outline while set: the unit the player selected
  // (see MarkSelected). Not content; a copy starts unselected.
  bool selected = false;

  [[nodiscard]] Material* sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front().get();
  }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of its first material, made on first use
  // (a renderer with no material gets a fresh white one).
  Material* material();
  // This renderer's own copies of all its materials.
  std::vector<std::shared_ptr<Material>>& materials();

  // Adds this renderer's draws to the frame.
  virtual void Collect(DrawList& list, float alpha) = 0;

  void OnEnable() override;
  void OnDisable() override;

  // The renderers drawn this frame, in the order they were enabled.
  [[nodiscard]] static const std::vector<Renderer*>& active() noexcept { return active_; }

 protected:
  // World matrix at `alpha` between the last two fixed steps.
  [[nodiscard]] glm::mat4 DrawMatrix(float alpha) const;

 private:
  void Unregister();
  std::size_t activeIndex_ = kNone;
  bool ownsMaterials_ = false;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static inline std::vector<Renderer*> active_;
};

// Marks every renderer on a unit's object and below it as selected, or
// clears the mark: the interface calls it when the player picks a unit.
void MarkSelected(GameObject* unit, bool selected);

}  // namespace vk
