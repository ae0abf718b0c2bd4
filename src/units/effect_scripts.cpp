/*
 * Drives purely visual motion in two ways: Update moves a transform or texture a little each
 * frame, while routines handle what happens in timed steps. Awake and Start find the components
 * that the other methods then rely on. Routines started in OnEnable run anew each time a pooled
 * object is shown; RandomRotate's starts once and only picks targets, which its Update eases
 * towards.
 */
#include "units/effect_scripts.h"

#include <cmath>

#include "core/object_pool.h"
#include "platform/game_object.h"
#include "platform/line_renderer.h"
#include "platform/mathf.h"
#include "platform/mesh_renderer.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace td {

// ============================================================ LaserFade

void LaserFade::Awake() { lineR = gameObject()->GetComponent<vk::LineRenderer>(); }

// Fade uses lineR and its material unchecked, so this test must come before it starts.
void LaserFade::OnEnable() {
  if (lineR && !lineR->sharedMaterials.empty()) StartRoutine(Fade());
}

void LaserFade::Update() {
  if (!lineR || lineR->sharedMaterials.empty()) return;
  uvOffset += uvAnimationRate * vk::Time::deltaTime();
  lineR->material()->SetTextureOffset("_MainTex", uvOffset);
}

vk::Routine LaserFade::Fade() {
  float d = 0;
  vk::Material* m = lineR->material();
  m->SetColor("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f});
  while (true) {
    // Ends on exactly zero alpha, since the formula below would go negative once d passes 1.
    if (d >= 1) {
      m->SetColor("_TintColor", {0.5f, 0.5f, 0.5f, 0.0f});
      co_return;
    }
    // With a 0.02 s fixed step, d grows by 0.08: alpha runs 0.5, 0.46, 0.42 and so on down to
    // 0.02, then 0 on the thirteenth step, after about 0.26 s.
    m->SetColor("_TintColor", {0.5f, 0.5f, 0.5f, (1 - d) * 0.5f});
    d += 4 * vk::Time::fixedDeltaTime();
    co_await vk::WaitSeconds(vk::Time::fixedDeltaTime());
  }
}

// ============================================================ SelfDeactivator

void SelfDeactivator::OnEnable() { StartRoutine(Countdown()); }

vk::Routine SelfDeactivator::Countdown() {
  co_await vk::WaitSeconds(duration);
  if (useObjectPool)
    ObjectPoolManager::Unspawn(gameObject());
  else
    vk::Destroy(gameObject());
}

// ============================================================ Blink_MGMuzzle

void Blink_MGMuzzle::Start() {
  thisT = &transform();
  ren = gameObject()->GetComponent<vk::Renderer>();
}

void Blink_MGMuzzle::OnEnable() {
  // An earlier showing may have ended with the renderer switched off.
  if (ren) ren->SetEnabled(true);
  StartRoutine(Blink());
}

vk::Routine Blink_MGMuzzle::Blink() {
  while (true) {
    // Start may not have run at the first enable, so this waits frame by frame until ren is set.
    if (!ren) {
      co_await vk::NextFrame();
      continue;
    }
    vk::Rng& r = vk::Random::Visual();
    // Set from the fixed point rather than the current position, so the jitter never adds up to a
    // drift.
    thisT->SetLocalPosition(glm::vec3(0, 0, 0.5f) + glm::vec3(r.Range(-posOffset, posOffset),
                                                             r.Range(-posOffset, posOffset),
                                                             r.Range(-posOffset, posOffset)));
    ren->SetEnabled(!ren->enabled());
    co_await vk::WaitSeconds(0.05);
  }
}

// ============================================================ RandomRotate

void RandomRotate::Start() { StartRoutine(Swing()); }

vk::Routine RandomRotate::Swing() {
  vk::Rng& r = vk::Random::Visual();
  co_await vk::WaitSeconds(r.Range(1.0f, 5.0f));
  while (true) {
    rotateSpeed = float(r.Range(3, 6));  // a whole number from 3 to 5
    const float angle = r.Range(min, max);
    glm::vec3 euler(0.0f);
    // The axis value is the index into the angles, so X, Y and Z must stay 0, 1 and 2.
    euler[int(rotateAxis)] = angle;
    targetRot = vk::EulerToQuat(euler);
    co_await vk::WaitSeconds(r.Range(3.0f, 5.0f));
  }
}

void RandomRotate::Update() {
  if (rotateSpeed <= 0) return;  // no swing drawn yet
  // Covers a share of the angle still left, so the turn slows as it nears the target: at speed 4
  // and a 0.02 s frame, 8% per frame.
  transform().SetLocalRotation(vk::Slerp(transform().localRotation(), targetRot, vk::Time::deltaTime() * rotateSpeed));
}

// ============================================================ RotateYaxis

void RotateYaxis::Start() { thisT = &transform(); }

void RotateYaxis::Update() {
  // The default speed of 5 gives 175 degrees a second.
  if (thisT) thisT->Rotate({0.0f, speed * 35 * vk::Time::deltaTime(), 0.0f}, vk::Space::World);
}

// ============================================================ RscTowerPump

void RscTowerPump::Start() {
  thisT = &transform();
  origin = thisT->localPosition();
}

void RscTowerPump::Update() {
  if (!thisT) return;
  const float t = vk::Time::time();
  // The absolute value keeps the part at or below origin; measuring from origin each frame
  // prevents drift.
  thisT->SetLocalPosition(origin - glm::vec3(0.0f, mag * std::abs(std::sin(t * speed)), 0.0f));
}

// ============================================================ CombineMesh

// The children's meshes, placed as they stand under the object, become the
// object's own mesh with the first child's material; their renderers go off.
void CombineMesh::Start() { vk::CombineChildMeshes(gameObject()); }

// ============================================================ designer-set fields

VK_ENUM(RandomRotate::Axis_, X, Y, Z);

VK_REGISTER_COMPONENT(td::LaserFade, f) {
  f.Add("uvAnimationRate", &LaserFade::uvAnimationRate);
  f.Add("uvOffset", &LaserFade::uvOffset);
}
VK_REGISTER_COMPONENT(td::SelfDeactivator, f) {
  f.Add("useObjectPool", &SelfDeactivator::useObjectPool);
  f.Add("duration", &SelfDeactivator::duration);
}
VK_REGISTER_COMPONENT(td::Blink_MGMuzzle, f) { f.Add("posOffset", &Blink_MGMuzzle::posOffset); }
VK_REGISTER_COMPONENT(td::RandomRotate, f) {
  f.Add("rotateAxis", &RandomRotate::rotateAxis);
  f.Add("min", &RandomRotate::min);
  f.Add("max", &RandomRotate::max);
}
VK_REGISTER_COMPONENT(td::RotateYaxis, f) { f.Add("speed", &RotateYaxis::speed); }
VK_REGISTER_COMPONENT(td::RscTowerPump, f) {
  f.Add("speed", &RscTowerPump::speed);
  f.Add("mag", &RscTowerPump::mag);
}
VK_REGISTER_COMPONENT(td::CombineMesh, f) { (void)f; }

}  // namespace td
