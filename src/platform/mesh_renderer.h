// Draws a mesh (a primitive or a loaded model) with its first material.
#pragma once

#include "platform/mesh.h"
#include "platform/renderer.h"

#include <memory>
#include <string>
#include <string_view>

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

  // Content: a primitive's name ("Box", "Cylinder", ...) or the resource
  // path of an OBJ model ("Models/Hangar" is assets/Models/Hangar.obj),
  // turned into the mesh when the renderer is first enabled.
  std::string meshName;

  void OnEnable() override;
  void Collect(DrawList& list, float alpha) override;

 private:
  std::shared_ptr<const Mesh> mesh_;
};

// The mesh a content name stands for: a primitive, or an OBJ model under the
// assets folder (loaded once and shared); none, with a warning, when the
// name resolves to nothing.
[[nodiscard]] std::shared_ptr<const Mesh> LoadMeshResource(std::string_view name);

// Merges the meshes below an object (inactive parts too) into the object's
// own mesh renderer, each piece kept where it is now relative to the object;
// the parts' renderers are switched off and the object takes the material of
// the first part's renderer. One draw then replaces many. Returns the merged
// mesh's triangle count (0 when there was nothing to merge).
std::size_t CombineChildMeshes(GameObject* root);

}  // namespace vk
