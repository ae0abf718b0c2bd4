// Builds the grids of walkable platforms: one node per cell, on the ground
// found by a ray cast straight down, unwalkable where scenery stands, and
// linked to the free cells around it.
#pragma once

#include "paths/node_td.h"
#include "platform/component.h"
#include "platform/handle.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

namespace td {

class PlatformTD;

// The world's colliders as the generator asks about them. Masks are sets
// of physics layers (bit n = layer n).
class GroundProbe {
 public:
  virtual ~GroundProbe() = default;
  // Casts straight down from `from`, unlimited; the height of the nearest hit.
  virtual bool RaycastDown(glm::vec3 from, std::uint32_t mask, float& hitHeight) const = 0;
  // Whether anything touches the ball.
  [[nodiscard]] virtual bool OverlapSphere(glm::vec3 center, float radius, std::uint32_t mask) const = 0;
  // Whether anything lies on the segment.
  [[nodiscard]] virtual bool Linecast(glm::vec3 from, glm::vec3 to, std::uint32_t mask) const = 0;
};

class NodeGenerator : public vk::Component {
  VK_COMPONENT(NodeGenerator)

  bool connectDiagonalNeighbour = false;  // designer-set: diagonal cells become neighbours
  static inline vk::Handle<NodeGenerator> instance;

  NodeGenerator() = default;
  NodeGenerator(const NodeGenerator& o) : Component(o), connectDiagonalNeighbour(o.connectDiagonalNeighbour) {}

  void Awake() override;
  void OnDestroy() override;

  // Creates a "NodeGenerator" object carrying one when there is none.
  static void Init();
  // The grid of a platform (whose cells are its grid size wide), raised
  // by `heightOffset` above the ground found under each cell.
  static std::shared_ptr<NodeGraph> GenerateNode(PlatformTD& platform, float heightOffset);
  static float GetHorizontalDistance(glm::vec3 p1, glm::vec3 p2);
  static bool ConnectDiagonalNeighbour();

  // Where the generator asks about colliders (the scene's physics when
  // none is set).
  void SetGroundProbe(const GroundProbe* probe) { probe_ = probe; }

 private:
  std::shared_ptr<NodeGraph> Generate(PlatformTD& platform, float heightOffset);
  const GroundProbe* probe_ = nullptr;
};

}  // namespace td
