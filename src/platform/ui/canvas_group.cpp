/*
 * Walks from an object up through its parents, multiplying the alphas of enabled groups and
 * and-ing their switches.
 */
#include "platform/ui/canvas_group.h"

#include "platform/game_object.h"

namespace vk::ui {

GroupState GroupStateOf(const GameObject* go) {
  GroupState s;
  for (const GameObject* g = go; g; g = g->parent()) {
    const CanvasGroup* cg = g->GetComponent<CanvasGroup>();
    if (!cg || !cg->enabled()) continue;
    s.alpha *= cg->alpha;
    s.interactable = s.interactable && cg->interactable;
    s.blocksRaycasts = s.blocksRaycasts && cg->blocksRaycasts;
    // Checked after merging, so the group that stops the walk still counts.
    if (cg->ignoreParentGroups) break;
  }
  return s;
}

}  // namespace vk::ui
