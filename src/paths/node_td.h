// One cell of a walkable platform's grid, and the grid itself.
//
// A walkable platform carries one node per grid cell, generated once at
// start-up. During play only `walkable` changes (a tower takes a cell, a sale
// frees it); positions and links stay as generated.
#pragma once

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace td {

// Which search list a node is on while a search runs.
enum class ListStateTD_ : std::uint8_t { Unassigned = 0, Open = 1, Close = 2 };

class NodeGraph;

// A node's walkable flag. Inside a graph the flag lives in the graph's
// compact array, which the search reads without touching the rest of the
// node; a node outside any graph keeps it to itself. Reads and writes look
// like a plain bool.
class WalkableFlag {
 public:
  WalkableFlag() noexcept = default;
  WalkableFlag(const WalkableFlag&) = delete;
  WalkableFlag& operator=(const WalkableFlag&) = delete;
  operator bool() const noexcept { return *at_ != 0; }  // NOLINT: reads as the bool it stands for
  WalkableFlag& operator=(bool v) noexcept {
    *at_ = v ? 1 : 0;
    return *this;
  }

 private:
  friend class NodeGraph;
  std::uint8_t own_ = 1;
  std::uint8_t* at_ = &own_;
};

struct NodeTD {
  int ID = 0;                          // index in the grid: row × columns + column
  glm::vec3 pos{0.0f};                 // cell centre on the ground, raised by the height offset
  // Cells of the same grid, which owns every node together.
  std::vector<NodeTD*> neighbourNode;  // linked cells, in the generator's candidate order
  std::vector<float> neighbourCost;    // step cost to each neighbour: horizontal distance
  NodeTD* parent = nullptr;            // back-link of the last search that reached this node
  WalkableFlag walkable;               // false: no ground, scenery obstacle, or a tower on it
  float scoreG = 0.0f;
  float scoreH = 0.0f;
  float scoreF = 0.0f;
  ListStateTD_ listState = ListStateTD_::Unassigned;
  float tempScoreG = 0.0f;

  NodeTD() = default;
  NodeTD(glm::vec3 position, int id) : ID(id), pos(position) {}
  NodeTD(const NodeTD&) = delete;
  NodeTD& operator=(const NodeTD&) = delete;

  void SetNeighbour(std::vector<NodeTD*> nodes, std::vector<float> costs);

  // Scores this node's neighbours toward `target`, on the node fields. This
  // is how the shared-field search scores a node it expands; the game's own
  // search keeps its scores apart from the graph (see path_search.h).
  void ProcessNeighbour(const NodeTD& target);
  void UpdateScoreF() { scoreF = scoreG + scoreH; }
};

// The node array of one platform, with a compact copy of its links that the
// search walks. Nodes point at each other, so a graph is never copied; it is
// shared by the platform and the searches that run on it.
class NodeGraph {
 public:
  NodeGraph() = default;
  explicit NodeGraph(std::size_t count);
  NodeGraph(const NodeGraph&) = delete;
  NodeGraph& operator=(const NodeGraph&) = delete;
  NodeGraph(NodeGraph&&) = delete;
  NodeGraph& operator=(NodeGraph&&) = delete;

  [[nodiscard]] std::size_t size() const noexcept { return nodes_.size(); }
  [[nodiscard]] bool empty() const noexcept { return nodes_.empty(); }
  NodeTD& operator[](std::size_t i) noexcept { return nodes_[i]; }
  const NodeTD& operator[](std::size_t i) const noexcept { return nodes_[i]; }
  [[nodiscard]] std::span<NodeTD> nodes() noexcept { return nodes_; }
  [[nodiscard]] std::span<const NodeTD> nodes() const noexcept { return nodes_; }
  auto begin() noexcept { return nodes_.begin(); }
  auto end() noexcept { return nodes_.end(); }
  auto begin() const noexcept { return nodes_.begin(); }
  auto end() const noexcept { return nodes_.end(); }

  // Index of a node of this graph, or -1 for none or a node of another graph.
  [[nodiscard]] int IndexOf(const NodeTD* node) const noexcept;

  // Copies the nodes' neighbour lists into the compact form the search
  // reads. Called once the generator has linked the cells; links never
  // change afterwards.
  void FinishLinks();

  // Compact links: the neighbours of node i are target[first[i] .. first[i+1]).
  struct Links {
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> target;
    std::vector<float> cost;
    std::vector<glm::vec3> pos;
  };
  [[nodiscard]] const Links& links() const noexcept { return links_; }
  // The walkable flag of node i, as the search reads it.
  [[nodiscard]] bool walkable(std::size_t i) const noexcept { return walkable_[i] != 0; }
  [[nodiscard]] bool linksReady() const noexcept { return links_.first.size() == nodes_.size() + 1; }

 private:
  std::vector<NodeTD> nodes_;
  std::vector<std::uint8_t> walkable_;  // the nodes' walkable flags
  Links links_;
};

}  // namespace td
