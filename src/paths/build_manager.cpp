/*
 * Decides where towers may stand and puts them there. Init gathers the buildable kinds and the
 * platforms, then Start makes one switched-off sample per kind for previews and drags. A pointer
 * or world point is turned into a platform hit, snapped to a tile and judged into a BuildInfo,
 * which BuildTower then uses to spend the cost and place a copy. The static functions work through
 * the shared instance, so they need Init to have run; towerList and sampleTowerList are kept in
 * the same order, since one index is used for both.
 */
#include "paths/build_manager.h"

#include "core/game_control.h"
#include "core/velkin.h"
#include "paths/indicator_control.h"
#include "paths/platform_td.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/scene.h"

#include <algorithm>
#include <limits>
#include "platform/registry.h"

namespace td {

namespace {

// Where a tower being dragged into place starts, off every map, until the
// drag's first step puts it on the tile under the pointer.
const glm::vec3 kDragStartParked(9999.0f);

}  // namespace

namespace {

constexpr float kUnlimited = std::numeric_limits<float>::infinity();
// A ray for the platform under a world point starts this far above it.
constexpr float kProbeHeight = 5000.0f;

bool Contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

// Copies the designer's settings only. The lists, masks, samples and tower count belong to one
// running manager and are rebuilt by Init and Start.
BuildManager::BuildManager(const BuildManager& o)
    : Component(o),
      buildMode(o.buildMode),
      gridSize(o.gridSize),
      disableBuildWhenInPlay(o.disableBuildWhenInPlay),
      autoAdjustTextureToGrid(o.autoAdjustTextureToGrid),
      unavailableTowerIDList(o.unavailableTowerIDList) {}

// ---------------------------------------------------------------------------
// Set-up

// Takes the buildable kinds from the database (and the perk unlocks), then
// sets up every platform of the scene with them.
void BuildManager::Init() {
  instance = this;
  // GetTilePos divides by the cell size, so it must stay above zero.
  gridSize = std::max(0.25f, gridSize);

  towerList.clear();
  availableTowerIDList.clear();
  if (services_ != nullptr) {
    for (BuildableTower* t : services_->GetTowerDBList()) {
      if (t == nullptr || t->DisableInBuildManager() || Contains(unavailableTowerIDList, t->GetPrefabID())) continue;
      towerList.push_back(t);
      availableTowerIDList.push_back(t->GetPrefabID());
    }
    // Perk unlocks are added without the two filters above.
    for (BuildableTower* t : services_->GetUnlockedTowerList()) {
      if (t != nullptr) towerList.push_back(t);
    }
  }

  buildPlatforms.clear();
  // Game control sets the managers up while the scene is still waking.
  for (PlatformTD* p : vk::FindObjectsOfType<PlatformTD>(true))
    if (vk::SwitchedOnToRoot(p->gameObject())) buildPlatforms.push_back(p);
  // Comes last because the platforms take their kinds from the finished towerList.
  for (PlatformTD* p : buildPlatforms) p->Init(gridSize, autoAdjustTextureToGrid, towerList);
}

void BuildManager::Start() {
  maskPlatform = LayerBit(Velkin::GetLayerPlatform());
  // Obstacle tests look at the layers outside a mask. With maskAll, anything but platform and
  // terrain is in the way; maskIndicator also lets towers, creeps and shots pass.
  maskAll = maskPlatform | LayerBit(Velkin::GetLayerTerrain());
  maskIndicator = maskAll | LayerBit(Velkin::GetLayerTower()) | LayerBit(Velkin::GetLayerCreep()) |
                  LayerBit(Velkin::GetLayerCreepF()) | LayerBit(Velkin::GetLayerShootObject());
  sampleTowerList.clear();
  // Runs after Init has filled towerList. A sample that could not be made is still added as null,
  // so that sample i keeps standing for kind i.
  for (BuildableTower* kind : towerList) sampleTowerList.push_back(CreateSampleTower(*kind));
}

void BuildManager::OnGameStart() {
  for (BuildableTower* t : vk::FindObjectsOfType<BuildableTower>()) {
    const vk::GameObject* go = t->TowerObject();
    // Samples are switched off and templates are outside the scene.
    if (go != nullptr && go->activeInHierarchy()) PreBuildTower(*t);
  }
}

void BuildManager::OnDestroy() {
  // A newer manager may already have taken the place, and its entry must survive this one's end.
  if (instance.get() == this) instance.Reset();
}

// A switched-off copy that stands in for the kind in previews and drags.
BuildableTower* BuildManager::CreateSampleTower(BuildableTower& kind) {
  vk::GameObject* copy = vk::Instantiate(kind.TowerObject(), gameObject());
  if (copy == nullptr) return nullptr;
  // Without colliders the sample cannot show up as an obstacle in the tile tests while it hovers
  // over a tile.
  if (services_ != nullptr) services_->RemoveColliders(*copy);
  copy->SetActive(false);
  BuildableTower* sample = FindBuildableTower(copy);
  if (sample != nullptr) sample->SetAsSampleTower(&kind);
  return sample;
}

// ---------------------------------------------------------------------------
// Reading

float BuildManager::GetGridSize() { return instance ? instance->gridSize : 1.5f; }

bool BuildManager::UseDragNDrop() { return instance && instance->buildMode == BuildMode_::DragNDrop; }

bool BuildManager::InDragNDrop() {
  if (!UseDragNDrop()) return false;
  for (const BuildableTower* s : instance->sampleTowerList) {
    if (s != nullptr && s->InDragNDrop()) return true;
  }
  return false;
}

void BuildManager::ExitDragNDrop() {
  if (!instance) return;
  for (BuildableTower* s : instance->sampleTowerList) {
    if (s != nullptr && s->InDragNDrop()) s->ExitDragNDrop();
  }
}

int BuildManager::GetTowerCount() { return instance ? instance->towerCount : 0; }

std::vector<BuildableTower*> BuildManager::GetTowerList() {
  return instance ? instance->towerList : std::vector<BuildableTower*>();
}

int BuildManager::GetTowerListCount() { return instance ? static_cast<int>(instance->towerList.size()) : 0; }

BuildableTower* BuildManager::GetTowerPrefab(int ID) {
  if (!instance) return nullptr;
  for (BuildableTower* t : instance->towerList) {
    if (t->GetPrefabID() == ID) return t;
  }
  return nullptr;
}

// Here ID is a position in the list, not a prefab ID as in GetTowerPrefab. Any position out of
// range gives null, including the -1 that means no sample is shown.
BuildableTower* BuildManager::GetSampleTower(int ID) {
  if (!instance || ID < 0 || ID >= static_cast<int>(instance->sampleTowerList.size())) return nullptr;
  return instance->sampleTowerList[static_cast<std::size_t>(ID)];
}

// Matches by prefab ID, so a placed tower or a template finds its sample too.
BuildableTower* BuildManager::GetSampleTower(const BuildableTower& tower) {
  if (!instance) return nullptr;
  for (BuildableTower* s : instance->sampleTowerList) {
    if (s != nullptr && s->GetPrefabID() == tower.GetPrefabID()) return s;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Build points

// The tile centre: the point in the platform's frame, snapped to the cell
// grid (a half going to the even neighbour), with a half-cell offset along
// an axis of even cell count so centres fall on cells either way.
glm::vec3 BuildManager::GetTilePos(const PlatformTD& platform, glm::vec3 hitPos) {
  const float g = GetGridSize();
  const vk::Transform& t = platform.transform();
  const glm::quat rot = t.rotation();
  // Only position and rotation are undone, not scale, so the result is still in world lengths and
  // can be divided by the cell size.
  const glm::vec3 v = glm::inverse(rot) * (hitPos - t.position());
  const float ox = static_cast<int>(platform.size.x) % 2 == 0 ? g * 0.5f : 0.0f;
  const float oz = static_cast<int>(platform.size.y) % 2 == 0 ? g * 0.5f : 0.0f;
  // With cells of 2 and an even count, ox is 1: 2.6 gives 3.6 / 2 = 1.8, rounded to 2, so the
  // centre is 2 * 2 - 1 = 3. With an odd count the same point gives 1.3, rounded to 1, and the
  // centre is 2.
  const float x = vk::RoundHalfToEven((v.x + ox) / g) * g - ox;
  const float z = vk::RoundHalfToEven((v.z + oz) / g) * g - oz;
  // The height in the platform's frame is set to 0, so the tile lies level with the platform's
  // origin however high the hit was.
  return t.position() + rot * glm::vec3(x, 0.0f, z);
}

// Platforms that were switched off when Init ran are not in the list and do not count.
bool BuildManager::IsBuildPlatform(const PlatformTD* p) const {
  return p != nullptr && std::find(buildPlatforms.begin(), buildPlatforms.end(), p) != buildPlatforms.end();
}

// Casts from the main camera through the pointer against platform layers only, so towers and
// scenery in front do not stop the ray. `hit` is of use only when a platform is returned.
PlatformTD* BuildManager::PlatformUnder(glm::vec3 pointer, glm::vec3& hit) const {
  vk::Camera* cam = vk::Camera::main();
  if (cam == nullptr || queries_ == nullptr) return nullptr;
  vk::GameObject* object = nullptr;
  if (!queries_->Raycast(cam->ScreenPointToRay(pointer), kUnlimited, maskPlatform, hit, object)) return nullptr;
  PlatformTD* p = object != nullptr ? object->GetComponent<PlatformTD>() : nullptr;
  return IsBuildPlatform(p) ? p : nullptr;
}

void BuildManager::SetTileIndicator(glm::vec3 pointer) {
  if (!instance) return;
  BuildManager& bm = *instance;
  glm::vec3 hit(0.0f);
  PlatformTD* p = bm.PlatformUnder(pointer, hit);
  if (p == nullptr) {
    IndicatorControl::ClearIndicatorCursor();
    return;
  }
  // From here queries_ is known to be set, as PlatformUnder finds nothing without it.
  const glm::vec3 tile = GetTilePos(*p, hit);
  // Towers, creeps and shots do not hide the cursor; scenery does.
  if (bm.queries_->OverlapSphere(tile, bm.gridSize * 0.45f, ~bm.maskIndicator) != nullptr) {
    IndicatorControl::ClearIndicatorCursor();
    return;
  }
  IndicatorControl::SetIndicatorCursor(tile, p->transform().rotation());
}

// The shared path of both checks; `find` chooses whether the platform is looked for under the
// pointer or below a world point. The build phase is tested before any ray is cast, and a refusal
// there leaves the tile indicator as it was.
BuildInfo BuildManager::CheckBuildPointWith(PlatformTD* (BuildManager::*find)(glm::vec3, glm::vec3&) const,
                                            glm::vec3 at, int towerID) {
  BuildInfo info;
  if (!instance) {
    info.status = TileStatus_::NoPlatform;
    return info;
  }
  BuildManager& bm = *instance;
  if (bm.NotInBuildPhase()) {
    info.status = TileStatus_::NotInBuildPhase;
    return info;
  }
  glm::vec3 hit(0.0f);
  PlatformTD* p = (bm.*find)(at, hit);
  return bm.EvaluateBuildPoint(p, hit, towerID);
}

BuildInfo BuildManager::CheckBuildPoint(glm::vec3 pointer, int towerID) {
  return CheckBuildPointWith(&BuildManager::PlatformUnder, pointer, towerID);
}

BuildInfo BuildManager::CheckBuildPointAt(glm::vec3 point, int towerID) {
  return CheckBuildPointWith(&BuildManager::PlatformBelow, point, towerID);
}

bool BuildManager::NotInBuildPhase() const {
  // Building is held back only while units are active, so it opens again between waves once the
  // field is empty.
  return disableBuildWhenInPlay && services_ != nullptr && services_->GetActiveUnitCount() > 0;
}

PlatformTD* BuildManager::PlatformBelow(glm::vec3 point, glm::vec3& hit) const {
  if (queries_ == nullptr) return nullptr;
  vk::GameObject* object = nullptr;
  // Starts high above the point, so a point lying on or slightly under the platform's surface
  // still finds it.
  const vk::Ray down{point + glm::vec3(0.0f, kProbeHeight, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f)};
  if (!queries_->Raycast(down, kUnlimited, maskPlatform, hit, object)) return nullptr;
  PlatformTD* p = object != nullptr ? object->GetComponent<PlatformTD>() : nullptr;
  return IsBuildPlatform(p) ? p : nullptr;
}

// The status of the tile hit on platform p (none: no build platform there),
// the kinds buildable on it, and the selected tile in point-and-build mode.
BuildInfo BuildManager::EvaluateBuildPoint(PlatformTD* p, glm::vec3 hit, int towerID) {
  // A towerID is a prefab ID, and a negative one asks about any kind. The tests go from platform
  // to kind to obstacle to route, and only a tile that passes the first three gets a list of
  // kinds.
  BuildInfo info;
  BuildManager& bm = *this;
  if (p == nullptr) {
    info.status = TileStatus_::NoPlatform;
  } else {
    info.position = GetTilePos(*p, hit);
    info.platform = p;
    if (towerID >= 0 && !Contains(p->availableTowerIDList, towerID)) {
      info.status = TileStatus_::Unavailable;
    } else if (bm.queries_->OverlapSphere(info.position, bm.gridSize * 0.45f, ~bm.maskAll) != nullptr) {
      info.status = TileStatus_::NoPlatform;  // a tower or scenery stands there
    } else {
      info.status = TileStatus_::Available;
      // The route matters only on platforms that creeps walk over.
      if (p->IsWalkable() && p->CheckForBlock(info.position)) info.status = TileStatus_::Blocked;
      // Turns the platform's prefab IDs into positions in towerList, which is what BuildTower
      // expects. If towerList holds the IDs 4, 7 and 9 and the platform allows 9 and 4, the result
      // is 2, 0. IDs with no kind in the list are left out.
      for (const int id : p->availableTowerIDList) {
        for (std::size_t i = 0; i < bm.towerList.size(); ++i) {
          if (bm.towerList[i]->GetPrefabID() != id) continue;
          info.availableTowerIDList.push_back(static_cast<int>(i));
          break;
        }
      }
    }
  }

  // Mines lie on the ground and never block a route.
  if (info.status == TileStatus_::Blocked) {
    if (towerID < 0) {
      // With no kind asked for, a blocked tile stays usable if at least one mine can go there, and
      // the list shrinks to the mines.
      std::erase_if(info.availableTowerIDList,
                    [&](int i) { return !bm.towerList[static_cast<std::size_t>(i)]->IsMine(); });
      if (!info.availableTowerIDList.empty()) info.status = TileStatus_::Available;
    } else if (const BuildableTower* kind = GetTowerPrefab(towerID); kind != nullptr && kind->IsMine()) {
      info.status = TileStatus_::Available;
    }
  }

  if (bm.buildMode == BuildMode_::PointNBuild) {
    if (info.status == TileStatus_::Available) {
      IndicatorControl::SetBuildTileIndicator(info);
    } else {
      IndicatorControl::ClearBuildTileIndicator();
    }
  }
  return info;
}

// ---------------------------------------------------------------------------
// Building

int BuildManager::CostShortfall(const std::vector<int>& cost) const {
  // -1 means that the cost can be met; any other value tells what is lacking. Without services
  // nothing is ever short.
  return services_ != nullptr ? services_->HasSufficientResource(cost) : -1;
}

// An empty answer means success. ID is a position in towerList, and bInfo is not looked at in drag
// mode, where the tile is chosen later.
std::string BuildManager::BuildTower(int ID, const BuildInfo* bInfo, int pointerID) {
  if (!instance) return "Invalid build position";
  if (UseDragNDrop()) return StartDragNDrop(ID, pointerID);
  // The preview is switched off before the real tower takes its place.
  ClearSampleTower();
  if (ID < 0 || ID >= static_cast<int>(instance->towerList.size())) return "Invalid build position";
  return BuildTower_(*instance->towerList[static_cast<std::size_t>(ID)], bInfo);
}

// Checks in order (the first failing one is the answer), then spends the
// cost and places a copy of the kind on the tile. A refusal changes nothing.
std::string BuildManager::BuildTower_(BuildableTower& tower, const BuildInfo* bInfo) {
  if (!instance) return "Invalid build position";
  BuildManager& bm = *instance;
  if (bInfo == nullptr) return UseDragNDrop() ? "Invalid build position" : "Select a Build Point First";
  if (bInfo->status != TileStatus_::Available) return "Invalid build position";
  if (tower.IsResourceTower() && !GameControl::IsGameStarted()) return "Cant Build Tower before spawn start";
  // The price is read from the sample where there is one, and from the kind itself otherwise.
  const BuildableTower* sample = GetSampleTower(tower);
  const std::vector<int> cost = sample != nullptr ? sample->GetCost() : tower.GetCost();
  if (bm.CostShortfall(cost) != -1) return "Insufficient Resource";

  if (bm.services_ != nullptr) bm.services_->SpendResource(cost);
  const glm::quat rot = bInfo->platform != nullptr ? bInfo->platform->transform().rotation() : glm::quat(1, 0, 0, 0);
  vk::GameObject* copy = vk::Instantiate(tower.TowerObject(), bInfo->position, rot);
  BuildableTower* built = FindBuildableTower(copy);
  // The raised count is also the number handed to InitTower, so no two towers of this manager
  // share one.
  bm.towerCount += 1;
  if (built != nullptr) {
    built->InitTower(bm.towerCount);
    built->Build();
    // The platform is told last, when the tower has its number and has begun building.
    if (bInfo->platform != nullptr) bInfo->platform->BuildTower(bInfo->position, *built);
  }
  IndicatorControl::ClearBuildTileIndicator();
  return "";
}

std::string BuildManager::StartDragNDrop(int ID, int pointerID) {
  BuildableTower* sample = GetSampleTower(ID);
  if (sample == nullptr) return "Invalid build position";
  if (sample->IsResourceTower() && !GameControl::IsGameStarted()) return "Cant Build Tower before spawn start";
  // A sample was found, so instance is known to be set here.
  const int lacking = instance->CostShortfall(sample->GetCost());
  if (lacking != -1) return "Insufficient Resource   " + std::to_string(lacking);
  IndicatorControl::SetDragNDropPhase(true);
  vk::GameObject* go = sample->TowerObject();
  // Moved away before it is switched on, so it does not appear for a moment where the last drag
  // left it.
  go->transform().SetPosition(kDragStartParked);
  go->SetActive(true);
  sample->StartDragNDrop(pointerID);
  return "";
}

// Adopts a tower already standing in the scene, at no cost. It is snapped to the tile of a
// platform found within one cell of it; with none near, it stays where it is but is still counted
// and set up.
void BuildManager::PreBuildTower(BuildableTower& tower) {
  if (!instance) return;
  BuildManager& bm = *instance;
  vk::GameObject* go = tower.TowerObject();
  vk::GameObject* under =
      bm.queries_ != nullptr
          ? bm.queries_->OverlapSphere(go->transform().position(), bm.gridSize, LayerBit(Velkin::GetLayerPlatform()))
          : nullptr;
  PlatformTD* p = under != nullptr ? under->GetComponent<PlatformTD>() : nullptr;
  if (p == nullptr) {
    vk::Log("no platform found for pre-placed tower");
  } else {
    const glm::vec3 tile = GetTilePos(*p, go->transform().position());
    go->transform().SetPositionAndRotation(tile, p->transform().rotation());
    p->BuildTower(tile, tower);
  }
  bm.towerCount += 1;
  tower.InitTower(bm.towerCount);
}

void BuildManager::AddNewTower(BuildableTower& newTower) {
  if (!instance) return;
  BuildManager& bm = *instance;
  // Adding the same kind twice changes nothing.
  if (std::find(bm.towerList.begin(), bm.towerList.end(), &newTower) != bm.towerList.end()) return;
  bm.towerList.push_back(&newTower);
  bm.availableTowerIDList.push_back(newTower.GetPrefabID());
  for (PlatformTD* p : bm.buildPlatforms) p->availableTowerIDList.push_back(newTower.GetPrefabID());
  // Pushed in step with towerList above, null or not, to keep both lists in the same order.
  bm.sampleTowerList.push_back(bm.CreateSampleTower(newTower));
  if (bm.services_ != nullptr) bm.services_->OnNewBuildableTower(newTower);
}

// ---------------------------------------------------------------------------
// Point-and-build preview

void BuildManager::ShowSampleTower(int ID, const BuildInfo* buildInfo) {
  // Asking again for the kind already shown does nothing, even with another tile; call
  // ClearSampleTower first to show it elsewhere.
  if (!instance || buildInfo == nullptr || ID == instance->currentSampleID) return;
  BuildManager& bm = *instance;
  if (BuildableTower* previous = GetSampleTower(bm.currentSampleID)) previous->TowerObject()->SetActive(false);
  // Set even if no sample is found, in which case the old preview is simply gone.
  bm.currentSampleID = ID;
  BuildableTower* sample = GetSampleTower(ID);
  if (sample == nullptr) return;
  vk::GameObject* go = sample->TowerObject();
  const glm::quat rot =
      buildInfo->platform != nullptr ? buildInfo->platform->transform().rotation() : glm::quat(1, 0, 0, 0);
  go->transform().SetPositionAndRotation(buildInfo->position, rot);
  if (bm.services_ != nullptr) bm.services_->SelectTower(*sample);
  // Switched on only after it has been moved to the tile.
  go->SetActive(true);
}

void BuildManager::ClearSampleTower() {
  if (!instance) return;
  if (BuildableTower* shown = GetSampleTower(instance->currentSampleID)) shown->TowerObject()->SetActive(false);
  // Lets the next ShowSampleTower accept any ID, the same one included.
  instance->currentSampleID = -1;
}


// ============================================================ designer-set fields

VK_ENUM(BuildMode_, PointNBuild, DragNDrop);

// The same five settings as the copy constructor carries over; a new one has to be added in both
// places.
VK_REGISTER_COMPONENT(BuildManager, f) {
  f.Add("buildMode", &BuildManager::buildMode);
  f.Add("gridSize", &BuildManager::gridSize);
  f.Add("disableBuildWhenInPlay", &BuildManager::disableBuildWhenInPlay);
  f.Add("autoAdjustTextureToGrid", &BuildManager::autoAdjustTextureToGrid);
  f.Add("unavailableTowerIDList", &BuildManager::unavailableTowerIDList);
}

}  // namespace td
