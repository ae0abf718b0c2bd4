// The renderer drawing hand-made frames offscreen: things appear where the
// camera maths says they are, many copies of one model cost one draw call,
// and the blur softens the picture.
#include "platform/draw_list.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_window.h"
#include "platform/projection.h"
#include "platform/texture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kWGlDevice = 320;
constexpr int kHGlDevice = 200;

struct Rgb {
  int r, g, b;
};

class GlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    vk::gl::WindowOptions opt;
    opt.width = kWGlDevice;
    opt.height = kHGlDevice;
    window_ = vk::gl::Window::Open(opt, &error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(device_.Init(&error)) << error;
  }

  // A camera 10 units behind and 6 above the origin, looking at it.
  static vk::CameraView Camera() {
    vk::CameraView cam;
    const glm::vec3 eye(0, 6, -10);
    // Columns right, up, forward (+z is forward), position.
    const glm::vec3 f = glm::normalize(-eye);
    const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
    const glm::vec3 u = glm::cross(f, r);
    cam.cameraToWorld = glm::mat4(glm::vec4(r, 0), glm::vec4(u, 0), glm::vec4(f, 0), glm::vec4(eye, 1));
    cam.fieldOfView = 50.0f;
    cam.viewportSize = {float(kWGlDevice), float(kHGlDevice)};
    return cam;
  }

  void Render(vk::DrawList& list, const char* png) {
    list.settings.camera = Camera();
    list.settings.hasCamera = true;
    list.settings.light.fog = false;
    device_.Render(list, kWGlDevice, kHGlDevice);
    device_.ReadPixels(&pixels_, &w_, &h_);
    ASSERT_EQ(w_, kWGlDevice);
    ASSERT_EQ(h_, kHGlDevice);
    vk::WritePng(png, w_, h_, pixels_.data());
  }

  // Pixel at a screen point (origin bottom-left, as the camera maths has it).
  Rgb At(glm::vec2 screen) const {
    const int x = int(screen.x), y = h_ - 1 - int(screen.y);
    const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  Rgb At(glm::vec3 screen) const { return At(glm::vec2(screen)); }

  std::unique_ptr<vk::gl::Window> window_;
  vk::gl::Device device_;
  std::vector<std::uint8_t> pixels_;
  int w_ = 0, h_ = 0;
};

glm::mat4 Place(glm::vec3 p, glm::vec3 scale = glm::vec3(1)) {
  return glm::scale(glm::translate(glm::mat4(1.0f), p), scale);
}

TEST_F(GlDeviceTest, ObjectsAppearAtTheirProjectedPointsOverTheBackground) {
  vk::DrawList list;
  list.settings.clearColor = {0.0f, 0.0f, 1.0f, 1.0f};
  const vk::SurfaceState lit;
  vk::SurfaceState unlit;
  unlit.lit = false;
  // A red box left of centre (world -x is screen left), a green sphere right.
  list.AddMesh(vk::PrimitiveMesh(vk::PrimitiveType::Box).get(), Place({-2.5f, 0.5f, 0}), {1, 0, 0, 1}, lit);
  list.AddMesh(vk::PrimitiveMesh(vk::PrimitiveType::Sphere).get(), Place({2.5f, 0.5f, 0}), {0, 1, 0, 1}, unlit);
  Render(list, "render_objects.png");

  const vk::CameraView cam = Camera();
  const glm::vec3 boxAt = vk::WorldToScreenPoint(cam, {-2.5f, 0.5f, 0});
  const glm::vec3 ballAt = vk::WorldToScreenPoint(cam, {2.5f, 0.5f, 0});
  ASSERT_LT(boxAt.x, kWGlDevice / 2.0f);
  ASSERT_GT(ballAt.x, kWGlDevice / 2.0f);

  const Rgb box = At(boxAt);
  EXPECT_GT(box.r, 80);
  EXPECT_LT(box.g, 30);
  EXPECT_LT(box.b, 30);
  const Rgb ball = At(ballAt);
  EXPECT_EQ(ball.r, 0);
  EXPECT_EQ(ball.g, 255);
  EXPECT_EQ(ball.b, 0);
  for (glm::vec2 p : {glm::vec2(5, 5), glm::vec2(kWGlDevice - 5, kHGlDevice - 5), glm::vec2(kWGlDevice / 2.0f, kHGlDevice - 10)}) {
    const Rgb bg = At(p);
    EXPECT_EQ(bg.r, 0);
    EXPECT_EQ(bg.g, 0);
    EXPECT_EQ(bg.b, 255);
  }
}

TEST_F(GlDeviceTest, SunLightsTheFacesOfABoxDifferently) {
  vk::DrawList list;
  list.settings.light.sunDirection = {-0.3f, -0.8f, 0.5f};
  list.AddMesh(vk::PrimitiveMesh(vk::PrimitiveType::Box).get(), Place({0, 0, 0}, glm::vec3(3)), {0.8f, 0.8f, 0.8f, 1},
               {});
  Render(list, "render_lit_box.png");
  const vk::CameraView cam = Camera();
  // The top face and the face towards the camera (-z) differ in brightness.
  const Rgb top = At(vk::WorldToScreenPoint(cam, {0, 1.5f, 0.5f}));
  const Rgb front = At(vk::WorldToScreenPoint(cam, {0, 0, -1.5f}));
  EXPECT_GT(top.r, 0);
  EXPECT_GT(front.r, 0);
  EXPECT_GT(std::abs(top.r - front.r), 20);
}

TEST_F(GlDeviceTest, AThousandCopiesOfOneModelCostOneDrawCall) {
  vk::DrawList list;
  const vk::Mesh* box = vk::PrimitiveMesh(vk::PrimitiveType::Box).get();
  const vk::Mesh* cone = vk::PrimitiveMesh(vk::PrimitiveType::Cone).get();
  for (int i = 0; i < 1000; ++i) {
    const glm::vec3 p(float(i % 40) * 0.25f - 5.0f, 0, float(i / 40) * 0.25f - 3.0f);
    // Colours differ per copy; they still go out together.
    list.AddMesh(box, Place(p, glm::vec3(0.1f)), {float(i % 7) / 7.0f, 0.3f, 0.2f, 1}, {});
  }
  list.AddMesh(cone, Place({0, 2, 0}), {1, 1, 0, 1}, {});
  vk::SurfaceState glass;
  glass.blend = vk::BlendMode::Transparent;
  list.AddMesh(box, Place({0, 1, 0}), {1, 1, 1, 0.5f}, glass);
  list.settings.shadowQuality = vk::ShadowQuality::Off;
  Render(list, "render_thousand.png");
  EXPECT_EQ(device_.lastStats().drawCalls, 3);
  EXPECT_EQ(device_.lastStats().triangles, 1001 * 12 + std::int64_t(cone->triangleCount()));
  // The sun's view takes the solid ones again, grouped by model alone.
  list.settings.shadowQuality = vk::ShadowQuality::High;
  Render(list, "render_thousand_shadows.png");
  EXPECT_EQ(device_.lastStats().drawCalls, 3 + 2);
}

TEST_F(GlDeviceTest, LinesAndParticlesDrawFromTheDynamicList) {
  vk::DrawList list;
  list.settings.clearColor = {0, 0, 0, 1};
  vk::SurfaceState surf;
  surf.lit = false;
  surf.blend = vk::BlendMode::Transparent;
  const std::uint32_t yellow = vk::PackColor({1, 1, 0, 1});
  list.OpenRun(surf, {1, 1, 0, 0}, 10.0f);
  // A flat strip on the ground along x, 0.6 wide.
  list.Quad({{-4, 0, -0.3f}, {0, 0}, yellow}, {{4, 0, -0.3f}, {1, 0}, yellow}, {{4, 0, 0.3f}, {1, 1}, yellow},
            {{-4, 0, 0.3f}, {0, 1}, yellow});
  list.CloseRun();
  list.OpenRun(surf, {1, 1, 0, 0}, 9.0f);  // same surface: merged into one call
  list.Quad({{-0.2f, 2, 0}, {0, 0}, yellow}, {{0.2f, 2, 0}, {1, 0}, yellow}, {{0.2f, 2.4f, 0}, {1, 1}, yellow},
            {{-0.2f, 2.4f, 0}, {0, 1}, yellow});
  list.CloseRun();
  Render(list, "render_dynamic.png");
  EXPECT_EQ(device_.lastStats().drawCalls, 1);
  const Rgb onStrip = At(vk::WorldToScreenPoint(Camera(), {2, 0, 0}));
  EXPECT_EQ(onStrip.r, 255);
  EXPECT_EQ(onStrip.g, 255);
  EXPECT_EQ(onStrip.b, 0);
  const Rgb off = At(vk::WorldToScreenPoint(Camera(), {2, 0, 2}));
  EXPECT_EQ(off.r, 0);
}

TEST_F(GlDeviceTest, BlurSoftensAHardEdgeMoreAsItsSizeGrows) {
  // A white box on black: along a row through its edge, the blurred frame
  // has grey where the sharp frame jumps from black to white.
  auto greyPixelsOnRow = [&](float blur, const char* png) {
    vk::DrawList list;
    list.settings.clearColor = {0, 0, 0, 1};
    vk::SurfaceState unlit;
    unlit.lit = false;
    list.AddMesh(vk::PrimitiveMesh(vk::PrimitiveType::Box).get(), Place({0, 0.5f, 0}, glm::vec3(3)), {1, 1, 1, 1},
                 unlit);
    list.settings.blurSize = blur;
    Render(list, png);
    int grey = 0;
    const int y = int(vk::WorldToScreenPoint(Camera(), {0, 0.5f, 0}).y);
    for (int x = 0; x < kWGlDevice; ++x) {
      const int v = At({float(x), float(y)}).r;
      if (v > 20 && v < 235) ++grey;
    }
    return grey;
  };
  const int sharp = greyPixelsOnRow(0.0f, "render_blur0.png");
  const int soft = greyPixelsOnRow(1.0f, "render_blur1.png");
  const int strong = greyPixelsOnRow(2.0f, "render_blur2.png");
  EXPECT_LE(sharp, 2);
  EXPECT_GT(soft, sharp + 4);
  EXPECT_GT(strong, soft);
}

}  // namespace
