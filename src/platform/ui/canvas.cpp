#include "platform/ui/canvas.h"

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/screen.h"
#include "platform/ui/ui_resources.h"

#include <algorithm>

namespace vk::ui {

// Lives beside the content registrations of the interface components, so
// linking the canvas links them too.
bool InterfaceTypesRegistered() noexcept;

namespace {

// Keeps an element on its anchors, then lets its layout group place its
// children before they are visited (they follow their new anchors).
void LayoutTree(GameObject* go) {
  if (!go->activeSelf()) return;
  if (RectTransform* rt = go->GetComponent<RectTransform>()) rt->FollowAnchors();
  for (const auto& c : go->components())
    if (auto* lg = dynamic_cast<LayoutGroup*>(c.get()); lg && lg->enabled()) lg->Arrange();
  for (Transform* t : go->transform().children()) LayoutTree(t->gameObject());
}

// Walks a canvas' tree in drawing order with the canvas groups' state and
// the clip of masks above, calling fn(graphic, state, clip) for each
// enabled picture of an active object.
struct Walker {
  template <typename Fn>
  static void Walk(GameObject* go, GroupState state, Clip clip, Fn& fn) {
    if (!go->activeInHierarchy()) return;
    if (const CanvasGroup* cg = go->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      if (cg->ignoreParentGroups) state = GroupState{};
      state.alpha *= cg->alpha;
      state.interactable = state.interactable && cg->interactable;
      state.blocksRaycasts = state.blocksRaycasts && cg->blocksRaycasts;
    }
    for (const auto& c : go->components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) fn(*g, state, clip);
    // A mask clips what lies below it (itself is drawn unclipped by it).
    if (const RectMask* m = go->GetComponent<RectMask>(); m && m->enabled()) {
      if (const RectTransform* rt = go->GetComponent<RectTransform>()) {
        glm::vec2 c[4];
        rt->GetWorldCorners(c);
        Rect r{glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3])), glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]))};
        clip.rect = clip.enabled ? Intersect(clip.rect, r) : r;
        clip.enabled = true;
      }
    }
    for (Transform* t : go->transform().children()) Walk(t->gameObject(), state, clip, fn);
  }
};

}  // namespace

float Canvas::scaleFactor() const {
  const CanvasScaler* s = GetComponent<CanvasScaler>();
  return s && s->enabled() ? s->ComputedScaleFactor() : 1.0f;
}

void Canvas::UpdateLayout() {
  GameObject* go = gameObject();
  RectTransform* rt = go->GetComponent<RectTransform>();
  if (!rt) rt = go->AddComponent<RectTransform>();
  // A root canvas covers the screen: its pivot at the screen's centre, one
  // unit scaled to the scaler's pixels. A canvas inside another one is
  // placed by its own rectangle like any element.
  if (!rt->parentRect()) {
    const float s = scaleFactor();
    const glm::vec2 screen = glm::vec2(float(Screen::width()), float(Screen::height()));
    rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
    rt->pivot = glm::vec2(0.5f);
    rt->sizeDelta = screen / s;
    Transform& t = go->transform();
    if (!go->parent()) {
      t.SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
      t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      t.SetLocalScale({s, s, 1.0f});
    }
  }
  for (const auto& c : go->components())
    if (auto* lg = dynamic_cast<LayoutGroup*>(c.get()); lg && lg->enabled()) lg->Arrange();
  for (Transform* ch : go->transform().children()) LayoutTree(ch->gameObject());
}

void CollectCanvases(CanvasList& out) {
  (void)InterfaceTypesRegistered();
  out.count = 0;
  for (Scene* scene : {SceneManager::active(), SceneManager::persistent()}) {
    if (!scene) continue;
    for (GameObject* r : scene->roots()) {
      if (!r->activeInHierarchy()) continue;
      Canvas* c = r->GetComponent<Canvas>();
      if (c && c->enabled() && out.count < CanvasList::kCapacity) out.items[std::size_t(out.count++)] = c;
    }
  }
  // Stable insertion sort: few canvases, and no scratch buffer to allocate.
  for (int i = 1; i < out.count; ++i)
    for (int j = i; j > 0 && out.items[std::size_t(j)]->sortingOrder < out.items[std::size_t(j - 1)]->sortingOrder; --j)
      std::swap(out.items[std::size_t(j)], out.items[std::size_t(j - 1)]);
}

void UpdateAllLayouts() {
  CanvasList canvases;
  CollectCanvases(canvases);
  for (Canvas* c : canvases) c->UpdateLayout();
}

void BuildDrawList(DrawList& list) {
  list.Clear();
  CanvasList canvases;
  CollectCanvases(canvases);
  for (int attempt = 0; attempt < 2; ++attempt) {
    Font* font = resources::DefaultFont();
    const std::uint64_t generation = font ? font->generation() : 0;
    for (Canvas* c : canvases) {
      c->UpdateLayout();
      auto draw = [&](Graphic& g, const GroupState& state, const Clip& clip) {
        DrawContext ctx{&list, state.alpha, 1.0f, clip};
        if (ctx.alpha > 0.0f) g.Populate(ctx);
      };
      Walker::Walk(c->gameObject(), GroupState{}, Clip{}, draw);
    }
    // The atlas started over half way: the earlier texts point at cleared
    // space, so draw the frame once more against the fresh atlas.
    if (!font || font->generation() == generation) break;
    list.Clear();
  }
}

void RaycastAll(glm::vec2 p, std::vector<RaycastResult>& out) {
  out.clear();
  CanvasList canvases;
  CollectCanvases(canvases);
  int depth = 0;
  for (Canvas* c : canvases) {
    c->UpdateLayout();
    auto hit = [&](Graphic& g, const GroupState& state, const Clip& clip) {
      ++depth;
      if (!g.raycastTarget || !state.blocksRaycasts) return;
      if (clip.enabled && !clip.rect.Contains(p)) return;
      const RectTransform* rt = g.rectTransform();
      if (rt && rt->ContainsScreenPoint(p)) out.push_back({g.gameObject(), &g, depth});
    };
    Walker::Walk(c->gameObject(), GroupState{}, Clip{}, hit);
  }
  // Collected in drawing order: the topmost came last.
  std::reverse(out.begin(), out.end());
}

}  // namespace vk::ui
