/*
 * Walks a loaded object tree depth first, parent before children, and returns the first plan
 * component whose scene list holds the wanted name.
 */
#include "autoplay/autoplay_plan.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/resources.h"

#include <algorithm>

namespace td {

namespace {

constexpr const char* kPlans = "Autoplay/Plans";

const AutoplayPlan* Search(const vk::GameObject& obj, const std::string& scene) {
  // A plan for other scenes does not end the search; its children are still looked through.
  if (const AutoplayPlan* p = obj.GetComponent<AutoplayPlan>())
    if (std::find(p->scenes.begin(), p->scenes.end(), scene) != p->scenes.end()) return p;
  for (const vk::GameObject* child : obj.children())
    if (const AutoplayPlan* p = Search(*child, scene)) return p;
  return nullptr;
}

}  // namespace

const AutoplayPlan* AutoplayPlan::For(const std::string& sceneName) {
  // Asked before loading, so a missing plans asset simply means no plan.
  if (!vk::Resources::Resolve(kPlans)) return nullptr;
  const vk::GameObject* root = vk::Resources::Load(kPlans);
  return root ? Search(*root, sceneName) : nullptr;
}

VK_REGISTER_COMPONENT(AutoplayPlan, f) {
  f.Add("scenes", &AutoplayPlan::scenes);
  f.Add("firstTiles", &AutoplayPlan::firstTiles);
}

}  // namespace td
