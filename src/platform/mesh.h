// Triangle meshes on the CPU: the procedural primitives the game's models
// are built from, meshes loaded from content (Wavefront OBJ), and merging
// several meshes into one.
//
// Every primitive fits the unit cube centred on its origin, so a part's
// local scale is its size in world units: a box scaled (1.4, 0.3, 1.4) is
// 1.4 wide, 0.3 high and 1.4 long; a cylinder scaled (0.15, 0.6, 0.15) is a
// tube 0.15 across and 0.6 long standing on its y axis. The plane and the
// quad are flat squares of side 1 (the plane lies in xz facing +y, the quad
// in xy facing -z, as a sprite facing a camera that looks along +z).
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

enum class PrimitiveType { Box, Sphere, Cylinder, Cone, Plane, Capsule, Quad };

// Names as content writes them: "Box" (also "Cube"), "Sphere", "Cylinder",
// "Cone", "Plane", "Capsule", "Quad". False for an unknown name.
bool ParsePrimitiveType(std::string_view name, PrimitiveType* out);
[[nodiscard]] const char* PrimitiveTypeName(PrimitiveType type);

class Mesh {
 public:
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle

  [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
  [[nodiscard]] glm::vec3 boundsMin() const { return boundsMin_; }
  [[nodiscard]] glm::vec3 boundsMax() const { return boundsMax_; }

  // Call after editing vertices or indices: recomputes the bounds and tells
  // the renderer to upload the mesh again.
  void MarkChanged();
  // Replaces the content by nothing.
  void Clear();
  [[nodiscard]] std::uint32_t revision() const { return revision_; }

  // The renderer keeps its copy of the mesh (GPU buffers) here, so the copy
  // goes away with the mesh. Nothing else touches it.
  mutable std::shared_ptr<void> deviceData;
  mutable std::uint32_t deviceRevision = 0;

 private:
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
  std::uint32_t revision_ = 1;
};

// A freshly generated primitive; `detail` is the number of segments around
// round shapes (at least 3), low-poly by default.
[[nodiscard]] Mesh GeneratePrimitive(PrimitiveType type, int detail = 12);

// The shared, never-changing mesh of a primitive (generated once on first use).
[[nodiscard]] std::shared_ptr<const Mesh> PrimitiveMesh(PrimitiveType type);

// One piece of a combined mesh: the mesh and the matrix that places it.
struct CombinePiece {
  const Mesh* mesh = nullptr;
  glm::mat4 transform{1.0f};
};

// Merges the pieces into one mesh, each placed by its matrix (normals by
// the matrix's inverse transpose). Pieces without a mesh are skipped.
[[nodiscard]] Mesh CombineMeshes(const std::vector<CombinePiece>& pieces);

// Reads a Wavefront OBJ text (v, vn, vt, f with polygons fanned into
// triangles, negative indices allowed). Faces without normals get flat
// ones. Returns false with a message naming the line on bad input.
bool ParseObjMesh(std::string_view text, Mesh* out, std::string* error);
// Reads an OBJ file; the error names the file and the line.
bool LoadObjMesh(const std::string& path, Mesh* out, std::string* error);

}  // namespace vk
