/*
 * Builds triangle meshes from three sources: generated shapes, other meshes merged under
 * transforms, and OBJ text. The shape functions append vertices and indices through a small
 * builder that settles the winding, while merging and OBJ reading push into the arrays directly.
 * Since all of them bypass any bookkeeping, each path ends by having the mesh recompute its bounds
 * and raise its revision before it is handed out. Generated shapes fit a unit cube centred on the
 * origin, and one shared copy of each is kept for the whole run.
 */
#include "platform/mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace vk {

// ---------------------------------------------------------------- mesh

void Mesh::MarkChanged() {
  // Call this after editing the vertices or indices directly, as the bounds are stored and would
  // otherwise go stale. An empty mesh gets zero bounds at the origin.
  if (vertices.empty()) {
    boundsMin_ = boundsMax_ = glm::vec3(0.0f);
  } else {
    // The bounds start from a real vertex, not from zero, so a mesh lying away from the origin
    // doesn't have the origin pulled into its box.
    boundsMin_ = boundsMax_ = vertices.front().position;
    for (const MeshVertex& v : vertices) {
      boundsMin_ = glm::min(boundsMin_, v.position);
      boundsMax_ = glm::max(boundsMax_, v.position);
    }
  }
  // The revision rises on every call, even when the bounds come out the same, since normals,
  // texture coordinates or indices may have changed.
  ++revision_;
}

void Mesh::Clear() {
  vertices.clear();
  indices.clear();
  MarkChanged();
}

namespace {

// Builds a mesh while keeping every triangle wound counter-clockwise seen
// from outside (the side its normals point to), whatever order the caller
// lists the corners in.
class Builder {
 public:
  explicit Builder(Mesh& m) : m_(m) {}

  // Returns the index of the new vertex in the whole mesh, so several builders can append to one
  // mesh in turn.
  std::uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m_.vertices.push_back({p, n, uv});
    return std::uint32_t(m_.vertices.size() - 1);
  }

  // All three vertices must already be added, because their positions and normals decide the
  // winding. The cross product gives the side the listed order faces; if it points against the
  // summed normals, two corners are swapped. A triangle with no area gives a zero product and
  // keeps its order.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3 pa = m_.vertices[a].position;
    const glm::vec3 face = glm::cross(m_.vertices[b].position - pa, m_.vertices[c].position - pa);
    const glm::vec3 n = m_.vertices[a].normal + m_.vertices[b].normal + m_.vertices[c].normal;
    if (glm::dot(face, n) < 0.0f) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }

  // Corners in order around the quad.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

 private:
  Mesh& m_;
};

// Each face gets four vertices of its own, 24 in all, because a corner shared by three faces would
// need three normals. The face centre lies half a unit along the normal, and the corners half a
// unit along each axis from there.
void AddBox(Mesh& m) {
  Builder b(m);
  // Each face: its normal and two axes spanning it.
  const std::array<std::array<glm::vec3, 3>, 6> faces = {{
      {glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)},
      {glm::vec3(-1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)},
      {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)},
      {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1)},
      {glm::vec3(0, 0, 1), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0)},
      {glm::vec3(0, 0, -1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
  }};
  for (const auto& f : faces) {
    const glm::vec3 n = f[0], u = f[1], v = f[2];
    const glm::vec3 c = n * 0.5f;
    const std::uint32_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
    const std::uint32_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
    const std::uint32_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
    const std::uint32_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
    b.Quad(i0, i1, i2, i3);
  }
}

// A flat disc of radius r at height y facing `up` (+1) or down (-1).
void AddDisc(Mesh& m, int seg, float r, float y, float up) {
  // The normal comes from `up`, and with it the winding: the same rim order serves both the top
  // and the bottom, since the builder turns the triangles to face that way.
  Builder b(m);
  const glm::vec3 n(0, up, 0);
  const std::uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
  std::uint32_t first = 0, prev = 0;
  // The rim has seg + 1 vertices, the last lying on the first to close the circle. The first one
  // only starts the rim, as a triangle needs a previous rim vertex.
  for (int i = 0; i <= seg; ++i) {
    const float a = glm::two_pi<float>() * float(i) / float(seg);
    const float c = std::cos(a), s = std::sin(a);
    const std::uint32_t v = b.Vertex({c * r, y, s * r}, n, {0.5f + c * 0.5f, 0.5f + s * 0.5f});
    if (i == 0) first = v;
    else b.Triangle(centre, prev, v);
    prev = v;
  }
  (void)first;
}

void AddCylinder(Mesh& m, int seg) {
  Builder b(m);
  // Indices below count from here, so the side also comes out right when the mesh already holds
  // vertices.
  const std::uint32_t base = std::uint32_t(m.vertices.size());
  // The column at angle zero is made twice, with u = 0 and u = 1. With a shared column the last
  // quad would run its texture backwards from nearly 1 to 0.
  for (int i = 0; i <= seg; ++i) {
    const float t = float(i) / float(seg);
    const float a = glm::two_pi<float>() * t;
    const glm::vec3 n(std::cos(a), 0, std::sin(a));
    b.Vertex(n * 0.5f + glm::vec3(0, -0.5f, 0), n, {t, 0});
    b.Vertex(n * 0.5f + glm::vec3(0, 0.5f, 0), n, {t, 1});
  }
  for (int i = 0; i < seg; ++i) {
    // Vertices were added in pairs, bottom then top, so column i starts at base + 2i: k and k + 1
    // are one column, k + 2 and k + 3 the next.
    const std::uint32_t k = base + std::uint32_t(i) * 2;
    b.Quad(k, k + 2, k + 3, k + 1);
  }
  // The caps bring their own rim vertices, whose normals point straight up or down, so the edge
  // between side and cap stays sharp.
  AddDisc(m, seg, 0.5f, 0.5f, 1.0f);
  AddDisc(m, seg, 0.5f, -0.5f, -1.0f);
}

void AddCone(Mesh& m, int seg) {
  Builder b(m);
  // Side normals lean up by the slope: radius 0.5 over height 1.
  for (int i = 0; i < seg; ++i) {
    const float a0 = glm::two_pi<float>() * float(i) / float(seg);
    const float a1 = glm::two_pi<float>() * float(i + 1) / float(seg);
    const float am = 0.5f * (a0 + a1);
    // The side runs 0.5 outward while it drops 1, and (0.5, -1) times (1, 0.5) is 0.5 - 0.5 = 0,
    // so a normal with 0.5 of rise for 1 outward stands square to it.
    auto normal = [](float a) { return glm::normalize(glm::vec3(std::cos(a), 0.5f, std::sin(a))); };
    const std::uint32_t p0 = b.Vertex({std::cos(a0) * 0.5f, -0.5f, std::sin(a0) * 0.5f}, normal(a0),
                                      {float(i) / float(seg), 0});
    const std::uint32_t p1 = b.Vertex({std::cos(a1) * 0.5f, -0.5f, std::sin(a1) * 0.5f}, normal(a1),
                                      {float(i + 1) / float(seg), 0});
    // Every side has its own tip vertex, with the normal of the angle halfway across it, because
    // the tip as a single point has no one direction to face.
    const std::uint32_t tip = b.Vertex({0, 0.5f, 0}, normal(am), {(float(i) + 0.5f) / float(seg), 1});
    b.Triangle(p0, p1, tip);
  }
  AddDisc(m, seg, 0.5f, -0.5f, -1.0f);
}

// A sphere-like surface of rings: `ringY(t)` and `ringR(t)` for t from 0
// (bottom pole) to 1 (top pole); normals from `ringN`.
template <class Y, class R, class N>
void AddRings(Mesh& m, int seg, int rings, Y ringY, R ringR, N ringN) {
  // Lays a grid of rings + 1 rows by seg + 1 columns, then joins neighbouring rows. The callbacks
  // get t for the row, and ringN also gets the outward horizontal direction of the column. Both
  // end rows are expected to have radius zero; the triangle loop relies on it.
  Builder b(m);
  const std::uint32_t base = std::uint32_t(m.vertices.size());
  for (int j = 0; j <= rings; ++j) {
    const float t = float(j) / float(rings);
    for (int i = 0; i <= seg; ++i) {
      const float u = float(i) / float(seg);
      const float a = glm::two_pi<float>() * u;
      const glm::vec3 dir(std::cos(a), 0, std::sin(a));
      const glm::vec3 p = dir * ringR(t) + glm::vec3(0, ringY(t), 0);
      b.Vertex(p, ringN(t, dir), {u, t});
    }
  }
  // One row holds seg + 1 vertices because the seam column is repeated for its texture coordinate,
  // so k + row is the vertex straight above k.
  const std::uint32_t row = std::uint32_t(seg) + 1;
  for (int j = 0; j < rings; ++j) {
    for (int i = 0; i < seg; ++i) {
      const std::uint32_t k = base + std::uint32_t(j) * row + std::uint32_t(i);
      // At the bottom row k and k + 1 are the same pole point, and at the top row k + row and k +
      // row + 1 are. The triangle using both would have no area, so each pole band gets one
      // triangle per column where the others get two.
      if (j > 0) b.Triangle(k, k + 1, k + row + 1);
      if (j < rings - 1) b.Triangle(k, k + row + 1, k + row);
    }
  }
}

void AddSphere(Mesh& m, int seg) {
  // Half as many rings as segments keeps the patches roughly square, as the rings span 180 degrees
  // and the segments 360. At least two are needed to have a row between the poles.
  const int rings = std::max(2, seg / 2);
  // Latitude from -90 degrees at t = 0 to +90 at t = 1. Its sine gives the height and its cosine
  // the ring's radius, both scaled by 0.5.
  auto phi = [](float t) { return glm::pi<float>() * (t - 0.5f); };
  AddRings(
      m, seg, rings, [&](float t) { return 0.5f * std::sin(phi(t)); },
      [&](float t) { return 0.5f * std::cos(phi(t)); },
      [&](float t, glm::vec3 dir) {
        return glm::normalize(dir * std::cos(phi(t)) + glm::vec3(0, std::sin(phi(t)), 0));
      });
}

// Capsule: 0.5 across, 1 high (two half-spheres of radius 0.25 joined by a
// tube 0.5 long). Rings run over the bottom cap, the tube, the top cap.
void AddCapsule(Mesh& m, int seg) {
  const int capRings = std::max(2, seg / 4);
  // Each cap takes capRings steps and the tube one. With seg = 16 that is 4 + 1 + 4 = 9 steps:
  // rows 0 to 4 are the bottom cap, 5 to 9 the top cap, and the tube spans rows 4 to 5.
  const int rings = capRings * 2 + 1;
  const float r = 0.25f;
  // Ring j of `rings`: the polar angle on the caps, a straight step on the tube.
  auto angle = [=](float t) {
    const float j = t * float(rings);
    // The bottom cap climbs from -90 degrees to 0 and the top cap from 0 to 90. Both tube ends
    // therefore sit at angle 0, with full radius and level normals, so caps and tube shade
    // smoothly into each other.
    if (j <= float(capRings)) return glm::half_pi<float>() * (j / float(capRings) - 1.0f);
    if (j >= float(capRings + 1)) return glm::half_pi<float>() * ((j - float(capRings + 1)) / float(capRings));
    return 0.0f;
  };
  // The centre of the half-sphere a row belongs to. The jump from -0.25 to 0.25 between the caps
  // is what makes the tube.
  auto centreY = [=](float t) { return t * float(rings) <= float(capRings) ? -0.25f : 0.25f; };
  AddRings(
      m, seg, rings, [&](float t) { return centreY(t) + r * std::sin(angle(t)); },
      [&](float t) { return r * std::cos(angle(t)); },
      [&](float t, glm::vec3 dir) {
        return glm::normalize(dir * std::cos(angle(t)) + glm::vec3(0, std::sin(angle(t)), 0));
      });
}

// A unit square around the origin, visible from the side n points to. The order of u and v doesn't
// matter for facing: for both the plane and the quad u x v points against n, and the builder swaps
// the corners.
void AddFlatSquare(Mesh& m, glm::vec3 n, glm::vec3 u, glm::vec3 v) {
  Builder b(m);
  const std::uint32_t i0 = b.Vertex(-u * 0.5f - v * 0.5f, n, {0, 0});
  const std::uint32_t i1 = b.Vertex(u * 0.5f - v * 0.5f, n, {1, 0});
  const std::uint32_t i2 = b.Vertex(u * 0.5f + v * 0.5f, n, {1, 1});
  const std::uint32_t i3 = b.Vertex(-u * 0.5f + v * 0.5f, n, {0, 1});
  b.Quad(i0, i1, i2, i3);
}

}  // namespace

// ---------------------------------------------------------------- primitives

bool ParsePrimitiveType(std::string_view name, PrimitiveType* out) {
  // Names match exactly, case included. "Cube" is a second name for the box, so it comes back from
  // PrimitiveTypeName as "Box". An unknown name leaves the output as it was.
  struct Entry {
    std::string_view name;
    PrimitiveType type;
  };
  static constexpr Entry kNames[] = {
      {"Box", PrimitiveType::Box},       {"Cube", PrimitiveType::Box},
      {"Sphere", PrimitiveType::Sphere}, {"Cylinder", PrimitiveType::Cylinder},
      {"Cone", PrimitiveType::Cone},     {"Plane", PrimitiveType::Plane},
      {"Capsule", PrimitiveType::Capsule}, {"Quad", PrimitiveType::Quad},
  };
  for (const Entry& e : kNames) {
    if (e.name == name) {
      *out = e.type;
      return true;
    }
  }
  return false;
}

const char* PrimitiveTypeName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return "Box";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Cone: return "Cone";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Quad: return "Quad";
  }
  // Reached only for a value outside the enum, such as one cast from a number.
  return "Box";
}

Mesh GeneratePrimitive(PrimitiveType type, int detail) {
  // Three segments are the fewest that enclose any area. Box, plane and quad ignore the detail.
  const int seg = std::max(3, detail);
  Mesh m;
  m.name = PrimitiveTypeName(type);
  switch (type) {
    case PrimitiveType::Box: AddBox(m); break;
    case PrimitiveType::Sphere: AddSphere(m, seg); break;
    case PrimitiveType::Cylinder: AddCylinder(m, seg); break;
    case PrimitiveType::Cone: AddCone(m, seg); break;
    case PrimitiveType::Capsule: AddCapsule(m, seg); break;
    case PrimitiveType::Plane: AddFlatSquare(m, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}); break;
    case PrimitiveType::Quad: AddFlatSquare(m, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}); break;
  }
  // The shape functions write the arrays directly, so the bounds are only right from here on.
  m.MarkChanged();
  return m;
}

std::shared_ptr<const Mesh> PrimitiveMesh(PrimitiveType type) {
  // Generated once and never changed afterwards: shared by every renderer.
  static const std::array<std::shared_ptr<const Mesh>, 7> kMeshes = [] {
    // The enum value is the slot in the array, here and in the lookup below. A new primitive type
    // must keep the values running from 0 without gaps, and both array sizes and the loop bound
    // must grow with it.
    std::array<std::shared_ptr<const Mesh>, 7> a;
    for (int i = 0; i < 7; ++i)
      a[std::size_t(i)] = std::make_shared<const Mesh>(GeneratePrimitive(PrimitiveType(i)));
    return a;
  }();
  return kMeshes[std::size_t(type)];
}

// ---------------------------------------------------------------- combining

Mesh CombineMeshes(const std::vector<CombinePiece>& pieces) {
  Mesh out;
  out.name = "Combined";
  for (const CombinePiece& piece : pieces) {
    if (!piece.mesh) continue;
    // Normals go through the inverse transpose so they stay square to a stretched surface. Under a
    // scale of (2, 1, 1) a normal along (1, 1, 0) becomes (0.5, 1, 0), leaning away from the
    // stretch. The length changes too, hence the normalising below; a normal that comes out zero
    // keeps its old value.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(piece.transform)));
    // A mirroring matrix turns triangles inside out: swap their winding back.
    const bool mirrored = glm::determinant(glm::mat3(piece.transform)) < 0.0f;
    // Each piece numbers its vertices from 0, so its indices are shifted by the count already
    // merged.
    const std::uint32_t base = std::uint32_t(out.vertices.size());
    for (const MeshVertex& v : piece.mesh->vertices) {
      MeshVertex w = v;
      w.position = glm::vec3(piece.transform * glm::vec4(v.position, 1.0f));
      const glm::vec3 n = normalMat * v.normal;
      w.normal = glm::length(n) > 0.0f ? glm::normalize(n) : v.normal;
      out.vertices.push_back(w);
    }
    const auto& idx = piece.mesh->indices;
    // Whole triangles only: one or two leftover indices at the end are dropped.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
      out.indices.push_back(base + idx[i]);
      out.indices.push_back(base + (mirrored ? idx[i + 2] : idx[i + 1]));
      out.indices.push_back(base + (mirrored ? idx[i + 1] : idx[i + 2]));
    }
  }
  out.MarkChanged();
  return out;
}

// ---------------------------------------------------------------- OBJ files

namespace {

// Reads up to `want` numbers separated by blanks and succeeds with at least `least` of them. Text
// that isn't a number fails even when enough were read before it, while anything after the last
// wanted number is ignored. Values read before a failure stay in `out`.
bool ParseFloats(std::string_view s, float* out, int want, int least) {
  int got = 0;
  std::size_t i = 0;
  while (got < want) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), out[got]);
    if (r.ec != std::errc()) return false;
    i = std::size_t(r.ptr - s.data());
    ++got;
  }
  return got >= least;
}

// Resolves a 1-based (or negative, counted from the end) OBJ index.
bool ResolveIndex(long raw, std::size_t count, std::size_t* out) {
  // With 8 entries, 3 gives 2 and -1 gives 7. Zero fits neither case and fails, as does anything
  // past the entries. The count covers only entries read so far, so a face can refer only to lines
  // above it.
  if (raw > 0 && std::size_t(raw) <= count) {
    *out = std::size_t(raw - 1);
    return true;
  }
  if (raw < 0 && std::size_t(-raw) <= count) {
    *out = count - std::size_t(-raw);
    return true;
  }
  return false;
}

}  // namespace

bool ParseObjMesh(std::string_view text, Mesh* out, std::string* error) {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  Mesh m;
  int lineNo = 0;
  // Always returns false, so a caller can report and leave in one statement. The output mesh is
  // assigned only at the very end, so a failed parse leaves it unchanged.
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  std::size_t pos = 0;
  // The last line needs no line break: its end becomes the text's size and pos moves one past it,
  // which ends the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t sp = line.find_first_of(" \t");
    const std::string_view key = line.substr(0, sp);
    const std::string_view rest = sp == std::string_view::npos ? std::string_view() : line.substr(sp + 1);
    float f[3] = {0, 0, 0};
    if (key == "v") {
      if (!ParseFloats(rest, f, 3, 3)) return fail("a vertex needs three numbers");
      positions.emplace_back(f[0], f[1], f[2]);
    } else if (key == "vn") {
      if (!ParseFloats(rest, f, 3, 3)) return fail("a normal needs three numbers");
      normals.emplace_back(f[0], f[1], f[2]);
    } else if (key == "vt") {
      // A third coordinate is accepted but not kept.
      if (!ParseFloats(rest, f, 3, 2)) return fail("a texture coordinate needs two numbers");
      uvs.emplace_back(f[0], f[1]);
    } else if (key == "f") {
      struct Corner {
        std::size_t p, t, n;
        bool hasT, hasN;
      };
      std::vector<Corner> corners;
      std::size_t i = 0;
      while (i < rest.size()) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
        if (i >= rest.size()) break;
        std::size_t j = rest.find_first_of(" \t", i);
        if (j == std::string_view::npos) j = rest.size();
        const std::string_view tok = rest.substr(i, j - i);
        i = j;
        long parts[3] = {0, 0, 0};
        int slot = 0;
        std::size_t k = 0;
        // Splits "p/t/n", where the later parts may be missing or empty. For "5//2" the slots
        // become 5, 0 and 2: the empty middle part has slash equal to k, so it isn't parsed and
        // stays 0.
        while (k <= tok.size() && slot < 3) {
          std::size_t slash = tok.find('/', k);
          if (slash == std::string_view::npos) slash = tok.size();
          if (slash > k) {
            const auto r = std::from_chars(tok.data() + k, tok.data() + slash, parts[slot]);
            // The number must fill its whole part, so "3x" is refused where the number reader
            // alone would accept the 3.
            if (r.ec != std::errc() || r.ptr != tok.data() + slash) return fail("bad face index '" + std::string(tok) + "'");
          }
          ++slot;
          k = slash + 1;
        }
        Corner c{};
        if (!ResolveIndex(parts[0], positions.size(), &c.p)) return fail("face index out of range");
        // Zero means the part was left out, which is allowed. The flag then stays false and the
        // vertex gets a default below, while a nonzero index that doesn't resolve is an error.
        c.hasT = parts[1] != 0 && ResolveIndex(parts[1], uvs.size(), &c.t);
        if (parts[1] != 0 && !c.hasT) return fail("texture index out of range");
        c.hasN = parts[2] != 0 && ResolveIndex(parts[2], normals.size(), &c.n);
        if (parts[2] != 0 && !c.hasN) return fail("normal index out of range");
        corners.push_back(c);
      }
      if (corners.size() < 3) return fail("a face needs at least three corners");
      const glm::vec3 flat = glm::cross(positions[corners[1].p] - positions[corners[0].p],
                                        positions[corners[2].p] - positions[corners[0].p]);
      // Corners without a normal take the one of the plane through the first three corners, which
      // gives flat shading. If those lie on one line there is no such plane, and straight up is
      // used.
      const glm::vec3 flatN = glm::length(flat) > 0.0f ? glm::normalize(flat) : glm::vec3(0, 1, 0);
      const std::uint32_t base = std::uint32_t(m.vertices.size());
      // Vertices are copied for every face, not shared, since the same position may come with
      // another normal or texture coordinate in the next face.
      for (const Corner& c : corners) {
        MeshVertex v;
        v.position = positions[c.p];
        v.normal = c.hasN ? normals[c.n] : flatN;
        v.uv = c.hasT ? uvs[c.t] : glm::vec2(0.0f);
        m.vertices.push_back(v);
      }
      // A fan around the first corner: four corners give (0, 1, 2) and (0, 2, 3). This fits convex
      // faces, and the winding stays as the file lists it.
      for (std::uint32_t k = 1; k + 1 < corners.size(); ++k) m.indices.insert(m.indices.end(), {base, base + k, base + k + 1});
    }
    // Other statements (o, g, s, usemtl, mtllib, comments) carry nothing we draw.
  }
  if (m.indices.empty()) {
    if (error) *error = "the model has no faces";
    return false;
  }
  m.MarkChanged();
  *out = std::move(m);
  return true;
}

bool LoadObjMesh(const std::string& path, Mesh* out, std::string* error) {
  // Binary mode passes the bytes through unchanged; the parser itself strips the '\r' of Windows
  // line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot open the file";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string inner;
  if (!ParseObjMesh(ss.str(), out, &inner)) {
    if (error) *error = path + ": " + inner;
    return false;
  }
  const std::size_t slash = path.find_last_of('/');
  // The name is the file name with its extension: "models/tree.obj" gives "tree.obj". It is set
  // after parsing because the parser replaces the whole mesh, name included.
  out->name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  return true;
}

}  // namespace vk
