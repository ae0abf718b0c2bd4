/*
 * Resolves a content name to a mesh on enabling, then submits that mesh with the first material
 * whenever draws are collected. Merging bakes child meshes into the root's renderer, which
 * afterwards draws through the same path.
 */
#include "platform/mesh_renderer.h"

#include "platform/game_object.h"
#include "platform/transform.h"

namespace vk {

void MeshRenderer::OnEnable() {
  // A mesh assigned beforehand wins over the name.
  if (!mesh_ && !meshName.empty()) mesh_ = LoadMeshResource(meshName);
  Renderer::OnEnable();
}

void MeshRenderer::Collect(DrawList& list, float alpha) {
  if (!mesh_ || sharedMaterials.empty() || !sharedMaterials.front()) return;
  const Material& m = *sharedMaterials.front();
  list.AddMesh(mesh_.get(), DrawMatrix(alpha), m.DrawColor(), m.Surface(), m.UvTransform(), castShadows,
               selected ? Outline::Selected : outline ? Outline::Dark : Outline::None);
}

std::size_t CombineChildMeshes(GameObject* root) {
  if (!root) return 0;
  MeshRenderer* own = root->GetComponent<MeshRenderer>();
  if (!own) own = root->AddComponent<MeshRenderer>();
  const glm::mat4 toRoot = root->transform().worldToLocalMatrix();
  std::vector<CombinePiece> pieces;
  std::shared_ptr<Material> firstMaterial;
  for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
    // The root's existing mesh is not merged; SetMesh below replaces it.
    if (r == own || !r->mesh()) continue;
    // Part space goes through world into root space: with no rotation or scale, root x=10 and part
    // x=12 give 2.
    pieces.push_back({r->mesh().get(), toRoot * r->transform().localToWorldMatrix()});
    if (!firstMaterial && !r->sharedMaterials.empty()) firstMaterial = r->sharedMaterials.front();
    r->SetEnabled(false);
  }
  if (pieces.empty()) return 0;
  auto merged = std::make_shared<Mesh>(CombineMeshes(pieces));
  const std::size_t triangles = merged->triangleCount();
  own->SetMesh(std::move(merged));
  if (firstMaterial) own->SetSharedMaterial(firstMaterial);
  return triangles;
}

}  // namespace vk
