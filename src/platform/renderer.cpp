/*
 * Keeps the list of active renderers and decides when a renderer stops sharing its materials. Each
 * renderer remembers its own slot in the list, so joining and leaving need no search. Materials
 * stay shared until material() or materials() is called, which clones them once.
 */
#include "platform/renderer.h"

#include "platform/game_object.h"
#include "platform/transform.h"

namespace vk {

// The slot and the selection are not copied, so a copy starts outside the active list.
Renderer::Renderer(const Renderer& o)
    : Component(o), sharedMaterials(o.sharedMaterials), castShadows(o.castShadows), outline(o.outline) {
  // A copy made from a renderer with private materials gets its own too.
  if (o.ownsMaterials_) {
    for (auto& m : sharedMaterials) m = std::make_shared<Material>(*m);
    ownsMaterials_ = true;
  }
}

Renderer::~Renderer() { Unregister(); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
  else sharedMaterials.front() = std::move(m);
  ownsMaterials_ = false;
}

std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  if (!ownsMaterials_) {
    // Empty entries become fresh materials, so callers never meet a null one here.
    for (auto& m : sharedMaterials) m = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
    ownsMaterials_ = true;
  }
  return sharedMaterials;
}

Material* Renderer::material() {
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(std::make_shared<Material>("Default"));
    ownsMaterials_ = true;
  }
  return materials().front().get();
}

void Renderer::OnEnable() {
  if (activeIndex_ != kNone) return;
  for (auto& m : sharedMaterials)
    if (m) m->ResolveTexture();
  activeIndex_ = active_.size();
  active_.push_back(this);
}

void Renderer::OnDisable() { Unregister(); }

void Renderer::Unregister() {
  if (activeIndex_ == kNone) return;
  // Swap with the last so leaving costs nothing.
  Renderer* last = active_.back();
  active_[activeIndex_] = last;
  // The moved renderer must learn its new slot. If this renderer is itself last, its index is
  // reset only afterwards.
  last->activeIndex_ = activeIndex_;
  active_.pop_back();
  activeIndex_ = kNone;
}

void MarkSelected(GameObject* unit, bool selected) {
  if (!unit) return;
  for (Renderer* r : unit->GetComponentsInChildren<Renderer>(true)) r->selected = selected;
}

glm::mat4 Renderer::DrawMatrix(float alpha) const { return transform().InterpolatedWorldMatrix(alpha); }

}  // namespace vk
