// UnitTower: the player's building.
//
// A tower has a kind that decides what it does (turret, area pulse,
// support, resource payout, mine, or a plain block in the maze), levels
// bought one after another from its stats, upgrades into other kinds after
// its last level, a timed construction and teardown with a progress value,
// and a running worth (the listed price of every level it went through)
// from which a sale is refunded.
//
// The build manager spawns a copy of a tower template and calls InitTower;
// towers do not come from the object pool, but a dead tower's object goes
// back to it like every unit. The build manager, the platforms and the
// ground markers see a tower through its BuildableTower face.
#pragma once

#include <string>
#include <vector>

#include "paths/buildable_tower.h"
#include "units/unit.h"

namespace vk {
class GameObject;
}

namespace td {

class PlatformTD;
struct NodeTD;

enum class TowerType_ { Turret = 0, AOE = 1, Support = 2, Resource = 3, Mine = 4, Block = 5 };
enum class TargetMode_ { Hybrid = 0, Air = 1, Ground = 2 };

// Pure rules of a tower's price and worth, shared by towers and the panels.
namespace tower_price {
// Pads with 0 or cuts from the end to exactly n entries.
void FitToCount(std::vector<int>& list, int n);
// Each entry times m, rounded to the nearest integer, halves to even.
[[nodiscard]] std::vector<int> Scaled(const std::vector<int>& cost, float m);
// Each entry times the refund ratio, cut toward zero.
[[nodiscard]] std::vector<int> Refund(const std::vector<int>& value, float ratio);
}  // namespace tower_price

class UnitTower : public Unit, public BuildableTower {
  VK_COMPONENT(UnitTower)

 public:
  enum class Construction_ { None = 0, Constructing = 1, Deconstructing = 2 };

  TowerType_ type = TowerType_::Turret;
  TargetMode_ targetMode = TargetMode_::Hybrid;   // which creeps a turret or area tower attacks
  bool disableInBuildManager = false;             // the build manager does not offer it
  bool canBeSold = true;
  bool disableFPS = false;                        // no first-person mode
  int FPSWeaponID = -1;                           // first-person weapon bound to it; -1 none
  // Kinds and effects are templates, shared content that outlives the scene.
  std::vector<UnitTower*> nextLevelTowerList;     // kinds it can turn into after its last level
  UnitTower* prevLevelTower = nullptr;            // kind it upgrades from (content only)
  std::vector<int> value;                         // listed price of every level gone through, per resource

  bool hideWhenBuilding = false;                  // hide its renderers while it constructs
  vk::GameObject* buildingEffect = nullptr;       // spawned when construction or teardown starts
  bool destroyBuildingEffect = true;
  float destroyBuildingDuration = 1.5f;           // seconds before that effect returns to the pool
  vk::GameObject* builtEffect = nullptr;          // spawned when construction ends
  bool destroyBuiltEffect = true;
  float destroyBuiltDuration = 1.5f;              // seconds before that effect returns to the pool

  Construction_ construction = Construction_::None;
  vk::Handle<PlatformTD> occupiedPlatform;       // reads as none once the platform is gone
  // The cell it stands on, a node of occupiedPlatform's grid. Never read
  // here: only the platform takes it, and it first checks that the node is
  // a cell of its current grid (a grid made again leaves this one stale).
  NodeTD* occupiedNode = nullptr;
  float buildProgress = 0;                        // 0..1 while constructing, 1..0 while deconstructing
  bool isSampleTower = false;                     // the build manager's not-yet-built copy
  // For a sample: the template that is built. Templates live as long as the
  // loaded content, longer than any sample made from them.
  UnitTower* srcTower = nullptr;
  static inline bool inDragNDropRoutine = false;  // one placement at a time, for all towers
  int level = 1;                                  // level shown to the player

  // ---- engine hooks
  void Awake() override;
  void FixedUpdate() override;

  // ---- set-up
  void InitTower(int ID) override;
  void SetupTargetLayerMask();
  void SetPlatform(PlatformTD* platform, NodeTD* node) override;


  // ---- construction, upgrade, sale
  void Build(bool isUpgrade);
  void Build() override { Build(false); }
  void UnBuild();
  // Tears the tower down for its refund; refused while it is already being
  // torn down or destroyed, so a tower is never paid for twice.
  void Sell();
  [[nodiscard]] float GetBuildProgress() const { return construction != Construction_::None ? buildProgress : 0; }
  [[nodiscard]] bool IsInConstruction() const override { return construction != Construction_::None; }

  // 1 a further level or one next kind, 2 two next kinds, 0 nothing to buy.
  [[nodiscard]] int ReadyToBeUpgrade() const;
  // "" on success, else the text shown to the player.
  std::string Upgrade(int ID = 0);
  std::string UpgradeToNextStat();
  std::string UpgradeToNextTower(int ID = 0);

  // The price of the next step: for a sample, building one; for a tower in
  // play, its next level or entry ID of nextLevelTowerList.
  [[nodiscard]] std::vector<int> GetCost(int ID) const;
  // The same for ID 0; a kind's template (outside the scene) answers the
  // price of building one, as its sample does.
  [[nodiscard]] std::vector<int> GetCost() const override;
  [[nodiscard]] float GetBuildCostMultiplier() const;
  [[nodiscard]] float GetUpgradeCostMultiplier() const;
  [[nodiscard]] std::vector<int> GetValue() const;
  void AddValue(const std::vector<int>& list);

  [[nodiscard]] bool DealDamage() const {
    return type == TowerType_::Turret || type == TowerType_::AOE || type == TowerType_::Mine;
  }
  [[nodiscard]] int GetLevel() const { return level; }
  void SetLevel(int lvl) { level = lvl; }
  [[nodiscard]] bool IsSampleTower() const { return isSampleTower; }
  void SetAsSampleTower(UnitTower* src);
  void SetAsSampleTower(BuildableTower* kind) override;
  // The sample follows the pointer (the mouse for a negative pointerID, else
  // that finger) tile by tile and builds its template where it stands when
  // the primary button goes down or the finger lifts. The interface plugs
  // the routine in (ui/tower_placement.cpp); without it nothing is placed.
  using PlacementRoutine = vk::Routine (*)(UnitTower& sample, int pointerID);
  static inline PlacementRoutine placementRoutine = nullptr;
  void StartDragNDrop(int pointerID) override {
    if (placementRoutine) StartRoutine(placementRoutine(*this, pointerID));
  }
  // Ends a running placement at its next frame.
  void ExitDragNDrop() override { inDragNDropRoutine = false; }
  [[nodiscard]] bool InDragNDrop() const override { return inDragNDropRoutine; }

  // ---- the build manager's face
  [[nodiscard]] int GetPrefabID() const override { return prefabID; }
  [[nodiscard]] bool IsMine() const override { return type == TowerType_::Mine; }
  [[nodiscard]] bool IsResourceTower() const override { return type == TowerType_::Resource; }
  [[nodiscard]] bool ShowsNoRange() const override {
    return type == TowerType_::Resource || type == TowerType_::Block;
  }
  [[nodiscard]] bool DisableInBuildManager() const override { return disableInBuildManager; }
  [[nodiscard]] vk::GameObject* TowerObject() const override { return gameObject(); }
  [[nodiscard]] float GetRange() const override { return Unit::GetRange(); }
  [[nodiscard]] bool DirectionalTargeting() const override { return directionalTargeting; }
  [[nodiscard]] float DirScanAngle() const override { return dirScanAngle; }

  // ---- death
  void Destroyed(float delay = 0) override;
  // Takes the tower off its node and out of play; a second call does nothing.
  void RemoveFromGame();

  void IterateTargetPriority(int step) override;
  void ChangeScanAngle(int angle) override;

 private:
  void FitLevelLists();
  void SetRenderersVisible(bool on);
  void SpawnTimedEffect(vk::GameObject* effect, bool autoReturn, float duration);
  vk::Routine Building(bool isUpgrade, float duration, bool reverse);

  bool removed_ = false;  // RemoveFromGame ran for this use of the tower
  vk::RoutineId building_;  // the construction or teardown under way; a new one replaces it
};

}  // namespace td
