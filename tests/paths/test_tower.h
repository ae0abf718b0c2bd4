// A tower as the building side sees it: a component with the few fields the
// build manager, the platforms and the indicators read, recording what they
// did to it.
#pragma once

#include "paths/buildable_tower.h"
#include "platform/component.h"
#include "platform/game_object.h"

#include <vector>

namespace td {

// Stands in for a real tower so a test can drive the building code by itself. The getters hand
// back plain public fields that a test sets beforehand, and the commands only store their
// arguments or flip a flag. Nothing is enforced between calls: Build does not ask whether
// SetPlatform or InitTower came first. Each field holds just the latest call, so repeats and their
// order cannot be read from it.
class TestTower : public vk::Component, public BuildableTower {
  VK_COMPONENT(TestTower)

  int prefabID = 0;
  bool mine = false;
  bool resource = false;
  bool noRange = false;
  bool disabled = false;
  std::vector<int> cost{10, 0};
  float range = 3.0f;
  bool directional = false;
  float scanAngle = 0.0f;

  // What was done to it.
  PlatformTD* platform = nullptr;
  NodeTD* node = nullptr;
  int instanceID = 0;
  bool built = false;
  BuildableTower* sampleOf = nullptr;
  int dragPointer = -2;
  bool dragging = false;

  TestTower() = default;
  explicit TestTower(int id, bool isMine = false) : prefabID(id), mine(isMine) {}

  int GetPrefabID() const override { return prefabID; }
  bool IsMine() const override { return mine; }
  bool IsResourceTower() const override { return resource; }
  bool ShowsNoRange() const override { return noRange; }
  bool DisableInBuildManager() const override { return disabled; }
  std::vector<int> GetCost() const override { return cost; }
  vk::GameObject* TowerObject() const override { return gameObject(); }
  // Keeps both pointers without owning them; a later call replaces the pair.
  void SetPlatform(PlatformTD* p, NodeTD* n) override {
    platform = p;
    node = n;
  }
  void InitTower(int id) override { instanceID = id; }
  void Build() override { built = true; }
  void SetAsSampleTower(BuildableTower* kind) override { sampleOf = kind; }
  void StartDragNDrop(int pointerID) override {
    dragPointer = pointerID;
    dragging = true;
  }
  bool InDragNDrop() const override { return dragging; }
  // Clears only the flag: dragPointer keeps the pointer of the last drag and can still be checked
  // afterwards.
  void ExitDragNDrop() override { dragging = false; }
  float GetRange() const override { return range; }
  bool DirectionalTargeting() const override { return directional; }
  float DirScanAngle() const override { return scanAngle; }
};

}  // namespace td
