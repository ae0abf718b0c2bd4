// Copies of templates: a deep copy of an object tree whose references
// inside the tree are remapped to the copy's own parts.
#include "platform/log.h"
#include "platform/world_state.h"

namespace vk {

// Copies the object before its components and children, depth first, so each child has a parent to
// attach to. Copied objects and components are entered in `map`; `copies` gathers the component
// pairs, which the caller must remap once the whole tree exists.
GameObject* WorldAccess::CopyTree(const GameObject* src, GameObject* parent, Scene* scene, CloneMap& map,
                            std::vector<std::pair<const Component*, Component*>>& copies) {
  GameObject* go = NewObject(src->name_);
  go->tag_ = src->tag_;
  go->layer_ = src->layer_;
  go->activeSelf_ = src->activeSelf_;
  go->scene_ = scene;
  go->transform_.pos_ = src->transform_.pos_;
  go->transform_.rot_ = src->transform_.rot_;
  go->transform_.scale_ = src->transform_.scale_;
  go->transform_.SnapInterpolation();
  map.Add(src, go);
  if (parent) go->transform_.SetParent(&parent->transform_, false);
  for (const auto& c : src->components_) {
    std::unique_ptr<Component> copy = c->Clone();
    // The object is kept without this component, which gets no map entry, so references to it have
    // no copy to be redirected to.
    if (!copy) {
      LogWarning("cannot copy component {} of '{}': its type is not declared copyable", c->TypeName(),
                 src->name_);
      continue;
    }
    copy->owner_ = go;
    copy->ownerTransform_ = &go->transform();
    // The copy starts its own life cycle from the beginning, whatever state the source is in, and
    // shares none of its routines.
    copy->awoken_ = copy->started_ = copy->enabledCalled_ = copy->destroyPending_ = false;
    copy->routineHead_ = nullptr;
    map.Add(c.get(), copy.get());
    copies.emplace_back(c.get(), copy.get());
    go->components_.push_back(std::move(copy));
  }
  for (Transform* ch : src->transform_.children())
    CopyTree(ch->gameObject(), go, scene, map, copies);
  return go;
}

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
  if (!original) return nullptr;
  World& w = W();
  if (!parent && !w.active) SceneManager::CreateEmpty();
  Scene* scene = parent ? parent->scene() : w.active.get();
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> copies;
  GameObject* go = WorldAccess::CopyTree(original, parent, scene, map, copies);
  // Remapping waits for the whole tree, because a component may refer to a sibling or child that
  // had no copy when it was cloned.
  for (auto& [from, to] : copies) {
    if (w.remapHook) w.remapHook(*to, map);
    to->RemapReferences(map);
  }
  if (!parent) WorldAccess::AddRoot(go);
  // A parent outside any scene leaves `scene` null; the copy is then neither registered nor
  // activated here.
  if (scene) {
    WorldAccess::RegisterTree(go);
    WorldAccess::ActivateOrQueue(go);
  }
  return go;
}

GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
  // Placed before it wakes, so Awake and OnEnable see the spawn pose.
  ActivationBatch batch;
  GameObject* go = Instantiate(original, parent);
  if (go) {
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
    go->transform().SnapInterpolation();
  }
  return go;
}

// Looks a transform up through its object; one whose object has no mapping comes back unchanged.
Transform* CloneMap::MapTransform(Transform* t) const {
  if (!t) return t;
  GameObject* go = Map(t->gameObject());
  return go ? &go->transform() : t;
}

void SetRemapFieldsHook(RemapFieldsFn fn) { W().remapHook = fn; }

}  // namespace vk
