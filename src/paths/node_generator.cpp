#include "paths/node_generator.h"

#include "core/velkin.h"
#include "paths/node_grid.h"
#include "paths/platform_td.h"
#include "platform/game_object.h"
#include "platform/log.h"

#include <glm/gtc/quaternion.hpp>

#include <limits>
#include "platform/registry.h"

namespace td {

namespace {

constexpr std::uint32_t Bit(int layer) { return LayerBit(layer); }

// The height of the ground straight below `from`.
bool GroundBelow(const WorldQueries& q, glm::vec3 from, std::uint32_t mask, float& height) {
  glm::vec3 point(0.0f);
  vk::GameObject* hit = nullptr;
  if (!q.Raycast(vk::Ray{from, glm::vec3(0.0f, -1.0f, 0.0f)}, std::numeric_limits<float>::infinity(), mask,
                 point, hit)) {
    return false;
  }
  height = point.y;
  return true;
}

// Ground rays see everything but towers: a tower already standing at
// set-up does not make its cell unwalkable.
constexpr std::uint32_t kGroundMask = ~Bit(Velkin::GetLayerTower());
// Scenery that takes a cell: anything but the platform, towers and terrain.
constexpr std::uint32_t kObstacleMask =
    ~(Bit(Velkin::GetLayerPlatform()) | Bit(Velkin::GetLayerTower()) | Bit(Velkin::GetLayerTerrain()));
// What parts two cells: anything but the platform and towers (a terrain
// ridge does).
constexpr std::uint32_t kLinkMask = ~(Bit(Velkin::GetLayerPlatform()) | Bit(Velkin::GetLayerTower()));

// Rays start this far above a cell, so ground above the platform is found.
constexpr float kRayHeight = 5000.0f;

}  // namespace

void NodeGenerator::Awake() {
  if (!instance) instance = this;
}

void NodeGenerator::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void NodeGenerator::Init() {
  if (instance) return;
  vk::GameObject* go = vk::GameObject::Create("NodeGenerator");
  NodeGenerator* gen = go->AddComponent<NodeGenerator>();
  if (!instance) instance = gen;
}

float NodeGenerator::GetHorizontalDistance(glm::vec3 p1, glm::vec3 p2) { return HorizontalDistance(p1, p2); }

bool NodeGenerator::ConnectDiagonalNeighbour() { return instance && instance->connectDiagonalNeighbour; }

std::shared_ptr<NodeGraph> NodeGenerator::GenerateNode(PlatformTD& platform, float heightOffset) {
  Init();
  return instance->Generate(platform, heightOffset);
}

// Walks the generator's own transform over the platform cell by cell, as a
// cursor in the platform's frame, casting a ray down at each cell centre.
std::shared_ptr<NodeGraph> NodeGenerator::Generate(PlatformTD& platform, float h) {
  const float g = platform.GetGridSize();
  const vk::Transform& pt = platform.transform();
  vk::Transform& cursor = transform();
  const float sx = pt.localScale().x;
  const float sz = pt.localScale().z;
  cursor.SetPosition(pt.TransformPoint(glm::vec3(-0.5f, 0.0f, -0.5f)));
  cursor.SetRotation(pt.rotation());

  const int W = static_cast<int>(sx / g);
  const int H = static_cast<int>(sz / g);
  auto graph = std::make_shared<NodeGraph>(static_cast<std::size_t>(W > 0 && H > 0 ? W * H : 0));
  if (probe_ == nullptr) {
    vk::LogWarning("no physics to find the ground under platform \"{}\"", platform.gameObject()->name());
  } else {
    probe_->IncludeWakingColliders();
  }

  cursor.Translate(glm::vec3(g * 0.5f, h, g * 0.5f), vk::Space::Self);
  for (int r = 0; r < H; ++r) {
    for (int c = 0; c < W; ++c) {
      const glm::vec3 p = cursor.position();
      NodeTD& node = (*graph)[static_cast<std::size_t>(r * W + c)];
      float hitY = 0.0f;
      const glm::vec3 from(p.x, p.y + kRayHeight, p.z);
      if (probe_ != nullptr && GroundBelow(*probe_, from, kGroundMask, hitY)) {
        node.pos = glm::vec3(p.x, hitY + h, p.z);
        node.walkable = true;
      } else {
        node.pos = from;
        node.walkable = false;
      }
      cursor.Translate(glm::vec3(g, 0.0f, 0.0f), vk::Space::Self);
    }
    cursor.Translate(glm::vec3(-static_cast<float>(W) * g, 0.0f, g), vk::Space::Self);
  }
  cursor.SetPosition(glm::vec3(0.0f));
  cursor.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

  // Scenery standing on a cell takes it.
  for (NodeTD& node : *graph) {
    if (node.walkable && probe_ != nullptr && probe_->OverlapSphere(node.pos, 0.45f * g, kObstacleMask) != nullptr) {
      node.walkable = false;
    }
  }

  const WorldQueries* probe = probe_;
  LinkNeighbours(*graph, W, H, LinkLimit(g, connectDiagonalNeighbour),
                 [probe](glm::vec3 a, glm::vec3 b) { return probe == nullptr || !probe->Linecast(a, b, kLinkMask); });
  if (probe_ != nullptr) probe_->ExcludeWakingColliders();
  return graph;
}


// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(NodeGenerator, f) {
  f.Add("connectDiagonalNeighbour", &NodeGenerator::connectDiagonalNeighbour);
}

}  // namespace td
