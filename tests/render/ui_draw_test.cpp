// The interface drawn over a 3D frame offscreen: panels in their colour,
// text that really shows, clipping, and the batches that keep it cheap.
#include "platform/draw_list.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_window.h"
#include "platform/gl/ui_gl.h"
#include "platform/texture.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kWUiDraw = 320;
constexpr int kHUiDraw = 200;

class UiDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    vk::gl::WindowOptions opt;
    opt.width = kWUiDraw;
    opt.height = kHUiDraw;
    window_ = vk::gl::Window::Open(opt, &error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(device_.Init(&error)) << error;
    ASSERT_TRUE(ui_.Init(&error)) << error;
    device_.SetOverlay([this](int w, int h) { return ui_.Draw(list_, w, h); });
    font_ = vk::ui::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &error);
    ASSERT_TRUE(font_) << error;
  }

  void Render(const char* png) {
    vk::DrawList scene;
    scene.settings.clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
    device_.Render(scene, kWUiDraw, kHUiDraw);
    device_.ReadPixels(&pixels_, &w_, &h_);
    vk::WritePng(png, w_, h_, pixels_.data());
  }
  // A pixel by interface coordinates (origin bottom left).
  const std::uint8_t* At(int x, int y) const { return &pixels_[(std::size_t(kHUiDraw - 1 - y) * kWUiDraw + x) * 4]; }

  void Panel(vk::ui::Rect r, glm::vec4 color, const vk::ui::Clip& clip = {}) {
    const glm::vec2 c[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    list_.AddQuad(font_->atlas().get(), c, font_->whiteUv(), color, clip);
  }

  std::unique_ptr<vk::gl::Window> window_;
  vk::gl::Device device_;
  vk::gl::UiRenderer ui_;
  std::unique_ptr<vk::ui::Font> font_;
  vk::ui::DrawList list_;
  std::vector<std::uint8_t> pixels_;
  int w_ = 0, h_ = 0;
};

TEST_F(UiDrawTest, PanelsTextAndClipAppearOverTheFrame) {
  // A blue panel, half-transparent white over its right half, and white
  // text on it, all in one batch of the atlas.
  Panel({{20, 20}, {220, 120}}, {0.0f, 0.447f, 0.698f, 1.0f});
  Panel({{120, 20}, {220, 120}}, {1.0f, 1.0f, 1.0f, 0.5f});
  vk::ui::TextLayout layout;
  vk::ui::LayoutText(*font_, "Build", {24, vk::ui::TextAnchor::MiddleCenter, false, 1.0f}, {200, 100}, layout);
  vk::ui::AppendText(list_, *font_, layout, {20, 20}, {1, 1, 1, 1}, {});
  // A red panel clipped to its lower half.
  Panel({{250, 20}, {300, 180}}, {1, 0, 0, 1}, {true, {{0, 0}, {320, 100}}});
  EXPECT_EQ(list_.batches().size(), 2u);
  Render("ui_draw_panels.png");

  const std::uint8_t* blue = At(30, 30);
  EXPECT_LT(blue[0], 10);
  EXPECT_NEAR(blue[1], 114, 3);
  EXPECT_NEAR(blue[2], 178, 3);
  const std::uint8_t* mixed = At(210, 30);  // blended half way to white
  EXPECT_NEAR(mixed[0], 128, 4);
  EXPECT_NEAR(mixed[2], 217, 4);
  EXPECT_EQ(At(5, 5)[0], 0);  // outside: the 3D frame's black

  // The text: bright pixels inside its box, in the middle of the panel.
  int bright = 0;
  for (int y = 50; y < 90; ++y)
    for (int x = 70; x < 170; ++x) bright += At(x, y)[0] > 240 && At(x, y)[1] > 240;
  EXPECT_GT(bright, 80);

  EXPECT_GT(At(275, 60)[0], 250);  // red below the clip line
  EXPECT_EQ(At(275, 150)[0], 0);   // clipped above it
}

}  // namespace
