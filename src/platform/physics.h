// Physics as the game sees it: sphere and box collider components on scene
// objects, and the queries the game asks (sphere overlap, ray casts, sphere
// casts, line tests) answered in colliders and their objects.
//
// Colliders keep their proxy in the physics world (platform/physics_world.h)
// in step with their object: before a query, every enabled collider whose
// transform, or a parent's, changed since the last look is re-read (the
// transforms' change clock says which), so a creep moved in a fixed step or
// a shot moved in a routine is found where it now is. Layer changes are
// seen the same way. A shape changed through its setters counts at once;
// one written straight into the fields counts from the next fixed step
// (or `SyncNow`). Poses are re-read when something asks: a battle that
// moves thousands of creeps a step and asks physics nothing pays nothing.
//
// Contacts: a sphere collider with `reportsContacts` is a moving sphere (a
// shot). After each fixed step the engine finds what such spheres began to
// touch, and every enabled component on the sphere's object that also
// derives from vk::ContactListener hears `OnContactBegin(other)` once per
// touching pair, until the two part again. Layer pairs switched off with
// `Physics::IgnoreLayerCollision` never touch; colliders of one object never
// touch each other.
#pragma once

#include "platform/component.h"
#include "platform/physics_world.h"
#include "platform/ray.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vk {

class Collider;
class GameObject;
class Transform;

// Mixed into a component that wants to hear its object's moving sphere
// touch something.
class ContactListener {
 public:
  virtual void OnContactBegin(Collider& other) = 0;

 protected:
  ~ContactListener() = default;
};

// The collider component base: one proxy in the physics world, on the
// object's layer, enabled while the component is active and enabled.
class Collider : public Component {
 public:
  Collider() = default;
  // A copy (a spawned template) has the same shape and a proxy of its own.
  Collider(const Collider& other);
  ~Collider() override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The proxy in the physics world (names nothing before the first enable).
  [[nodiscard]] ColliderId id() const noexcept { return id_; }
  // Re-reads the object's pose and layer and the shape now.
  void SyncNow();

 protected:
  // Writes the world shape of this collider to its proxy.
  virtual void WriteShape(PhysicsWorld& world, const Transform& t) = 0;
  // Whether the designer's shape numbers changed since the last write.
  [[nodiscard]] virtual bool ShapeChanged() const = 0;
  [[nodiscard]] virtual bool Reports() const { return false; }
  // Adds this collider's proxy to the world.
  virtual ColliderId Create(PhysicsWorld& world) = 0;

 private:
  friend struct PhysicsAccess;
  friend class Physics;
  void Enter();
  void Sync(PhysicsWorld& world, bool force);
  // Shape numbers and the contact switch only; whether it reports contacts.
  bool SyncFields(PhysicsWorld& world);
  void SyncReports(PhysicsWorld& world);
  void Release();

  ColliderId id_;
  std::uint64_t syncedAt_ = 0;   // transform change clock at the last sync
  std::size_t listIndex_ = kNotListed;
  int layer_ = -1;
  bool reports_ = false;
  static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
};

class SphereCollider final : public Collider {
  VK_COMPONENT(SphereCollider)
 public:
  glm::vec3 center{0.0f};  // in the object's own space
  float radius = 0.5f;     // in the object's own units, times its largest world scale
  // A moving sphere (a shot) that tells its object what it touches.
  bool reportsContacts = false;

  void SetCenter(glm::vec3 c);
  void SetRadius(float r);
  [[nodiscard]] glm::vec3 worldCenter() const;
  [[nodiscard]] float worldRadius() const;

 protected:
  void WriteShape(PhysicsWorld& world, const Transform& t) override;
  [[nodiscard]] bool ShapeChanged() const override;
  [[nodiscard]] bool Reports() const override { return reportsContacts; }
  ColliderId Create(PhysicsWorld& world) override;

 private:
  glm::vec3 writtenCenter_{0.0f};
  float writtenRadius_ = -1.0f;
};

class BoxCollider final : public Collider {
  VK_COMPONENT(BoxCollider)
 public:
  glm::vec3 center{0.0f};  // in the object's own space
  glm::vec3 size{1.0f};    // edge lengths in the object's own units, scaled and turned with it

  void SetCenter(glm::vec3 c);
  void SetSize(glm::vec3 s);

 protected:
  void WriteShape(PhysicsWorld& world, const Transform& t) override;
  [[nodiscard]] bool ShapeChanged() const override;
  ColliderId Create(PhysicsWorld& world) override;

 private:
  glm::vec3 writtenCenter_{0.0f};
  glm::vec3 writtenSize_{-1.0f};
};

// One hit of a cast, in colliders and objects.
struct RaycastHit {
  glm::vec3 point{0.0f};   // on the collider's surface
  glm::vec3 normal{0.0f};  // of the surface there, facing the caster
  float distance = 0.0f;   // along the ray (of the sphere's centre for sphere casts)
  Collider* collider = nullptr;

  [[nodiscard]] GameObject* gameObject() const noexcept;
  [[nodiscard]] Transform* transform() const noexcept;
};

// The scene's physics queries. Only enabled colliders on the layers of the
// mask are found; results come in the orders physics_world.h describes
// (overlaps by collider creation, hits by distance). Output vectors are
// cleared and refilled, reusing their storage.
class Physics {
 public:
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kUnlimited,
                      LayerMask mask = kAllLayers);
  static bool Raycast(const Ray& ray, float maxDistance = kUnlimited, LayerMask mask = kAllLayers);
  static std::size_t RaycastAll(const Ray& ray, std::vector<RaycastHit>& out,
                                float maxDistance = kUnlimited, LayerMask mask = kAllLayers);
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                         float maxDistance = kUnlimited, LayerMask mask = kAllLayers);
  static bool Linecast(glm::vec3 from, glm::vec3 to, LayerMask mask = kAllLayers);
  static bool Linecast(glm::vec3 from, glm::vec3 to, RaycastHit& hit, LayerMask mask = kAllLayers);
  // `radius` may be kUnlimited: every collider on the mask.
  static std::size_t OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                   LayerMask mask = kAllLayers);
  // Whether any collider touches the ball.
  static bool CheckSphere(glm::vec3 center, float radius, LayerMask mask = kAllLayers);

  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  [[nodiscard]] static bool GetIgnoreLayerCollision(int a, int b);

  // Brings every proxy up to date now (queries do it by themselves).
  static void SyncTransforms();
  // Puts the colliders of the loaded scenes that will be enabled once their
  // objects wake into the world until LeaveWakingColliders: a manager that
  // asks about the ground and the scenery while its scene is still waking
  // (a platform's grid built during the level's set-up) sees what the
  // player will see. A collider whose own enable ran in between stays.
  static void EnterWakingColliders();
  static void LeaveWakingColliders();
  // Re-reads every collider (fields included), finds the contacts begun
  // since the last step and tells the listeners; the engine calls it after
  // every fixed step.
  static void StepContacts();
  // Enabled colliders now.
  [[nodiscard]] static std::size_t ColliderCount();
  [[nodiscard]] static PhysicsWorld& world();
};

}  // namespace vk
