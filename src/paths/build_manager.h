// The build manager: where and what the player may build.
//
// It owns the grid size every platform shares, the list of platforms, the
// tower kinds buildable in this level and one switched-off preview copy
// (sample) of each. It turns a screen position into a build point: the tile
// under the pointer snapped to its platform's grid, with a status saying
// whether building there is allowed and, when not, why. It builds there
// after checking and spending the cost, or hands over to a sample that
// follows the pointer when the level builds by drag and drop.
#pragma once

#include "core/startup_hook.h"
#include "paths/build_services.h"
#include "paths/buildable_tower.h"
#include "paths/world_queries.h"
#include "platform/component.h"
#include "platform/handle.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace td {

class PlatformTD;

enum class BuildMode_ { PointNBuild = 0, DragNDrop = 1 };

// Status of a build point.
enum class TileStatus_ {
  NoPlatform = 0,       // no build platform under the pointer, or the tile is taken
  Available = 1,        // a tower (of the asked kind, or of some kind) may go here
  Unavailable = 2,      // the asked kind may not be built on this platform
  Blocked = 3,          // building here would cut a creep route
  NotInBuildPhase = 4,  // building is off while creeps are on the field
};

// One evaluated build point, handed to the interface.
struct BuildInfo {
  TileStatus_ status = TileStatus_::Available;
  glm::vec3 position{0.0f};                // centre of the snapped tile
  // A platform of the scene: platforms are placed with the level and never
  // destroyed while it runs, and the point is evaluated again each frame.
  PlatformTD* platform = nullptr;          // platform of the tile
  std::vector<int> availableTowerIDList;   // indices into towerList buildable here
};

class BuildManager : public vk::Component, public StartupHook {
  VK_COMPONENT(BuildManager)

  BuildMode_ buildMode = BuildMode_::PointNBuild;  // designer-set
  float gridSize = 1.5f;                 // designer-set: width of one cell, world units (at least 0.25)
  bool disableBuildWhenInPlay = false;   // designer-set: no building while creeps are on the field
  bool autoAdjustTextureToGrid = true;   // designer-set: fit platform textures to the cells
  // Every platform of the scene, found by Init; platforms stand for the
  // whole level, as long as this manager of the same scene.
  std::vector<PlatformTD*> buildPlatforms;
  std::vector<int> unavailableTowerIDList;  // designer-set: kinds not buildable in this level
  std::vector<int> availableTowerIDList;    // prefabIDs taken from the database, and unlocked in play
  // The buildable kinds, in button order: tower templates, which live as
  // long as the loaded content, past any scene.
  std::vector<BuildableTower*> towerList;
  int towerCount = 0;                       // towers built or pre-placed so far
  static inline vk::Handle<BuildManager> instance;
  std::uint32_t maskPlatform = 0;   // set at start: platforms
  std::uint32_t maskAll = 0;        // set at start: platforms and terrain
  std::uint32_t maskIndicator = 0;  // set at start: terrain, platforms, towers, creeps, shots
  // One sample per entry of towerList: copies this manager made and parks
  // under itself; they go with it.
  std::vector<BuildableTower*> sampleTowerList;
  int currentSampleID = -1;  // sample shown in point-and-build mode, -1 for none

  BuildManager() = default;
  BuildManager(const BuildManager& o);

  // ---- set-up
  void Init();
  [[nodiscard]] StartupStep GetStartupStep() const override { return StartupStep::BuildManager; }
  void RunStartupStep() override { Init(); }
  // Registers the towers placed in the scene before start.
  void OnGameStart() override;
  void Start() override;
  void OnDestroy() override;
  // Where the build manager reaches the rest of the game and the world's
  // colliders (set by whoever assembles the level; tests set their own).
  void SetServices(BuildServices* services) { services_ = services; }
  void SetWorldQueries(const WorldQueries* queries) { queries_ = queries; }

  // ---- reading
  [[nodiscard]] static BuildManager* GetInstance() { return instance.get(); }
  [[nodiscard]] static float GetGridSize();
  [[nodiscard]] static bool UseDragNDrop();
  [[nodiscard]] static bool InDragNDrop();
  static void ExitDragNDrop();
  [[nodiscard]] static int GetTowerCount();
  [[nodiscard]] static std::vector<BuildableTower*> GetTowerList();
  [[nodiscard]] static int GetTowerListCount();
  // The first kind of towerList with that prefabID; none if absent.
  [[nodiscard]] static BuildableTower* GetTowerPrefab(int ID);
  [[nodiscard]] static BuildableTower* GetSampleTower(int ID);
  [[nodiscard]] static BuildableTower* GetSampleTower(const BuildableTower& tower);

  // ---- build points
  // Snaps a point on a platform to the centre of its tile.
  [[nodiscard]] static glm::vec3 GetTilePos(const PlatformTD& platform, glm::vec3 hitPos);
  // Moves the cursor tile to the tile under a screen point.
  static void SetTileIndicator(glm::vec3 pointer);
  // Evaluates the build point under a screen point; towerID is a prefabID,
  // or -1 for "any kind".
  [[nodiscard]] static BuildInfo CheckBuildPoint(glm::vec3 pointer, int towerID = -1);
  // The same for the tile under a point of the world (scripted builds, the
  // autoplay bot): the platform straight below it instead of the one under
  // the pointer.
  [[nodiscard]] static BuildInfo CheckBuildPointAt(glm::vec3 point, int towerID = -1);

  // ---- building
  // A build button: ID indexes towerList. Starts a drag in drag-and-drop
  // mode, else builds at bInfo. "" on success, else the refusal shown.
  static std::string BuildTower(int ID, const BuildInfo* bInfo, int pointerID = -1);
  static std::string BuildTower_(BuildableTower& tower, const BuildInfo* bInfo);
  static std::string StartDragNDrop(int ID, int pointerID = -1);
  // A tower placed in the scene before start takes its tile.
  static void PreBuildTower(BuildableTower& tower);
  // A kind becomes buildable during play (a perk unlocked it).
  static void AddNewTower(BuildableTower& newTower);

  // ---- point-and-build preview
  static void ShowSampleTower(int ID, const BuildInfo* buildInfo);
  static void ClearSampleTower();

 private:
  BuildableTower* CreateSampleTower(BuildableTower& kind);
  [[nodiscard]] PlatformTD* PlatformUnder(glm::vec3 pointer, glm::vec3& hit) const;
  [[nodiscard]] PlatformTD* PlatformBelow(glm::vec3 point, glm::vec3& hit) const;
  [[nodiscard]] bool NotInBuildPhase() const;
  BuildInfo EvaluateBuildPoint(PlatformTD* p, glm::vec3 hit, int towerID);
  // The build point on the platform `find` picks for `at`.
  [[nodiscard]] static BuildInfo CheckBuildPointWith(PlatformTD* (BuildManager::*find)(glm::vec3, glm::vec3&) const,
                                                     glm::vec3 at, int towerID);
  [[nodiscard]] bool IsBuildPlatform(const PlatformTD* p) const;
  [[nodiscard]] int CostShortfall(const std::vector<int>& cost) const;

  BuildServices* services_ = &GameBuildServices();
  const WorldQueries* queries_ = &SceneWorldQueries();
};

}  // namespace td
