/*
 * Keeps a grid's nodes and their links in two forms: pointer lists on each node, and flat index
 * arrays built from them. The constructor numbers the nodes and ties their flags to the graph,
 * SetNeighbour fills the lists, and FinishLinks has to run after that, or the flat arrays do not
 * show the new links.
 */
#include "paths/node_td.h"

#include <glm/geometric.hpp>

#include <utility>

namespace td {

void NodeTD::SetNeighbour(std::vector<NodeTD*> nodes, std::vector<float> costs) {
  neighbourNode = std::move(nodes);
  neighbourCost = std::move(costs);
}

void NodeTD::ProcessNeighbour(const NodeTD& target) {
  for (std::size_t k = 0; k < neighbourNode.size(); ++k) {
    NodeTD& n = *neighbourNode[k];
    switch (n.listState) {
      case ListStateTD_::Unassigned:
        n.scoreG = scoreG + neighbourCost[k];
        n.scoreH = glm::distance(n.pos, target.pos);
        n.UpdateScoreF();
        n.parent = this;
        break;
      // A cheaper way in replaces the old one: from scoreG 3 at cost 1, a neighbour holding 5
      // drops to 4 and is re-parented. Its scoreH stands, as that depends only on the two
      // positions.
      case ListStateTD_::Open:
        tempScoreG = scoreG + neighbourCost[k];
        if (tempScoreG < n.scoreG) {
          n.parent = this;
          n.scoreG = tempScoreG;
          n.UpdateScoreF();
        }
        break;
      case ListStateTD_::Close:
        break;
    }
  }
}

NodeGraph::NodeGraph(std::size_t count) : nodes_(count), walkable_(count, 1) {
  for (std::size_t i = 0; i < count; ++i) {
    nodes_[i].ID = static_cast<int>(i);
    // The address stays good because neither vector is resized after construction and the graph
    // can be neither copied nor moved.
    nodes_[i].walkable.at_ = &walkable_[i];
  }
}

int NodeGraph::IndexOf(const NodeTD* node) const noexcept {
  if (node == nullptr || nodes_.empty()) return -1;
  const NodeTD* first = nodes_.data();
  if (node < first || node >= first + nodes_.size()) return -1;
  return static_cast<int>(node - first);
}

void NodeGraph::FinishLinks() {
  // Holds one offset more than there are nodes: link counts 2, 0 and 3 give 0, 2, 2, 5, so a node
  // without links is an empty range.
  links_.first.assign(1, 0);
  links_.target.clear();
  links_.cost.clear();
  links_.pos.clear();
  links_.first.reserve(nodes_.size() + 1);
  links_.pos.reserve(nodes_.size());
  for (const NodeTD& n : nodes_) {
    for (std::size_t k = 0; k < n.neighbourNode.size(); ++k) {
      const int j = IndexOf(n.neighbourNode[k]);
      if (j < 0) continue;  // a link outside this grid is never walked
      links_.target.push_back(j);
      links_.cost.push_back(n.neighbourCost[k]);
    }
    links_.first.push_back(static_cast<std::int32_t>(links_.target.size()));
    links_.pos.push_back(n.pos);
  }
}

}  // namespace td
