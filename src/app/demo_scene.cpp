/*
 * Builds a small animated battlefield entirely in code, so that drawing, lighting, particles,
 * sound and movement can be tried without a scene file. Registration stores a builder under the
 * name "demo"; nothing exists until the scene manager calls it. The builder makes the materials,
 * camera, sun and ground first, then the towers, walking units, path line and sparks out of
 * primitive parts. After that the scene runs by itself through small components: units move in the
 * fixed step, while turrets, blur and gunfire advance once per frame. The unit spacing and the
 * walkers' wrap range both rest on a 36-unit stretch of road, so they must change together.
 */
#include "app/demo_scene.h"

#include "platform/audio.h"
#include "platform/blur_effect.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/light.h"
#include "platform/line_renderer.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_system.h"
#include "platform/scene.h"
#include "platform/time.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace demo {
namespace {

// Takes six hex digits, red highest, and scales each byte to 0..1: 0x56B4E9 gives 86/255, 180/255,
// 233/255, or about 0.34, 0.71, 0.91. Bits above the lowest 24 are dropped, so opacity can only
// come in through the second argument.
glm::vec4 Hex(unsigned rgb, float a = 1.0f) {
  return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, a};
}

// The palette of the game's factions.
struct Palette {
  std::shared_ptr<vk::Material> towerBody = std::make_shared<vk::Material>("TowerBody", Hex(0x56B4E9));
  std::shared_ptr<vk::Material> towerTrim = std::make_shared<vk::Material>("TowerTrim", Hex(0x0072B2));
  std::shared_ptr<vk::Material> towerCap = std::make_shared<vk::Material>("TowerCap", Hex(0xF2F2F2));
  std::shared_ptr<vk::Material> steel = std::make_shared<vk::Material>("Steel", Hex(0x5E6770));
  std::shared_ptr<vk::Material> creepBody = std::make_shared<vk::Material>("CreepBody", Hex(0xD55E00));
  std::shared_ptr<vk::Material> creepTop = std::make_shared<vk::Material>("CreepTop", Hex(0xE69F00));
  std::shared_ptr<vk::Material> gear = std::make_shared<vk::Material>("RunningGear", Hex(0x2B2B2B));
  std::shared_ptr<vk::Material> grass = std::make_shared<vk::Material>("Terrain", Hex(0x6B7F4A));
  std::shared_ptr<vk::Material> road = std::make_shared<vk::Material>("Road", Hex(0x55585A));
  std::shared_ptr<vk::Material> pad = std::make_shared<vk::Material>("Pad", glm::vec4(1.0f));
};

// Position, size and angles are relative to the parent; with a null parent they are world values.
// The tower, turret and unit roots are never scaled, so a part's size isn't stretched by what it
// hangs from.
vk::GameObject* Part(const char* name, vk::GameObject* parent, vk::PrimitiveType type,
                     const std::shared_ptr<vk::Material>& m, glm::vec3 pos, glm::vec3 size, glm::vec3 euler = {}) {
  vk::GameObject* go = vk::GameObject::Create(name, parent);
  go->transform().SetLocalPosition(pos);
  go->transform().SetLocalScale(size);
  go->transform().SetLocalEulerAngles(euler);
  go->AddComponent<vk::MeshRenderer>(type, m);
  return go;
}

// Walks along +x at a steady pace in fixed steps and wraps round the road,
// so drawing between steps has something to smooth.
class DemoWalker : public vk::Component {
  // Only x changes, so a unit keeps the lane it was placed in. The wrap looks at maxX alone and
  // therefore needs a positive speed.
  VK_COMPONENT(DemoWalker)
  float speed = 2.0f;  // world units per second
  float minX = -18.0f, maxX = 18.0f;

  void FixedUpdate() override {
    vk::Transform& t = transform();
    glm::vec3 p = t.position();
    p.x += speed * vk::Time::deltaTime();
    if (p.x > maxX) {
      // The overshoot is carried over to keep the spacing within a lane: a step ending at 18.03
      // lands on -17.97, not on -18.
      p.x = minX + (p.x - maxX);
      t.SetPosition(p);
      // The jump must not be smoothed like a normal step, or the unit would be drawn sweeping back
      // across the whole road.
      t.SnapInterpolation();
      return;
    }
    t.SetPosition(p);
  }
};

// Spins a turret slowly about the vertical.
class DemoSpin : public vk::Component {
  VK_COMPONENT(DemoSpin)
  float degreesPerSecond = 30.0f;
  void Update() override { transform().Rotate({0.0f, degreesPerSecond * vk::Time::deltaTime(), 0.0f}); }
};

// B toggles the blur, fading it in and out over a quarter second.
class DemoBlurToggle : public vk::Component {
  // The blur pointer is borrowed from the camera object and set by BuildDemo. While it is null the
  // key still flips the state, but nothing fades.
  VK_COMPONENT(DemoBlurToggle)
  vk::BlurEffect* blur = nullptr;
  bool on = false;
  void Update() override {
    const vk::Input* in = vk::Input::instance;
    if (in && in->GetKeyDown(vk::Key::B)) on = !on;
    if (!blur) return;
    const float target = on ? 2.0f : 0.0f;
    // Eight units a second covers the range of 2 in 0.25 s. Unscaled time keeps the fade
    // independent of the game's speed, and the clamp below stops it exactly on the target. A press
    // in mid-fade turns round from the current size.
    const float step = vk::Time::unscaledDeltaTime() * 8.0f;
    blur->blurSize = blur->blurSize < target ? std::min(target, blur->blurSize + step)
                                             : std::max(target, blur->blurSize - step);
  }
};

// A tower's gun cracks now and then.
class DemoGunfire : public vk::Component {
  VK_COMPONENT(DemoGunfire)
  float interval = 0.8f;  // seconds between shots
  // Starts at zero, so the first update with the component fires at once.
  float wait = 0.0f;
  void Update() override {
    wait -= vk::Time::deltaTime();
    if (wait > 0.0f) return;
    // Restarts from the full interval and drops any overshoot, so a long frame gives one shot, not
    // a burst to catch up.
    wait = interval;
    if (auto* src = GetComponent<vk::AudioSource>()) src->Play();
  }
};

void BuildTower(const Palette& pal, glm::vec3 at, float yaw, int kind) {
  vk::GameObject* tower = vk::GameObject::Create("Tower");
  tower->transform().SetPosition(at);
  Part("Base", tower, vk::PrimitiveType::Cylinder, pal.towerTrim, {0, 0.15f, 0}, {1.4f, 0.3f, 1.4f});
  Part("Body", tower, vk::PrimitiveType::Box, pal.towerBody, {0, 0.7f, 0}, {1.0f, 0.8f, 1.0f});
  // The turret is a separate node so that its spin carries the cap and the barrels or coil while
  // base and body stand still.
  vk::GameObject* turret = vk::GameObject::Create("Turret", tower);
  turret->transform().SetLocalPosition({0, 1.25f, 0});
  turret->transform().SetLocalEulerAngles({0, yaw, 0});
  // Kinds 0, 1 and 2 turn at 20, 30 and 40 degrees per second.
  turret->AddComponent<DemoSpin>()->degreesPerSecond = 20.0f + 10.0f * float(kind);
  Part("Cap", turret, kind == 1 ? vk::PrimitiveType::Sphere : vk::PrimitiveType::Box, pal.towerCap, {0, 0, 0},
       {0.8f, 0.3f, 0.8f});
  if (kind == 2) {
    Part("Coil", turret, vk::PrimitiveType::Cone, pal.towerBody, {0, 0.55f, 0}, {0.5f, 0.8f, 0.5f});
  } else {
    // The quarter turn about x lays the cylinder's long y axis along the turret's z, so the barrel
    // points outward instead of up.
    Part("Barrel", turret, vk::PrimitiveType::Cylinder, pal.steel, {0.12f, 0.05f, 0.55f}, {0.12f, 0.8f, 0.12f},
         {90, 0, 0});
    Part("Barrel2", turret, vk::PrimitiveType::Cylinder, pal.steel, {-0.12f, 0.05f, 0.55f}, {0.12f, 0.8f, 0.12f},
         {90, 0, 0});
  }
}

void BuildUnit(const Palette& pal, glm::vec3 at, float speed) {
  vk::GameObject* unit = vk::GameObject::Create("Creep");
  unit->transform().SetPosition(at);
  unit->transform().SetEulerAngles({0, 90, 0});  // facing +x, the way it walks
  auto* w = unit->AddComponent<DemoWalker>();
  w->speed = speed;
  Part("Hull", unit, vk::PrimitiveType::Box, pal.creepBody, {0, 0.35f, 0}, {0.6f, 0.3f, 0.9f});
  Part("Cab", unit, vk::PrimitiveType::Box, pal.creepTop, {0, 0.6f, -0.1f}, {0.45f, 0.22f, 0.4f});
  // Turned about z, the cylinder's 0.1 thickness runs across the unit, leaving an oval 0.7 long
  // and 0.3 high on each side.
  Part("WheelL", unit, vk::PrimitiveType::Cylinder, pal.gear, {0.33f, 0.18f, 0}, {0.3f, 0.1f, 0.7f}, {0, 0, 90});
  Part("WheelR", unit, vk::PrimitiveType::Cylinder, pal.gear, {-0.33f, 0.18f, 0}, {0.3f, 0.1f, 0.7f}, {0, 0, 90});
}

bool BuildDemo(int units) {
  const Palette pal;
  // The const palette fixes its pointers, not the materials behind them, so the texture can still
  // be set here.
  pal.pad->mainTexture = std::make_shared<vk::Texture>(vk::Texture::Grid(256, 4, 0.06f, 0x3E4A52FFu, 0x6E7C86FFu));

  // Camera rig: looking down the road from the south at 50 degrees.
  vk::GameObject* cam = vk::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 16, -17});
  // From a height of 16, a 45 degree pitch meets the ground 16 further on, at z = -1, close to the
  // road's middle.
  cam->transform().SetEulerAngles({45, 0, 0});
  auto* camera = cam->AddComponent<vk::Camera>();
  camera->fieldOfView = 50.0f;
  camera->backgroundColor = Hex(0x9DB4C8);
  auto* blur = cam->AddComponent<vk::BlurEffect>();
  cam->AddComponent<DemoBlurToggle>()->blur = blur;

  vk::GameObject* sun = vk::GameObject::Create("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  auto* light = sun->AddComponent<vk::Light>();
  // Matches the camera's background, so distant ground fades into the sky without an edge. The fog
  // starts at 30, beyond the roughly 23 units to the centre of the view.
  light->fogColor = Hex(0x9DB4C8);
  light->fogStartDistance = 30.0f;
  light->fogEndDistance = 90.0f;

  Part("Terrain", nullptr, vk::PrimitiveType::Plane, pal.grass, {0, 0, 0}, {80, 1, 80});
  Part("Road", nullptr, vk::PrimitiveType::Box, pal.road, {0, 0.01f, 0}, {40, 0.02f, 5});
  vk::GameObject* padA = Part("PadNorth", nullptr, vk::PrimitiveType::Box, pal.pad, {0, 0.1f, 5.5f}, {16, 0.2f, 4});
  padA->GetComponent<vk::MeshRenderer>()->material()->mainTextureScale = {4, 1};
  vk::GameObject* padB = Part("PadSouth", nullptr, vk::PrimitiveType::Box, pal.pad, {0, 0.1f, -5.5f}, {16, 0.2f, 4});
  padB->GetComponent<vk::MeshRenderer>()->material()->mainTextureScale = {4, 1};

  for (int i = 0; i < 4; ++i) {
    BuildTower(pal, {-6.0f + 4.0f * float(i), 0.2f, 5.5f}, 180.0f + 20.0f * float(i), i % 3);
    // Shifted by 2 in x and one step in kind from the north row: kinds run 0, 1, 2, 0 there and 1,
    // 2, 0, 1 here.
    BuildTower(pal, {-4.0f + 4.0f * float(i), 0.2f, -5.5f}, 20.0f * float(i), (i + 1) % 3);
  }

  // Units in lanes along the road, evenly spaced; a big column spreads over
  // the whole field (the figure of a thousand creeps on the move).
  const int lanes = units > 200 ? std::max(10, units / 40) : units > 40 ? 4 : 2;
  const float width = units > 200 ? 30.0f : 4.0f;
  // Rounds up so that no unit is left over: 25 units in 2 lanes give 13, and the count in the
  // loops stops the second lane at 12. Zero units give 0, so the division by perLane below is
  // never reached.
  const int perLane = (units + lanes - 1) / std::max(1, lanes);
  int made = 0;
  for (int lane = 0; lane < lanes && made < units; ++lane) {
    for (int k = 0; k < perLane && made < units; ++k, ++made) {
      // Odd lanes start half a gap later. With 12 per lane the gap is 3, so lane 0 starts at -18
      // and lane 1 at -16.5. Speed depends only on the lane, so units in a lane never catch each
      // other up.
      const float x = -18.0f + 36.0f * (float(k) + 0.5f * float(lane % 2)) / float(perLane);
      const float z = -width * 0.5f + width * (float(lane) + 0.5f) / float(lanes);
      BuildUnit(pal, {x, 0.02f, z}, 1.5f + 0.25f * float(lane % 3));
    }
  }

  // The path line down the middle of the road, flat on the ground.
  vk::GameObject* path = vk::GameObject::Create("PathLine");
  path->transform().SetEulerAngles({90, 0, 0});
  auto* line = path->AddComponent<vk::LineRenderer>();
  line->alignment = vk::LineRenderer::Alignment::TransformZ;
  line->SetWidth(0.35f, 0.35f);
  line->SetColors({1, 1, 1, 0.35f}, {1, 1, 1, 0.35f});
  // A height of 0.05 keeps the line clear of the road surface. It is only a picture of a path: the
  // walkers go straight on along x.
  line->SetPositions({{-19, 0.05f, 0}, {-6, 0.05f, 0}, {-2, 0.05f, 1.5f}, {2, 0.05f, -1.5f}, {6, 0.05f, 0}, {19, 0.05f, 0}});

  // Sparks from the top of a tower.
  vk::GameObject* sparks = vk::GameObject::Create("Sparks");
  // Sits over the third north tower (x = -6 + 4 * 2 = 2), the one with a coil. The emitter isn't
  // its child, so moving that tower means moving this too.
  sparks->transform().SetPosition({2, 2.3f, 5.5f});
  auto* ps = sparks->AddComponent<vk::ParticleSystem>();
  // At 40 a second, each living 1.2 s, about 48 sparks are in the air at once.
  ps->rateOverTime = 40.0f;
  ps->startSpeed = 3.0f;
  ps->startSize = 0.25f;
  ps->startLifetime = 1.2f;
  ps->startSpread = 0.3f;
  ps->gravityModifier = 0.4f;
  ps->startColor = Hex(0xF0E442);
  ps->endColorMultiplier = {1.0f, 0.5f, 0.2f, 0.0f};
  auto spark = std::make_shared<vk::Material>("Spark");
  spark->lit = false;
  spark->blend = vk::BlendMode::Additive;
  ps->SetSharedMaterial(spark);
  vk::GameObject* gun = vk::GameObject::Create("Gunfire");
  auto* src = gun->AddComponent<vk::AudioSource>();
  src->clip = vk::SynthesizeClip("snd_sentry_shot");
  src->volume = 0.5f;
  // Looks up its AudioSource on its own object, so both components have to stay on this one.
  gun->AddComponent<DemoGunfire>();
  return true;
}

}  // namespace

// The count is captured by value because the builder runs later, when the scene loads. Run
// registers before it loads the first scene, which lets --scene demo find it.
void RegisterDemoScenes(int units) {
  vk::SceneManager::RegisterCodeScene("demo", [units] { return BuildDemo(units); });
}

}  // namespace demo
