// The interface demo drawn offscreen after a mouse and a finger used it:
// buttons show their colour inside their rectangles, labels are drawn, the
// hovered and pressed button lights up and the dragged slider fills the bar.
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_window.h"
#include "platform/gl/ui_gl.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/texture.h"
#include "platform/ui/demo_ui.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kW = 960;  // three quarters of the demo's reference width
constexpr int kH = 540;

vk::ui::Rect ScreenRect(vk::GameObject* go) {
  glm::vec2 c[4];
  go->GetComponent<vk::ui::RectTransform>()->GetWorldCorners(c);
  return {c[0], c[2]};
}

class DemoUiRender : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    vk::gl::WindowOptions opt;
    opt.width = kW;
    opt.height = kH;
    window_ = vk::gl::Window::Open(opt, &error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(device_.Init(&error)) << error;
    ASSERT_TRUE(overlay_.Init(&error)) << error;
    device_.SetOverlay([this](int w, int h) { return overlay_.Draw(w, h); });
    vk::Screen::SetSize(kW, kH);
    vk::Resources::SetAssetsDir(VELKIN_TEST_ASSETS);
    vk::Input::instance = &input_;
    vk::SceneManager::CreateEmpty("demo_ui");
    ASSERT_TRUE(vk::ui::BuildDemoScene());
  }
  void TearDown() override {
    vk::Input::instance = nullptr;
    vk::Engine::Shutdown();
  }

  void Frame() {
    input_.BeginFrame(1.0f / 60.0f);
    vk::Engine::RunFrame(1.0 / 60.0);
  }
  void Render(const char* png) {
    vk::DrawList scene;
    scene.settings.clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
    device_.Render(scene, kW, kH);
    device_.ReadPixels(&pixels_, &w_, &h_);
    vk::WritePng(png, w_, h_, pixels_.data());
  }
  const std::uint8_t* At(glm::vec2 p) const {
    return &pixels_[(std::size_t(kH - 1 - int(p.y)) * kW + std::size_t(p.x)) * 4];
  }
  int BrightIn(const vk::ui::Rect& r) const {
    int n = 0;
    for (int y = int(r.min.y) + 1; y < int(r.max.y) - 1; ++y)
      for (int x = int(r.min.x) + 1; x < int(r.max.x) - 1; ++x) n += At({x, y})[0] > 200 && At({x, y})[1] > 200;
    return n;
  }

  std::unique_ptr<vk::gl::Window> window_;
  vk::gl::Device device_;
  vk::gl::InterfaceOverlay overlay_;
  vk::Input input_;
  std::vector<std::uint8_t> pixels_;
  int w_ = 0, h_ = 0;
};

TEST_F(DemoUiRender, ButtonsTextHoverAndSliderAppearInTheFrame) {
  Frame();
  vk::GameObject* panel = vk::SceneManager::active()->roots()[1]->Find("ButtonPanel");
  ASSERT_NE(panel, nullptr);
  vk::GameObject* first = panel->FindChild("DemoButton1");
  vk::GameObject* second = panel->FindChild("DemoButton2");
  const vk::ui::Rect r1 = ScreenRect(first), r2 = ScreenRect(second);
  EXPECT_NEAR(r1.width(), 260 * 0.75f, 0.01f);  // scaled with the screen

  // The mouse hovers and presses the first button; a finger drags the
  // slider to three quarters.
  input_.Push(vk::InputEvent::MouseMoveTo(r1.center()));
  Frame();
  input_.Push(vk::InputEvent::MousePress(0, r1.center()));
  Frame();
  auto* slider = vk::SceneManager::active()->roots()[1]->Find("Bars/EnergySlider")->GetComponent<vk::ui::Slider>();
  const vk::ui::Rect track = ScreenRect(slider->fillRect->gameObject()->parent());
  input_.Push(vk::InputEvent::FingerDown(0, track.At({0.1f, 0.5f})));
  Frame();
  input_.Push(vk::InputEvent::FingerMove(0, track.At({0.75f, 0.5f})));
  Frame();
  EXPECT_TRUE(first->FindChild("HoverHighlight")->activeSelf());
  EXPECT_TRUE(first->FindChild("Highlight")->activeSelf());
  EXPECT_FALSE(second->FindChild("Highlight")->activeSelf());
  EXPECT_EQ(vk::SceneManager::active()->roots()[1]->FindChild("Status")->GetComponent<vk::ui::Text>()->text,
            "Pressed Artillery Barrage with pointer -1");
  EXPECT_NEAR(slider->value(), 75.0f, 1.0f);

  Render("demo_ui_frame.png");
  // The second button's blue, right of its short label.
  const std::uint8_t* blue = At({r2.max.x - 8, r2.center().y});
  EXPECT_LT(blue[0], 10);
  EXPECT_NEAR(blue[1], 114, 4);
  EXPECT_NEAR(blue[2], 178, 4);
  // Its label is drawn in white inside its text rectangle.
  EXPECT_GT(BrightIn(ScreenRect(second->FindChild("Text"))), 60);
  // The hovered, pressed first button is tinted and lit: not the plain blue.
  const std::uint8_t* lit = At({r1.max.x - 8, r1.center().y});
  EXPECT_GT(int(lit[0]) + int(lit[1]), 114 + 40);
  // The energy bar is yellow up to about three quarters, black after.
  const vk::ui::Rect bar = ScreenRect(vk::SceneManager::active()->roots()[1]->Find("Bars/BarFill"));
  const std::uint8_t* filled = At(bar.At({0.7f, 0.5f}));
  const std::uint8_t* empty = At(bar.At({0.8f, 0.5f}));
  EXPECT_GT(filled[0], 200);
  EXPECT_GT(filled[1], 200);
  EXPECT_LT(filled[2], 100);
  EXPECT_LT(empty[0], 30);
}

}  // namespace
