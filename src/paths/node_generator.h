// Builds the grids of walkable platforms: one node per cell, on the ground
// found by a ray cast straight down, unwalkable where scenery stands, and
// linked to the free cells around it.
#pragma once

#include "paths/node_td.h"
#include "paths/world_queries.h"
#include "core/startup_hook.h"
#include "platform/component.h"
#include "platform/handle.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

namespace td {

class PlatformTD;

class NodeGenerator : public vk::Component, public StartupHook {
  VK_COMPONENT(NodeGenerator)

  bool connectDiagonalNeighbour = false;  // designer-set: diagonal cells become neighbours
  static inline vk::Handle<NodeGenerator> instance;

  NodeGenerator() = default;
  NodeGenerator(const NodeGenerator& o) : Component(o), connectDiagonalNeighbour(o.connectDiagonalNeighbour) {}

  void Awake() override;
  // Game control brings the scene's one up early in its set-up.
  [[nodiscard]] StartupStep GetStartupStep() const override { return StartupStep::NodeGenerator; }
  void RunStartupStep() override { vk::RunAwakeNow(this); }
  void OnDestroy() override;

  // Creates a "NodeGenerator" object carrying one when there is none.
  static void Init();
  // The grid of a platform (whose cells are its grid size wide), raised
  // by `heightOffset` above the ground found under each cell.
  static std::shared_ptr<NodeGraph> GenerateNode(PlatformTD& platform, float heightOffset);
  static float GetHorizontalDistance(glm::vec3 p1, glm::vec3 p2);
  static bool ConnectDiagonalNeighbour();

  // Where the generator asks about colliders.
  void SetWorldQueries(const WorldQueries* queries) { probe_ = queries; }

 private:
  std::shared_ptr<NodeGraph> Generate(PlatformTD& platform, float heightOffset);
  const WorldQueries* probe_ = &SceneWorldQueries();
};

}  // namespace td
