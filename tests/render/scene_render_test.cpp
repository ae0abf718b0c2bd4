// A small scene drawn offscreen through the components: the main camera,
// a sun, ground and units, as a player would see it.
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_window.h"
#include "platform/light.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_system.h"
#include "platform/render_world.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/texture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Builds small scenes from game objects and components, runs the engine, collects a draw list and
// renders it offscreen. Most checks project a world point through the scene's own camera and read
// the pixel there, so a wrong pose, colour or projection shows up as a wrong colour. The
// interpolation test stops earlier and reads model matrices from the draw list. The order is
// fixed: run a frame, collect, render, read back, and only then sample pixels.
constexpr int kWSceneRender = 400;
constexpr int kHSceneRender = 300;

struct RgbSceneRender {
  int r, g, b;
};

class SceneRender : public ::testing::Test {
 protected:
  // The window comes first because the device needs its GL context. Window, screen and render
  // calls share one size, so projected points match pixels one to one.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    vk::gl::WindowOptions opt;
    opt.width = kWSceneRender;
    opt.height = kHSceneRender;
    window_ = vk::gl::Window::Open(opt, &error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(device_.Init(&error)) << error;
    vk::Screen::SetSize(kWSceneRender, kHSceneRender);
    vk::SceneManager::CreateEmpty("Test");

    vk::GameObject* cam = vk::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 10, -10});
    cam->transform().SetEulerAngles({45, 0, 0});
    camera_ = cam->AddComponent<vk::Camera>();
    camera_->backgroundColor = {0, 0, 0.5f, 1};
    vk::GameObject* sun = vk::GameObject::Create("Sun");
    sun->transform().SetEulerAngles({90, 0, 0});  // straight down: tops are fully lit
    // Fog would mix its own colour into the pixels and upset the colour limits below.
    sun->AddComponent<vk::Light>()->fog = false;
  }
  void TearDown() override { vk::Engine::Shutdown(); }

  // Gives each unit its own unlit material, so its pixels show the given colour whatever the sun
  // does. The box is centred on the given point.
  vk::MeshRenderer* Unit(glm::vec3 at, glm::vec4 color) {
    vk::GameObject* go = vk::GameObject::Create("Unit");
    go->transform().SetPosition(at);
    auto m = std::make_shared<vk::Material>("Unit", color);
    m->lit = false;
    return go->AddComponent<vk::MeshRenderer>(vk::PrimitiveType::Box, m);
  }

  // Collecting with 1.0 takes the latest pose, not one between two fixed steps. The picture is
  // also written to disk for looking at by eye.
  void Draw(const char* png) {
    vk::Engine::RunFrame(1.0 / 60);
    vk::CollectFrame(list_, 1.0f);
    device_.Render(list_, kWSceneRender, kHSceneRender);
    device_.ReadPixels(&pixels_, &w_, &h_);
    vk::WritePng(png, w_, h_, pixels_.data());
  }

  // Needs an earlier Draw, and a point that lands on the screen, as the index isn't checked.
  // Screen y counts up from the bottom while rows count down from the top: with height 300, y 40.7
  // reads row 259.
  RgbSceneRender At(glm::vec3 world) const {
    const glm::vec3 s = camera_->WorldToScreenPoint(world);
    const int x = int(s.x), y = h_ - 1 - int(s.y);
    const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }

  // Members are destroyed in reverse order, so the device goes while its window still exists.
  std::unique_ptr<vk::gl::Window> window_;
  vk::gl::Device device_;
  vk::DrawList list_;
  vk::Camera* camera_ = nullptr;
  std::vector<std::uint8_t> pixels_;
  int w_ = 0, h_ = 0;
};

TEST_F(SceneRender, UnitsShowTheirColourAtTheirScreenPointAndSwitchedOffOnesVanish) {
  Unit({-3, 0.5f, 0}, {1, 0, 0, 1});
  vk::MeshRenderer* green = Unit({3, 0.5f, 2}, {0, 1, 0, 1});
  vk::MeshRenderer* hidden = Unit({0, 0.5f, -2}, {1, 1, 0, 1});
  hidden->SetEnabled(false);
  // A private material recolours one unit; the shared one stays as it was.
  vk::MeshRenderer* twin = Unit({0, 0.5f, 3}, {0, 1, 0, 1});
  // Sharing the green unit's material first makes the recolouring a real test: if it changed the
  // shared object, the green unit would turn magenta too and fail its check below.
  twin->SetSharedMaterial(green->sharedMaterials.front());
  twin->material()->color = {1, 0, 1, 1};
  Draw("scene_units.png");

  const RgbSceneRender red = At({-3, 0.5f, 0});
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g + red.b, 30);
  const RgbSceneRender g = At({3, 0.5f, 2});
  EXPECT_GT(g.g, 200);
  EXPECT_LT(g.r + g.b, 30);
  const RgbSceneRender magenta = At({0, 0.5f, 3});
  EXPECT_GT(magenta.r, 200);
  EXPECT_GT(magenta.b, 200);
  // The first point is the centre of the disabled unit, the other two have nothing placed there.
  // All must show the camera's background.
  for (glm::vec3 empty : {glm::vec3(0, 0.5f, -2), glm::vec3(-6, 0, 6), glm::vec3(5, 0, -3)}) {
    const RgbSceneRender bg = At(empty);
    EXPECT_EQ(bg.r, 0);
    EXPECT_EQ(bg.g, 0);
    // Blue 0.5 is 127.5 out of 255, so rounding either way is accepted.
    EXPECT_NEAR(bg.b, 128, 1);
  }
  // Switching the hidden one back on shows it.
  hidden->SetEnabled(true);
  Draw("scene_units_shown.png");
  const RgbSceneRender yellow = At({0, 0.5f, -2});
  EXPECT_GT(yellow.r, 200);
  EXPECT_GT(yellow.g, 200);
}

// Moves 4 units along x every fixed step.
class Stepper : public vk::Component {
  VK_COMPONENT(Stepper)
  void FixedUpdate() override { transform().SetPosition(transform().position() + glm::vec3(4, 0, 0)); }
};

TEST_F(SceneRender, DrawingUsesThePoseBetweenFixedSteps) {
  vk::MeshRenderer* unit = Unit({0, 0.5f, 0}, {1, 1, 1, 1});
  unit->gameObject()->AddComponent<Stepper>();
  // No frame runs after this loop, so x stays the current position for both collects below.
  for (int i = 0; i < 5; ++i) vk::Engine::RunFrame(1.0 / 60);
  const float x = unit->transform().position().x;
  ASSERT_GT(x, 0.0f);
  // Halfway between the last two steps it is drawn 2 units behind where it is.
  vk::CollectFrame(list_, 0.5f);
  ASSERT_EQ(list_.meshes.size(), 1u);
  // One step is 4 units, so with the unit at x = 16 a factor of 0.5 draws it at 14, and 1.0 at 16.
  EXPECT_NEAR(list_.meshes[0].model[3].x, x - 2.0f, 1e-4f);
  vk::CollectFrame(list_, 1.0f);
  EXPECT_NEAR(list_.meshes[0].model[3].x, x, 1e-4f);
}

TEST_F(SceneRender, ParticlesAppearWhereTheyAreEmitted) {
  vk::GameObject* fx = vk::GameObject::Create("Sparks");
  fx->transform().SetPosition({0, 1, 0});
  auto* ps = fx->AddComponent<vk::ParticleSystem>();
  // With automatic play off, the single Emit below is the only source. Zero speed and a ten second
  // life keep that particle at the emitter while the frame runs.
  ps->playOnAwake = false;
  ps->shape = vk::ParticleSystem::Shape::Point;
  ps->startSpeed = 0.0f;
  ps->startSize = 1.5f;
  ps->startLifetime = 10.0f;
  ps->startColor = {1, 1, 0, 1};
  ps->Emit(1);
  Draw("scene_particle.png");
  const RgbSceneRender c = At({0, 1, 0});
  EXPECT_GT(c.r, 200);
  EXPECT_GT(c.g, 200);
  // The background's blue is about 128, so a value under 100 means the particle covers it and
  // isn't merely added on top.
  EXPECT_LT(c.b, 100);
  ps->Clear();
  Draw("scene_particle_cleared.png");
  // Red alone is enough here, since the background has none.
  EXPECT_EQ(At({0, 1, 0}).r, 0);
}

}  // namespace
