#include "platform/physics.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace vk {

// The scene's physics: the world of proxies and the colliders that own
// them. Never destroyed, so colliders freed at the very end of the program
// still find it.
struct PhysicsAccess {
  struct State {
    PhysicsWorld world;
    std::vector<Collider*> enabled;  // colliders whose proxy is enabled
    std::vector<Collider*> waking;   // entered before their own enable
    std::uint64_t syncedClock = ~std::uint64_t{0};
    bool hooked = false;
    std::vector<ColliderId> ids;
    std::vector<PhysicsHit> hits;
    std::vector<ContactBegin> begins;
  };

  static State& S() {
    static State* s = new State;
    return *s;
  }

  static Collider* Of(ColliderId id) { return static_cast<Collider*>(S().world.Owner(id)); }

  static void List(Collider* c) {
    State& s = S();
    if (c->listIndex_ != Collider::kNotListed) return;
    c->listIndex_ = s.enabled.size();
    s.enabled.push_back(c);
  }

  static void Unlist(Collider* c) {
    State& s = S();
    if (c->listIndex_ == Collider::kNotListed) return;
    Collider* last = s.enabled.back();
    s.enabled[c->listIndex_] = last;
    last->listIndex_ = c->listIndex_;
    s.enabled.pop_back();
    c->listIndex_ = Collider::kNotListed;
  }

  // Re-reads every enabled collider when anything moved since the last
  // look; each collider re-reads only when its own chain moved.
  static void SyncAll(bool always = false) {
    State& s = S();
    const std::uint64_t clock = Transform::changeClock();
    if (clock == s.syncedClock && !always) return;
    for (Collider* c : s.enabled) c->Sync(s.world, false);
    s.syncedClock = clock;
  }

  // Re-reads the shape numbers and the contact switch of every enabled
  // collider, leaving poses for later; true when any of them reports
  // contacts.
  static bool SyncFieldsAll() {
    State& s = S();
    bool reports = false;
    for (Collider* c : s.enabled) reports |= c->SyncFields(s.world);
    return reports;
  }

  static void Fill(const PhysicsHit& h, RaycastHit& out) {
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    out.collider = Of(h.collider);
  }

  static void EnsureHooked() {
    State& s = S();
    if (s.hooked) return;
    s.hooked = true;
    Engine::AddHook(EnginePhase::AfterFixedStep, [] { Physics::StepContacts(); });
  }

  // Tells every listening component on the moving sphere's object.
  static void Deliver(const ContactBegin& b) {
    PhysicsWorld& w = S().world;
    if (!w.Enabled(b.self) || !w.Enabled(b.other)) return;  // switched off by an earlier contact
    Collider* self = Of(b.self);
    Collider* other = Of(b.other);
    if (!self || !other) return;
    GameObject* go = self->gameObject();
    const auto& comps = go->components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (!c->isActiveAndEnabled()) continue;
      if (auto* l = dynamic_cast<ContactListener*>(c)) {
        l->OnContactBegin(*other);
        if (!w.Enabled(b.self) || !w.Enabled(b.other)) return;
      }
    }
  }
};

namespace {
PhysicsAccess::State& S() { return PhysicsAccess::S(); }
}  // namespace

// ---------------------------------------------------------------------------
// Collider
// ---------------------------------------------------------------------------

Collider::Collider(const Collider& other) : Component(other) {}

Collider::~Collider() { Release(); }

void Collider::Release() {
  PhysicsAccess::Unlist(this);
  if (S().world.Contains(id_)) S().world.Remove(id_);
  id_ = {};
}

void Collider::OnEnable() { Enter(); }

// Creates the proxy on first use and brings it up to date: a pooled copy
// switched back on is found where it now stands.
void Collider::Enter() {
  PhysicsWorld& w = S().world;
  PhysicsAccess::EnsureHooked();
  if (!w.Contains(id_)) {
    id_ = Create(w);
    w.SetOwner(id_, this);
    w.SetGroup(id_, reinterpret_cast<std::uintptr_t>(gameObject()));
    layer_ = -1;
  }
  w.SetEnabled(id_, true);
  PhysicsAccess::List(this);
  Sync(w, true);
}

void Collider::OnDisable() {
  PhysicsWorld& w = S().world;
  if (w.Contains(id_)) w.SetEnabled(id_, false);
  PhysicsAccess::Unlist(this);
}

void Collider::OnDestroy() { Release(); }

void Collider::SyncNow() {
  if (S().world.Contains(id_)) Sync(S().world, true);
}

// Re-reads pose, layer and shape where they may have changed. A layer
// change counts as a change of the object's transform, so an object that
// neither moved nor changed its layer costs a look at its stamps only.
void Collider::Sync(PhysicsWorld& world, bool force) {
  const Transform& t = transform();
  bool moved = force || ShapeChanged();
  for (const Transform* p = &t; p && !moved; p = p->parent()) moved = p->changedAt() > syncedAt_;
  if (moved) {
    WriteShape(world, t);
    const int layer = gameObject()->layer();
    if (layer != layer_) {
      world.SetLayer(id_, layer);
      layer_ = layer;
    }
  }
  SyncReports(world);
  syncedAt_ = Transform::changeClock();
}

// The shape numbers and the contact switch only: a shape written straight
// into its fields is written whole (pose and layer too); a pose that
// changed waits for the next full look.
bool Collider::SyncFields(PhysicsWorld& world) {
  if (ShapeChanged()) Sync(world, true);
  SyncReports(world);
  return reports_;
}

void Collider::SyncReports(PhysicsWorld& world) {
  if (Reports() == reports_) return;
  reports_ = Reports();
  world.SetReportsContacts(id_, reports_);
}

// ---------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------

namespace {

// The lengths of the object's world axes: its world scale, without signs.
glm::vec3 AxisScale(const glm::mat4& m) {
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

}  // namespace

ColliderId SphereCollider::Create(PhysicsWorld& world) {
  return world.AddSphere({worldCenter(), worldRadius()}, gameObject()->layer(), this);
}

void SphereCollider::SetCenter(glm::vec3 c) {
  center = c;
  SyncNow();
}

void SphereCollider::SetRadius(float r) {
  radius = r;
  SyncNow();
}

glm::vec3 SphereCollider::worldCenter() const { return transform().TransformPoint(center); }

float SphereCollider::worldRadius() const {
  const glm::vec3 s = AxisScale(transform().localToWorldMatrix());
  return std::abs(radius) * std::max({s.x, s.y, s.z});
}

void SphereCollider::WriteShape(PhysicsWorld& world, const Transform& t) {
  const glm::mat4 m = t.localToWorldMatrix();
  const glm::vec3 s = AxisScale(m);
  const glm::vec3 c(m * glm::vec4(center, 1.0f));
  world.SetSphere(id(), {c, std::abs(radius) * std::max({s.x, s.y, s.z})});
  writtenCenter_ = center;
  writtenRadius_ = radius;
}

bool SphereCollider::ShapeChanged() const {
  return radius != writtenRadius_ || center != writtenCenter_;
}

ColliderId BoxCollider::Create(PhysicsWorld& world) {
  return world.AddBox({transform().TransformPoint(center), glm::abs(size) * 0.5f, {}},
                      gameObject()->layer(), this);
}

void BoxCollider::WriteShape(PhysicsWorld& world, const Transform& t) {
  const glm::mat4 m = t.localToWorldMatrix();
  const glm::vec3 c(m * glm::vec4(center, 1.0f));
  world.SetBox(id(), {c, glm::abs(size) * 0.5f * AxisScale(m), t.rotation()});
  writtenCenter_ = center;
  writtenSize_ = size;
}

void BoxCollider::SetCenter(glm::vec3 c) {
  center = c;
  SyncNow();
}

void BoxCollider::SetSize(glm::vec3 s) {
  size = s;
  SyncNow();
}

bool BoxCollider::ShapeChanged() const { return size != writtenSize_ || center != writtenCenter_; }

VK_REGISTER_COMPONENT(SphereCollider, f) {
  f.Add("center", &SphereCollider::center);
  f.Add("radius", &SphereCollider::radius);
  f.Add("reportsContacts", &SphereCollider::reportsContacts);
}

VK_REGISTER_COMPONENT(BoxCollider, f) {
  f.Add("center", &BoxCollider::center);
  f.Add("size", &BoxCollider::size);
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

GameObject* RaycastHit::gameObject() const noexcept {
  return collider ? collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const noexcept {
  return collider ? &collider->transform() : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
  PhysicsAccess::SyncAll();
  PhysicsHit h;
  if (!S().world.Raycast(ray, h, maxDistance, mask)) return false;
  PhysicsAccess::Fill(h, hit);
  return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, mask);
}

std::size_t Physics::RaycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance,
                                LayerMask mask) {
  PhysicsAccess::SyncAll();
  PhysicsAccess::State& s = S();
  s.world.RaycastAll(ray, s.hits, maxDistance, mask);
  out.resize(s.hits.size());
  for (std::size_t i = 0; i < s.hits.size(); ++i) PhysicsAccess::Fill(s.hits[i], out[i]);
  return out.size();
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         LayerMask mask) {
  PhysicsAccess::SyncAll();
  PhysicsHit h;
  if (!S().world.SphereCast(ray, radius, h, maxDistance, mask)) return false;
  PhysicsAccess::Fill(h, hit);
  return true;
}

bool Physics::Linecast(glm::vec3 from, glm::vec3 to, LayerMask mask) {
  RaycastHit hit;
  return Linecast(from, to, hit, mask);
}

bool Physics::Linecast(glm::vec3 from, glm::vec3 to, RaycastHit& hit, LayerMask mask) {
  PhysicsAccess::SyncAll();
  PhysicsHit h;
  if (!S().world.Linecast(from, to, &h, mask)) return false;
  PhysicsAccess::Fill(h, hit);
  return true;
}

std::size_t Physics::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                   LayerMask mask) {
  PhysicsAccess::SyncAll();
  PhysicsAccess::State& s = S();
  s.world.OverlapSphere(center, radius, s.ids, mask);
  out.resize(s.ids.size());
  for (std::size_t i = 0; i < s.ids.size(); ++i) out[i] = PhysicsAccess::Of(s.ids[i]);
  return out.size();
}

bool Physics::CheckSphere(glm::vec3 center, float radius, LayerMask mask) {
  PhysicsAccess::SyncAll();
  return S().world.OverlapSphere(center, radius, S().ids, mask) > 0;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  S().world.IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  return S().world.GetIgnoreLayerCollision(a, b);
}

void Physics::SyncTransforms() { PhysicsAccess::SyncAll(); }

void Physics::EnterWakingColliders() {
  for (Collider* c : FindObjectsOfType<Collider>(true)) {
    if (c->isActiveAndEnabled() || !c->enabled() || !SwitchedOnToRoot(c->gameObject())) continue;
    c->Enter();
    S().waking.push_back(c);
  }
}

// A collider still waiting for its enable leaves again: should its object
// be switched off before it wakes, nothing of it stays in the world.
void Physics::LeaveWakingColliders() {
  for (Collider* c : S().waking) {
    if (!c->isActiveAndEnabled()) c->OnDisable();
  }
  S().waking.clear();
}

/*
 * Contacts need every pose only while some sphere reports them: without
 * one, the step re-reads what a pose does not show (shape numbers written
 * into the fields, the contact switch) and leaves the moved poses for the
 * next query, which re-reads them first. The world still takes its step,
 * so pairs that touched before are forgotten.
 */
void Physics::StepContacts() {
  if (PhysicsAccess::SyncFieldsAll()) PhysicsAccess::SyncAll(true);
  PhysicsAccess::State& s = S();
  const auto begins = s.world.StepContacts();
  if (begins.empty()) return;
  // A listener may spawn, move or remove colliders: work from a copy.
  s.begins.assign(begins.begin(), begins.end());
  for (const ContactBegin& b : s.begins) PhysicsAccess::Deliver(b);
}

std::size_t Physics::ColliderCount() { return S().enabled.size(); }

PhysicsWorld& Physics::world() { return S().world; }

// Named by the component registry so the colliders' registration is always
// linked into the program (content may be the only thing that names them).
void KeepColliderTypes() {}

}  // namespace vk
