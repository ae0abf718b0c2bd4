#include "platform/ui/canvas.h"

#include "platform/game_object.h"
#include "platform/lifetime.h"
#include "platform/ui/canvas_tree.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/retained_branch.h"
#include "platform/screen.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_resources.h"

#include <glm/mat3x3.hpp>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace vk::ui {

// Lives beside the content registrations of the interface components, so
// linking the canvas links them too.
bool InterfaceTypesRegistered() noexcept;

namespace {

// Every enabled canvas, wherever it is; CollectCanvases picks the roots of
// the live scenes from it.
std::vector<Canvas*>& EnabledCanvases() {
  static std::vector<Canvas*> list;
  return list;
}

std::uint64_t gLayoutGeneration = 1;
KeptBranchCounts gKeptCounts;
bool gKeepLayouts = true;

// ---------------------------------------------------------------- the tree

// Adds go and its branch in tree order, with the interface components of
// each object found once.
void AddBranch(CanvasTree& t, GameObject* go, std::uint32_t parent, std::uint32_t sibling) {
  const auto index = std::uint32_t(t.nodes.size());
  t.nodes.emplace_back();
  {
    CanvasNode& n = t.nodes.back();
    n.go = go;
    n.parent = parent;
    n.sibling = sibling;
    n.componentCount = std::uint32_t(go->components().size());
    n.childCount = std::uint32_t(go->transform().children().size());
    n.firstGraphic = std::uint32_t(t.graphics.size());
    n.firstLayout = std::uint32_t(t.layouts.size());
    for (const auto& c : go->components()) {
      Component* comp = c.get();
      if (auto* rt = dynamic_cast<RectTransform*>(comp); rt && !n.rt) n.rt = rt;
      if (auto* g = dynamic_cast<Graphic*>(comp)) t.graphics.push_back(g);
      if (auto* lg = dynamic_cast<LayoutGroup*>(comp)) t.layouts.push_back(lg);
      if (auto* cg = dynamic_cast<CanvasGroup*>(comp); cg && !n.group) n.group = cg;
      if (auto* m = dynamic_cast<RectMask*>(comp); m && !n.mask) n.mask = m;
      if (dynamic_cast<RetainedBranch*>(comp)) n.kept = 0;  // a candidate: FindKeptBranches decides
    }
    n.graphicCount = std::uint32_t(t.graphics.size()) - n.firstGraphic;
    n.layoutCount = std::uint32_t(t.layouts.size()) - n.firstLayout;
  }
  std::uint32_t k = 0;
  for (Transform* ch : go->transform().children()) AddBranch(t, ch->gameObject(), index, k++);
  t.nodes[index].end = std::uint32_t(t.nodes.size());
}

// How deep kept branches may lie one inside another (a bar, and the
// slider in it whose value stays while the other's changes).
constexpr int kKeptDepth = 4;

// Gives each kept branch its entry, in tree order: the same root at the
// same place keeps what it drew, so a tree made again (something gone
// elsewhere) need not draw its bars afresh. A branch with a mask or a
// layout group is not kept, nor one deeper than kKeptDepth.
void FindKeptBranches(CanvasTree& t) {
  std::size_t count = 0;
  std::uint32_t ends[kKeptDepth]{};
  int depth = 0;
  for (std::uint32_t i = 0; i < t.nodes.size(); ++i) {
    CanvasNode& n = t.nodes[i];
    while (depth > 0 && i >= ends[depth - 1]) --depth;
    if (n.kept < 0) continue;
    bool plain = i > 0 && depth < kKeptDepth;
    for (std::uint32_t j = i; plain && j < n.end; ++j) plain = !t.nodes[j].mask && t.nodes[j].layoutCount == 0;
    if (!plain) {
      n.kept = -1;
      continue;
    }
    ends[depth++] = n.end;
    if (count == t.kept.size()) t.kept.emplace_back();
    KeptBranch& k = t.kept[count];
    if (k.go != n.go) {
      k.go = n.go;
      k.valid = false;
    }
    n.kept = std::int32_t(count++);
  }
  for (std::size_t k = count; k < t.kept.size(); ++k) t.kept[k].valid = false;
}

void BuildTree(CanvasTree& t, GameObject* root) {
  t.nodes.clear();
  t.graphics.clear();
  t.layouts.clear();
  AddBranch(t, root, 0, 0);
  for (auto i = std::uint32_t(t.nodes.size()); i-- > 1;)
    if (t.nodes[i].group || t.nodes[i].groupBelow) t.nodes[t.nodes[i].parent].groupBelow = true;
  FindKeptBranches(t);
  t.builtAtGone = GoneEpoch();
}

// True while the object still has the components and as many children as
// the tree was made with. With each visited child checked to stand at its
// place among its parent's children, a pass sees any change of shape.
bool SameCounts(const CanvasNode& n) {
  return n.go->components().size() == n.componentCount && n.go->transform().children().size() == n.childCount;
}

// ---------------------------------------------------------------- layout

inline bool SamePlacement(const CanvasNode& n, const Transform& tf, const RectTransform* rt) {
  if (n.localPos != tf.localPosition() || n.localRot != tf.localRotation() || n.localScale != tf.localScale())
    return false;
  if (!rt) return true;
  return n.anchorMin == rt->anchorMin && n.anchorMax == rt->anchorMax && n.pivot == rt->pivot &&
         n.sizeDelta == rt->sizeDelta;
}

// True when of all the element's placement only its local position changed.
inline bool OnlyPositionChanged(const CanvasNode& n, const Transform& tf, const RectTransform* rt) {
  if (n.localRot != tf.localRotation() || n.localScale != tf.localScale()) return false;
  return !rt || (n.anchorMin == rt->anchorMin && n.anchorMax == rt->anchorMax && n.pivot == rt->pivot &&
                 n.sizeDelta == rt->sizeDelta);
}

void KeepPlacement(CanvasNode& n, const Transform& tf, const RectTransform* rt) {
  n.localPos = tf.localPosition();
  n.localRot = tf.localRotation();
  n.localScale = tf.localScale();
  if (rt) {
    n.anchorMin = rt->anchorMin;
    n.anchorMax = rt->anchorMax;
    n.pivot = rt->pivot;
    n.sizeDelta = rt->sizeDelta;
  }
}

void MakeCorners(CanvasNode& n) {
  const Rect& r = n.rect;
  const glm::vec2 local[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  for (int i = 0; i < 4; ++i) {
    const glm::vec4 w = n.world * glm::vec4(local[i], 0.0f, 1.0f);
    n.corners[i] = {w.x, w.y};
  }
}

// Lays one element out from its new world matrix and size, and tells how
// the rectangle changed: moved only (same size, same turn and scale) lets
// the branch below shift instead of being laid out again.
void Finish(CanvasNode& n, const glm::mat4& world, glm::vec2 size, float pixelScale) {
  const bool wasLaid = n.generation == gLayoutGeneration;
  const Rect rect = n.rt ? Rect::FromMinSize(-size * n.rt->pivot, size) : Rect{};
  const bool sameShape = wasLaid && rect == n.rect && size == n.size && pixelScale == n.pixelScale &&
                         glm::mat3(world) == glm::mat3(n.world);
  const glm::vec3 shift = glm::vec3(world[3]) - glm::vec3(n.world[3]);
  n.versionBefore = n.version;
  if (sameShape && shift == glm::vec3(0.0f)) {
    n.change = LayoutChange::None;
    return;
  }
  n.world = world;
  n.size = size;
  n.pixelScale = pixelScale;
  n.rect = rect;
  if (sameShape) {
    n.change = LayoutChange::Moved;
    n.shift = shift;
    for (glm::vec2& c : n.corners) c += glm::vec2(shift);
  } else {
    n.change = LayoutChange::Made;
    MakeCorners(n);
  }
  ++n.version;
}

// An element below the canvas' object: keeps it on its anchors, then finds
// whether its rectangle must be made again, only moved, or stays.
void LayOutChild(CanvasNode& n, const CanvasNode& parent) {
  Transform& tf = n.go->transform();
  RectTransform* rt = n.rt;
  const bool laid = n.generation == gLayoutGeneration;
  // On its anchors: when neither the parent's rectangle nor the element's
  // anchors and pivot changed since it was last placed, it is there already.
  bool samePlace = laid && SamePlacement(n, tf, rt);
  const bool parentAsBefore = n.parentVersion == parent.version;
  if (laid && !samePlace && parentAsBefore && OnlyPositionChanged(n, tf, rt)) {
    // A bar following its unit: its anchors still hold where they were,
    // and the world matrix keeps its turn and scale; only the place is new.
    glm::mat4 world = n.world;
    world[3] = parent.world * glm::vec4(tf.localPosition(), 1.0f);
    Finish(n, world, n.size, n.pixelScale);
    n.localPos = tf.localPosition();
    return;
  }
  const bool parentOnlyMoved = parent.change == LayoutChange::Moved && n.parentVersion == parent.versionBefore;
  if (rt && !(samePlace && (parentAsBefore || parentOnlyMoved))) {
    rt->FollowAnchors(parent.rt ? parent.rect : Rect{});
    samePlace = laid && SamePlacement(n, tf, rt);
  }
  if (samePlace && parentAsBefore) {
    n.change = LayoutChange::None;
    n.versionBefore = n.version;
    return;
  }
  if (samePlace && parentOnlyMoved) {
    // The branch above only moved: so does this element.
    n.versionBefore = n.version;
    n.change = LayoutChange::Moved;
    n.shift = parent.shift;
    n.world[3] += glm::vec4(parent.shift, 0.0f);
    for (glm::vec2& c : n.corners) c += glm::vec2(parent.shift);
    ++n.version;
    n.parentVersion = parent.version;
    return;
  }
  const glm::vec2 parentSize = parent.rt ? parent.size : glm::vec2(0.0f);
  const glm::vec2 size = rt ? PlacedSize(parentSize, rt->anchorMin, rt->anchorMax, rt->sizeDelta) : glm::vec2(0.0f);
  Finish(n, parent.world * tf.localMatrix(), size, parent.pixelScale * tf.localScale().x);
  KeepPlacement(n, tf, rt);
  n.parentVersion = parent.version;
  n.generation = gLayoutGeneration;
}

// The canvas' own object, placed by the canvas (or, inside another canvas,
// by its parents), measured the plain way.
void LayOutRoot(CanvasNode& n) {
  Transform& tf = n.go->transform();
  const glm::vec2 size = n.rt ? n.rt->size() : glm::vec2(0.0f);
  Finish(n, tf.localToWorldMatrix(), size, tf.lossyScale().x);
  n.generation = gLayoutGeneration;
}

// Without a draw list: laying out only.
struct NoDraw {};

// The canvas groups' state for element i: its parent's, narrowed by its
// own group.
GroupState StateFor(const CanvasTree& t, std::uint32_t i) {
  const CanvasNode& n = t.nodes[i];
  GroupState state = i == 0 ? GroupState{} : t.nodes[n.parent].state;
  if (const CanvasGroup* cg = n.group; cg && cg->enabled()) {
    if (cg->ignoreParentGroups) state = GroupState{};
    state.alpha *= cg->alpha;
    state.interactable = state.interactable && cg->interactable;
    state.blocksRaycasts = state.blocksRaycasts && cg->blocksRaycasts;
  }
  return state;
}

// The clip for what lies below element n, from the clip it is drawn
// with: its mask narrows it (the element itself is not clipped by it).
Clip ClipBelow(const CanvasNode& n, Clip clip) {
  if (const RectMask* m = n.mask; m && m->enabled() && n.rt) {
    const glm::vec2* c = n.corners;
    const Rect r{glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3])),
                 glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]))};
    clip.rect = clip.enabled ? Intersect(clip.rect, r) : r;
    clip.enabled = true;
  }
  return clip;
}

// What a canvas group and a mask on element i make of the state and clip
// for it and what lies below it; with a draw list, its pictures are added
// (an element is drawn as soon as it is laid out: drawing order is tree
// order, and laying out later elements never moves earlier ones).
// Inside a kept branch being drawn (`snapping`), what a text draws is
// noted, for the branch's recording.
template <typename Draw>
void Visit(CanvasTree& t, std::uint32_t i, Draw& draw, DrawList* list = nullptr, bool snapping = false) {
  CanvasNode& n = t.nodes[i];
  if constexpr (!std::is_same_v<Draw, NoDraw>) {
    const GroupState state = StateFor(t, i);
    Clip clip = i == 0 ? Clip{} : t.nodes[n.parent].clipBelow;
    n.state = state;
    if (n.go->activeInHierarchy())
      for (std::uint32_t k = 0; k < n.graphicCount; ++k) {
        Graphic* g = t.graphics[n.firstGraphic + k];
        if (!g->enabled()) continue;
        if (!snapping || !list || !g->SnapsToPixels()) {
          draw(*g, state, clip, n);
          continue;
        }
        const auto before = std::uint32_t(list->vertices().size());
        draw(*g, state, clip, n);
        const auto after = std::uint32_t(list->vertices().size());
        if (after > before) t.snapped.push_back({before, after - before, n.corners[0]});
      }
    n.clipBelow = ClipBelow(n, clip);
  }
  // Its layout groups place its children before they are laid out.
  for (std::uint32_t k = 0; k < n.layoutCount; ++k)
    if (LayoutGroup* lg = t.layouts[n.firstLayout + k]; lg->enabled()) lg->Arrange();
}

std::uint64_t FontGeneration() {
  const Font* font = resources::DefaultFont();
  return font ? font->generation() : 0;
}

// True when nothing below the kept root n was stamped since `since` and
// the root itself kept its components and children.
bool QuietSince(const CanvasNode& n, std::uint64_t since) {
  const Transform& tf = n.go->transform();
  return tf.belowChangedAt() <= since && tf.markedAt() <= since && SameCounts(n);
}

// Draws kept branch i again from its recording, when nothing it depends on
// changed since: its stamps, its root's rectangle but for where it is, the
// state and clip from above, the atlas and the layout generation.
bool Replay(CanvasTree& t, std::uint32_t i, DrawList& list, bool inside) {
  CanvasNode& n = t.nodes[i];
  const KeptBranch& k = t.kept[std::size_t(n.kept)];
  if (!k.valid || k.layoutGeneration != gLayoutGeneration || !QuietSince(n, k.drawnAt)) return false;
  if (n.size != k.size || n.pixelScale != k.pixelScale || glm::mat3(n.world) != glm::mat3(k.world)) return false;
  const GroupState state = StateFor(t, i);
  const Clip& clip = t.nodes[n.parent].clipBelow;
  if (state.alpha != k.state.alpha || state.interactable != k.state.interactable ||
      state.blocksRaycasts != k.state.blocksRaycasts || clip.enabled != k.clip.enabled ||
      (clip.enabled && !(clip.rect == k.clip.rect)) || k.fontGeneration != FontGeneration())
    return false;
  n.state = state;
  n.clipBelow = clip;
  const auto base = std::uint32_t(list.vertices().size());
  const glm::vec2 offset = glm::vec2(n.world[3]) - k.origin;
  list.Play(k.drawing, offset);
  ++gKeptCounts.replayed;
  if (inside)  // a kept branch around this one records these too
    for (const DrawList::Recording::Snapped& sn : k.drawing.snapped)
      t.snapped.push_back({base + sn.first, sn.count, sn.origin + offset});
  return true;
}

// Keeps what kept branch i drew since the mark.
void KeepDrawing(CanvasTree& t, std::uint32_t i, const DrawList& list, const DrawList::Mark& from,
                 std::uint64_t fontBefore) {
  const CanvasNode& n = t.nodes[i];
  KeptBranch& k = t.kept[std::size_t(n.kept)];
  list.Record(from, k.drawing);
  ++gKeptCounts.recorded;
  k.drawing.snapped.clear();
  const auto first = std::uint32_t(from.vertices);
  for (const DrawList::Recording::Snapped& sn : t.snapped)
    if (sn.first >= first) k.drawing.snapped.push_back({sn.first - first, sn.count, sn.origin});
  k.fontGeneration = FontGeneration();
  k.valid = k.fontGeneration == fontBefore;  // the atlas started over half way: not worth keeping
  k.drawnAt = Transform::changeClock();
  k.layoutGeneration = gLayoutGeneration;
  k.origin = glm::vec2(n.world[3]);
  k.world = n.world;
  k.size = n.size;
  k.pixelScale = n.pixelScale;
  k.state = n.state;
  k.clip = i == 0 ? Clip{} : t.nodes[n.parent].clipBelow;
}

// Lays the tree out in tree order, skipping the branches of inactive
// objects, and those of kept branches in which nothing changed (drawn
// again from what they drew last). False when the tree changed shape (the
// caller makes it again).
template <typename Draw>
bool LayOutTree(CanvasTree& t, Draw& draw, DrawList* list) {
  constexpr bool kDrawing = !std::is_same_v<Draw, NoDraw>;
  auto& nodes = t.nodes;
  if (!SameCounts(nodes[0])) return false;
  t.snapped.clear();
  LayOutRoot(nodes[0]);
  Visit(t, 0, draw);
  // The kept branches being laid out element by element, innermost last,
  // and below which index elements are laid out afresh.
  struct Open {
    std::uint32_t node = 0, end = 0;
    DrawList::Mark mark;
    std::uint64_t font = 0;
  };
  Open open[kKeptDepth];
  int depth = 0;
  std::uint32_t freshUntil = 0;
  const auto close = [&] {
    const Open& o = open[--depth];
    nodes[o.node].laidBelowAt = Transform::changeClock();
    if constexpr (kDrawing) {
      if (list) KeepDrawing(t, o.node, *list, o.mark, o.font);
    }
  };
  for (std::uint32_t i = 1; i < nodes.size();) {
    while (depth > 0 && i >= open[depth - 1].end) close();
    CanvasNode& n = nodes[i];
    const CanvasNode& parent = nodes[n.parent];
    const auto& kids = parent.go->transform().children();
    if (n.sibling >= kids.size() || kids[n.sibling]->gameObject() != n.go) return false;
    if (!n.go->activeSelf()) {
      i = n.end;
      continue;
    }
    if (!SameCounts(n)) return false;
    if (i < freshUntil) n.generation = 0;
    LayOutChild(n, parent);
    if (n.kept >= 0) {
      // Drawing, the recording tells whether the root's rectangle changed;
      // laying out only, a root made again sends its elements after it.
      bool passOver = false;
      if constexpr (kDrawing) {
        passOver = list && Replay(t, i, *list, depth > 0);
      } else {
        passOver = n.change != LayoutChange::Made && QuietSince(n, n.laidBelowAt);
      }
      if (passOver) {
        n.staleBelow = n.staleBelow || n.end > i + 1;
        n.laidBelowAt = Transform::changeClock();
        // Kept branches come in rows of alike siblings (a bar per unit):
        // the one after the next most likely starts as far on again.
        if (const std::uint32_t ahead = n.end + (n.end - i); ahead < nodes.size()) __builtin_prefetch(&nodes[ahead]);
        i = n.end;
        continue;
      }
    }
    if (n.kept >= 0 && depth < kKeptDepth) {
      if (n.staleBelow) freshUntil = std::max(freshUntil, n.end);
      n.staleBelow = false;
      Open& o = open[depth++];
      o.node = i;
      o.end = n.end;
      if constexpr (kDrawing) {
        if (list) o.mark = list->Here();
      }
      o.font = FontGeneration();
    }
    Visit(t, i, draw, list, depth > 0);
    ++i;
  }
  while (depth > 0) close();
  return true;
}

// ---------------------------------------------------------------- walking

// Walks the laid-out tree in drawing order with the canvas groups' state
// and the clip of masks above, calling fn(graphic, state, clip, node) for
// each enabled picture of an active object that pointers may stop at: a
// branch under a group that lets pointers through, with no group below to
// change that, is passed over (the bars and texts over the map).
template <typename Fn>
void WalkHittablePictures(CanvasTree& t, Fn&& fn) {
  auto& nodes = t.nodes;
  for (std::uint32_t i = 0; i < nodes.size();) {
    CanvasNode& n = nodes[i];
    if (!n.go->activeInHierarchy()) {
      i = n.end;
      continue;
    }
    const GroupState state = StateFor(t, i);
    n.state = state;
    if (!state.blocksRaycasts && !n.groupBelow) {
      i = n.end;
      continue;
    }
    Clip clip = i == 0 ? Clip{} : nodes[n.parent].clipBelow;
    for (std::uint32_t k = 0; k < n.graphicCount; ++k)
      if (Graphic* g = t.graphics[n.firstGraphic + k]; g->enabled()) fn(*g, state, clip, n);
    n.clipBelow = ClipBelow(n, clip);
    ++i;
  }
}

}  // namespace

void ForgetLayouts() noexcept { ++gLayoutGeneration; }
void KeepLayouts(bool keep) noexcept { gKeepLayouts = keep; }
std::uint64_t LayoutGeneration() noexcept { return gLayoutGeneration; }

Canvas::Canvas() : tree_(std::make_unique<CanvasTree>()) {}
Canvas::Canvas(const Canvas& o) : Component(o), sortingOrder(o.sortingOrder), tree_(std::make_unique<CanvasTree>()) {}
Canvas::~Canvas() {
  auto& list = EnabledCanvases();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

float Canvas::scaleFactor() const {
  const CanvasScaler* s = GetComponent<CanvasScaler>();
  return s && s->enabled() ? s->ComputedScaleFactor() : 1.0f;
}

namespace {

// A root canvas covers the screen: its pivot at the screen's centre, one
// unit scaled to the scaler's pixels. A canvas inside another one is
// placed by its own rectangle like any element.
void FitToScreen(Canvas& c) {
  GameObject* go = c.gameObject();
  RectTransform* rt = go->GetComponent<RectTransform>();
  if (!rt) rt = go->AddComponent<RectTransform>();
  if (rt->parentRect()) return;
  const float s = c.scaleFactor();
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

// Fits the canvas and lays its tree out (drawing it too, with a draw). The
// tree is made again when something in it has gone, or when the pass finds
// an object with other children or components.
template <typename Draw>
void LayOutCanvas(Canvas& c, Draw& draw, DrawList* list = nullptr) {
  FitToScreen(c);
  if (!gKeepLayouts) ForgetLayouts();
  GameObject* go = c.gameObject();
  CanvasTree& t = c.tree();
  const DrawList::Mark before = list ? list->Here() : DrawList::Mark{};
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (t.nodes.empty() || t.nodes.front().go != go || t.builtAtGone != GoneEpoch()) BuildTree(t, go);
    if (LayOutTree(t, draw, list)) return;
    // What was drawn before the change was found is drawn again.
    if (list) list->Rewind(before);
    t.nodes.clear();
  }
}

}  // namespace

void Canvas::UpdateLayout() {
  NoDraw none;
  LayOutCanvas(*this, none);
}

void Canvas::OnEnable() { EnabledCanvases().push_back(this); }

void Canvas::OnDisable() {
  auto& list = EnabledCanvases();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void CollectCanvases(CanvasList& out) {
  (void)InterfaceTypesRegistered();
  out.count = 0;
  // In scene order: the active scene's roots, then the persistent scene's.
  const Scene* scenes[2] = {SceneManager::active(), SceneManager::persistent()};
  const auto rank = [&](const Canvas* c) {
    return std::pair<int, std::uint64_t>(c->gameObject()->scene() == scenes[0] ? 0 : 1, c->gameObject()->rootOrder());
  };
  for (Canvas* c : EnabledCanvases()) {
    const GameObject* go = c->gameObject();
    if (!go || go->parent() || !go->activeInHierarchy() || !c->enabled()) continue;
    if (go->GetComponent<Canvas>() != c) continue;  // an object's first canvas only
    if (!go->scene() || (go->scene() != scenes[0] && go->scene() != scenes[1])) continue;
    if (out.count >= CanvasList::kCapacity) break;
    // Insertion in place: by scene, then by place among the roots.
    int j = out.count++;
    for (; j > 0 && rank(c) < rank(out.items[std::size_t(j - 1)]); --j) out.items[std::size_t(j)] = out.items[std::size_t(j - 1)];
    out.items[std::size_t(j)] = c;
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

KeptBranchCounts LastKeptBranchCounts() noexcept { return gKeptCounts; }

void BuildDrawList(DrawList& list) {
  list.Clear();
  gKeptCounts = {};
  CanvasList canvases;
  CollectCanvases(canvases);
  for (int attempt = 0; attempt < 2; ++attempt) {
    Font* font = resources::DefaultFont();
    const std::uint64_t generation = font ? font->generation() : 0;
    auto draw = [&](Graphic& g, const GroupState& state, const Clip& clip, const CanvasNode& n) {
      if (state.alpha <= 0.0f) return;
      DrawContext ctx{&list, state.alpha, n.pixelScale, clip};
      if (n.rt) {  // a picture's rectangle is its object's
        ctx.corners = n.corners;
        ctx.size = n.size;
      }
      g.Populate(ctx);
    };
    for (Canvas* c : canvases) LayOutCanvas(*c, draw, &list);
    // The atlas started over half way: the earlier texts point at cleared
    // space, so draw the frame once more against the fresh atlas.
    if (!font || font->generation() == generation) break;
    list.Clear();
    gKeptCounts = {};
  }
}

void RaycastAll(glm::vec2 p, std::vector<RaycastResult>& out) {
  out.clear();
  CanvasList canvases;
  CollectCanvases(canvases);
  int depth = 0;
  for (Canvas* c : canvases) {
    c->UpdateLayout();
    WalkHittablePictures(c->tree(), [&](Graphic& g, const GroupState& state, const Clip& clip, const CanvasNode& n) {
      ++depth;
      if (!g.raycastTarget || !state.blocksRaycasts) return;
      if (clip.enabled && !clip.rect.Contains(p)) return;
      const RectTransform* rt = n.rt;
      if (rt && rt->ContainsScreenPoint(p)) out.push_back({g.gameObject(), &g, depth});
    });
  }
  // Collected in drawing order: the topmost came last.
  std::reverse(out.begin(), out.end());
}

}  // namespace vk::ui
