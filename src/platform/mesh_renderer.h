// Draws a mesh (a primitive or a loaded model) with its first material.
#pragma once

#include "platform/mesh.h"
#include "platform/renderer.h"

#include <memory>

namespace vk {

class MeshRenderer : public Renderer {
  VK_COMPONENT(MeshRenderer)

  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveType primitive, std::shared_ptr<Material> material = nullptr) {
    SetPrimitive(primitive);
    if (material) SetSharedMaterial(std::move(material));
  }

  [[nodiscard]] const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
  void SetPrimitive(PrimitiveType type) { mesh_ = PrimitiveMesh(type); }

  void Collect(DrawList& list, float alpha) override;

 private:
  std::shared_ptr<const Mesh> mesh_;
};

// Merges the meshes below an object (inactive parts too) into the object's
// own mesh renderer, each piece kept where it is now relative to the object;
// the parts' renderers are switched off and the object takes the material of
// the first part's renderer. One draw then replaces many. Returns the merged
// mesh's triangle count (0 when there was nothing to merge).
std::size_t CombineChildMeshes(GameObject* root);

}  // namespace vk
