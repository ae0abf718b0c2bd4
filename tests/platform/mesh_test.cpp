// Procedural primitives, mesh combining and OBJ loading.
#include "platform/mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

// Every triangle faces the way its vertex normals point (so back-face
// culling never eats a visible face), and the shape fills the unit cube.
TEST(PrimitiveMesh, EveryPrimitiveFacesOutwardAndFitsItsSize) {
  struct Case {
    vk::PrimitiveType type;
    glm::vec3 size;
  };
  // Flat shapes have a zero extent on the axis they face along, y for the plane and z for the
  // quad. The capsule is half as wide as it is tall.
  const Case cases[] = {
      {vk::PrimitiveType::Box, {1, 1, 1}},      {vk::PrimitiveType::Sphere, {1, 1, 1}},
      {vk::PrimitiveType::Cylinder, {1, 1, 1}}, {vk::PrimitiveType::Cone, {1, 1, 1}},
      {vk::PrimitiveType::Capsule, {0.5f, 1, 0.5f}}, {vk::PrimitiveType::Plane, {1, 0, 1}},
      {vk::PrimitiveType::Quad, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vk::PrimitiveTypeName(c.type));
    const vk::Mesh m = vk::GeneratePrimitive(c.type);
    ASSERT_GT(m.triangleCount(), 0u);
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(m.boundsMax()[a] - m.boundsMin()[a], c.size[a], 1e-4f);
      // The two bounds cancel when the shape is centred on the origin.
      EXPECT_NEAR(m.boundsMax()[a] + m.boundsMin()[a], 0.0f, 1e-4f);
    }
    int inward = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const auto& a = m.vertices[m.indices[i]];
      const auto& b = m.vertices[m.indices[i + 1]];
      const auto& d = m.vertices[m.indices[i + 2]];
      // The cross product of two edges points to the side from which the corners run
      // counter-clockwise, so it depends on index order alone and can be checked against the
      // stored normals.
      const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(face) < 1e-9f) continue;  // a pole's sliver
      // Summing the three corner normals gives the general outward direction even on curved
      // shapes, where they differ. Counting the misses reports one failure for a shape instead of
      // one for each triangle.
      if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0);
    for (const auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
}

TEST(PrimitiveMesh, NamesReadAsContentWritesThem) {
  vk::PrimitiveType t{};
  // The content name Cube maps to the type Box. Matching is case-sensitive, so the lower-case
  // spelling below is refused.
  EXPECT_TRUE(vk::ParsePrimitiveType("Cube", &t));
  EXPECT_EQ(t, vk::PrimitiveType::Box);
  EXPECT_TRUE(vk::ParsePrimitiveType("Capsule", &t));
  EXPECT_EQ(t, vk::PrimitiveType::Capsule);
  EXPECT_FALSE(vk::ParsePrimitiveType("cube", &t));
  EXPECT_FALSE(vk::ParsePrimitiveType("", &t));
}

TEST(CombineMeshes, PlacesEveryPieceAndKeepsMirroredPiecesFacingOut) {
  const vk::Mesh box = vk::GeneratePrimitive(vk::PrimitiveType::Box);
  const vk::Mesh cone = vk::GeneratePrimitive(vk::PrimitiveType::Cone);
  const glm::mat4 right = glm::translate(glm::mat4(1), glm::vec3(3, 0, 0));
  // The scale applies before the move: the cone's x range of -0.5 to 0.5 becomes -1 to 1, then -4
  // to -2. A negative factor on one axis mirrors the piece and reverses its winding, so
  // CombineMeshes has to swap the index order to keep faces and normals agreeing.
  const glm::mat4 mirrored = glm::scale(glm::translate(glm::mat4(1), glm::vec3(-3, 0, 0)), glm::vec3(-2, 1, 1));
  // A null mesh is skipped and adds no triangles.
  const vk::Mesh out = vk::CombineMeshes({{&box, right}, {nullptr, glm::mat4(1)}, {&cone, mirrored}});
  EXPECT_EQ(out.triangleCount(), box.triangleCount() + cone.triangleCount());
  EXPECT_NEAR(out.boundsMax().x, 3.5f, 1e-4f);
  EXPECT_NEAR(out.boundsMin().x, -4.0f, 1e-4f);
  for (std::size_t i = 0; i < out.indices.size(); i += 3) {
    const auto& a = out.vertices[out.indices[i]];
    const auto& b = out.vertices[out.indices[i + 1]];
    const auto& c = out.vertices[out.indices[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // A triangle with no area has no facing, and its near-zero dot product would fail the check
    // below.
    if (glm::length(face) < 1e-9f) continue;
    ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
  }
}

TEST(ObjMesh, ReadsPolygonsAndNegativeIndices) {
  // Face indices start at 1, and negative ones count back from the newest vertex, so with four
  // vertices -4 -3 -2 names the first three. That face also has no texture or normal indices and
  // ends in a carriage return, which must not spoil its last number.
  const char* text =
      "# a square and a triangle\n"
      "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "vn 0 1 0\n"
      "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
      "f -4 -3 -2\r\n";
  vk::Mesh m;
  std::string error;
  ASSERT_TRUE(vk::ParseObjMesh(text, &m, &error)) << error;
  // The square splits into two triangles, and the second face adds one.
  EXPECT_EQ(m.triangleCount(), 3u);
  EXPECT_EQ(m.vertices[2].uv, glm::vec2(1, 1));
  EXPECT_EQ(m.vertices[0].normal, glm::vec3(0, 1, 0));
  EXPECT_EQ(m.boundsMax(), glm::vec3(1, 0, 1));
}

TEST(ObjMesh, BadInputNamesTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Lines are counted from 1. A model without faces is known to be empty only at its end, so that
  // message names no line.
  const Case cases[] = {
      {"v 0 0 0\nv 1 0\n", "line 2: a vertex needs three numbers"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "line 4: face index out of range"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least three corners"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 x 3\n", "line 4: bad face index 'x'"},
      {"v 0 0 0\n", "the model has no faces"},
  };
  for (const Case& c : cases) {
    vk::Mesh m;
    std::string error;
    EXPECT_FALSE(vk::ParseObjMesh(c.text, &m, &error));
    EXPECT_EQ(error, c.error);
  }
  vk::Mesh m;
  std::string error;
  EXPECT_FALSE(vk::LoadObjMesh("/nonexistent/model.obj", &m, &error));
  // A file that can't be opened has no line to blame, so the message starts with the path.
  EXPECT_EQ(error, "/nonexistent/model.obj: cannot open the file");
}

}  // namespace
