// The sun's shadow: a slab held over the ground darkens the ground right
// under it and nowhere else; shots and glass throw none, and with shadows
// off the ground stays evenly lit. Ambient from sky and ground makes faces
// pointing up, sideways and down read differently. Units get an outline,
// bright for the selected one.
#include "platform/draw_list.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_window.h"
#include "platform/projection.h"
#include "platform/texture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWShadow = 320;
constexpr int kHShadow = 200;

glm::mat4 PlaceShadow(glm::vec3 p, glm::vec3 scale = glm::vec3(1)) {
  return glm::scale(glm::translate(glm::mat4(1.0f), p), scale);
}

// 10 units behind and 8 above the origin, looking at it.
vk::CameraView Camera() {
  vk::CameraView cam;
  const glm::vec3 eye(0, 8, -10);
  const glm::vec3 f = glm::normalize(-eye);
  const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
  const glm::vec3 u = glm::cross(f, r);
  cam.cameraToWorld = glm::mat4(glm::vec4(r, 0), glm::vec4(u, 0), glm::vec4(f, 0), glm::vec4(eye, 1));
  cam.fieldOfView = 50.0f;
  cam.viewportSize = {float(kWShadow), float(kHShadow)};
  return cam;
}

class ShadowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    vk::gl::WindowOptions opt;
    opt.width = kWShadow;
    opt.height = kHShadow;
    window_ = vk::gl::Window::Open(opt, &error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(device_.Init(&error)) << error;
  }

  void Render(vk::DrawList& list, const std::string& png) {
    list.settings.camera = Camera();
    list.settings.hasCamera = true;
    list.settings.clearColor = {0, 0, 0, 1};
    list.settings.light.fog = false;
    device_.Render(list, kWShadow, kHShadow);
    device_.ReadPixels(&pixels_, &w_, &h_);
    vk::WritePng(png.c_str(), w_, h_, pixels_.data());
  }

  // Red of the pixel showing a world point.
  int Red(glm::vec3 world) const {
    const glm::vec3 s = vk::WorldToScreenPoint(Camera(), world);
    const int x = int(s.x), y = h_ - 1 - int(s.y);
    return pixels_[(std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 4];
  }

  std::unique_ptr<vk::gl::Window> window_;
  vk::gl::Device device_;
  std::vector<std::uint8_t> pixels_;
  int w_ = 0, h_ = 0;
};

// The slab: 1.2 square, 0.3 thick, 2 above the ground at the origin.
constexpr float kHalf = 0.6f;
constexpr glm::vec3 kSlabLo(-kHalf, 1.85f, -kHalf);
constexpr glm::vec3 kSlabHi(kHalf, 2.15f, kHalf);

// Whether the camera's line of sight to a ground point passes through the slab.
bool HiddenBySlab(glm::vec3 ground) {
  const glm::vec3 eye(Camera().cameraToWorld[3]);
  const glm::vec3 d = ground - eye;
  float t0 = 0.0f, t1 = 1.0f;
  for (int a = 0; a < 3; ++a) {
    if (std::abs(d[a]) < 1e-6f) {
      if (eye[a] < kSlabLo[a] || eye[a] > kSlabHi[a]) return false;
      continue;
    }
    float lo = (kSlabLo[a] - eye[a]) / d[a], hi = (kSlabHi[a] - eye[a]) / d[a];
    if (lo > hi) std::swap(lo, hi);
    t0 = std::max(t0, lo);
    t1 = std::min(t1, hi);
  }
  return t0 <= t1;
}

struct Case {
  const char* name;
  vk::ShadowQuality quality;
  bool slabCasts;       // its renderer throws shadows
  bool slabGlass;       // transparent, as a shield or a glow is
  bool groundDarkened;  // what the player should see under it
};

TEST_F(ShadowTest, ASlabOverTheGroundDarkensThePixelsUnderItAndOnlyThose) {
  const Case cases[] = {
      {"high", vk::ShadowQuality::High, true, false, true},
      {"low", vk::ShadowQuality::Low, true, false, true},
      {"off", vk::ShadowQuality::Off, true, false, false},
      {"not_a_caster", vk::ShadowQuality::High, false, false, false},
      {"glass", vk::ShadowQuality::High, true, true, false},
  };
  const vk::Mesh* plane = vk::PrimitiveMesh(vk::PrimitiveType::Plane).get();
  const vk::Mesh* box = vk::PrimitiveMesh(vk::PrimitiveType::Box).get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vk::DrawList list;
    list.settings.shadowQuality = c.quality;
    list.settings.light.sunDirection = {0, -1, 0};  // straight down: "under it" is the slab's own footprint
    list.settings.light.shadowStrength = 0.8f;
    list.AddMesh(plane, PlaceShadow({0, 0, 0}, {14, 1, 14}), {0.6f, 0.6f, 0.6f, 1}, {});
    vk::SurfaceState slab;
    if (c.slabGlass) slab.blend = vk::BlendMode::Transparent;
    list.AddMesh(box, PlaceShadow({0, 2, 0}, {2 * kHalf, 0.3f, 2 * kHalf}), {0.9f, 0.2f, 0.2f, c.slabGlass ? 0.5f : 1.0f},
                 slab, {1, 1, 0, 0}, c.slabCasts);
    Render(list, std::string("render_shadow_") + c.name + ".png");

    const int lit = Red({4, 0, -4});
    ASSERT_GT(lit, 60);
    int under = 0, darkUnder = 0, around = 0, darkAround = 0;
    for (float x = -4.0f; x <= 4.0f; x += 0.25f) {
      for (float z = -4.0f; z <= 4.0f; z += 0.25f) {
        const glm::vec3 g(x, 0, z);
        if (HiddenBySlab(g)) continue;
        const float edge = std::max(std::abs(x), std::abs(z));
        const int v = Red(g);
        if (edge < kHalf - 0.2f) {
          ++under;
          if (v < lit * 0.6f) ++darkUnder;
        } else if (edge > kHalf + 0.3f) {
          ++around;
          if (std::abs(v - lit) > 3) ++darkAround;
        }
      }
    }
    ASSERT_GT(under, 4);
    ASSERT_GT(around, 400);
    EXPECT_EQ(darkUnder, c.groundDarkened ? under : 0) << under << " points under the slab";
    EXPECT_EQ(darkAround, 0) << "of " << around << " points around it";
  }
}

TEST_F(ShadowTest, FacesPointingUpSidewaysAndDownReadDifferently) {
  // The sun travels along +x, so the faces looked at here get none of it:
  // what tells them apart is the ambient from the sky and from the ground.
  auto faces = [&](vk::ShadowQuality q) {
    vk::DrawList list;
    list.settings.shadowQuality = q;
    list.settings.light.sunDirection = {1, 0, 0};
    list.settings.light.ambient = {0.6f, 0.6f, 0.6f};
    list.settings.light.ambientGround = {0.15f, 0.15f, 0.15f};
    const vk::Mesh* box = vk::PrimitiveMesh(vk::PrimitiveType::Box).get();
    list.AddMesh(box, PlaceShadow({-2, 0.5f, 0}, glm::vec3(2)), {1, 1, 1, 1}, {});
    // Turned 45 degrees about x: one face leans up towards the camera, one down.
    const glm::mat4 tilted = glm::rotate(PlaceShadow({2, 1.5f, 0}), glm::radians(45.0f), glm::vec3(1, 0, 0)) *
                             glm::scale(glm::mat4(1.0f), glm::vec3(2));
    list.AddMesh(box, tilted, {1, 1, 1, 1}, {});
    Render(list, std::string("render_ambient_") + vk::ShadowQualityName(q) + ".png");
    const float d = std::sqrt(0.5f);
    return std::array<int, 3>{Red({-2, 1.5f, 0}), Red({-1, 0.5f, 0}), Red({2, 1.5f - d, -d})};
  };
  const auto [up, side, down] = faces(vk::ShadowQuality::High);
  EXPECT_GT(up, side + 25);
  EXPECT_GT(side, down + 25);
  // The plain light of quality off keeps the older, flatter look.
  const auto [upOff, sideOff, downOff] = faces(vk::ShadowQuality::Off);
  EXPECT_GT(upOff, downOff);
  EXPECT_LT(upOff - downOff, up - down);
}

TEST_F(ShadowTest, AUnitsOutlineRingsItsEdgesDarkOrBrightWhenSelected) {
  // A white box over a mid-grey ground, no shadows: a row of pixels across
  // its middle runs ground, outline, box, outline, ground. (It floats, so
  // no part of its outline dips below the ground.)
  auto row = [&](vk::Outline outline, const char* png) {
    vk::DrawList list;
    list.settings.shadowQuality = vk::ShadowQuality::Off;
    vk::SurfaceState flat;
    flat.lit = false;
    list.AddMesh(vk::PrimitiveMesh(vk::PrimitiveType::Plane).get(), PlaceShadow({0, 0, 0}, {14, 1, 14}),
                 {0.5f, 0.5f, 0.5f, 1}, flat);
    list.AddMesh(vk::PrimitiveMesh(vk::PrimitiveType::Box).get(), PlaceShadow({0, 2.5f, 0}), {1, 1, 1, 1}, flat,
                 {1, 1, 0, 0}, true, outline);
    Render(list, png);
    const glm::vec3 mid = vk::WorldToScreenPoint(Camera(), {0, 2.5f, -0.5f});
    std::vector<int> reds;
    for (int x = 0; x < kWShadow; ++x) reds.push_back(pixels_[(std::size_t(h_ - 1 - int(mid.y)) * kWShadow + x) * 4]);
    return reds;
  };
  const std::vector<int> none = row(vk::Outline::None, "render_outline_none.png");
  const std::vector<int> dark = row(vk::Outline::Dark, "render_outline_dark.png");
  const std::vector<int> bright = row(vk::Outline::Selected, "render_outline_selected.png");
  int darkened = 0, brightened = 0, elsewhere = 0;
  for (int x = 0; x < kWShadow; ++x) {
    const bool ground = none[std::size_t(x)] > 100 && none[std::size_t(x)] < 200;  // grey: not the box, not the sky
    if (ground && dark[std::size_t(x)] < 60) ++darkened;
    if (ground && bright[std::size_t(x)] > 240) ++brightened;
    if (none[std::size_t(x)] >= 200 && (dark[std::size_t(x)] != none[std::size_t(x)] || bright[std::size_t(x)] != none[std::size_t(x)]))
      ++elsewhere;
  }
  // A line on each side, a pixel or so wide for a unit, wider when selected;
  // the box itself is drawn as it was.
  EXPECT_GE(darkened, 2);
  EXPECT_LE(darkened, 6);
  EXPECT_GT(brightened, darkened);
  EXPECT_LE(brightened, 10);
  EXPECT_EQ(elsewhere, 0);
}

}  // namespace
