#include "progress/spalsh_screen.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/screen.h"

namespace td {

void SpalshScreen::Start() {
  vk::Screen::SetNeverSleep(true);
  StartRoutine(LoadMenuLater());
}

vk::Routine SpalshScreen::LoadMenuLater() {
  co_await vk::WaitSeconds(kShowSeconds);
  loadMenuLevel();
}

// A held primary pointer (left mouse button or any finger) skips the wait;
// Escape leaves the game from here.
void SpalshScreen::Update() {
  const vk::Input* in = vk::Input::instance;
  if (!in) return;
  if (in->GetKey(vk::Key::Escape)) {
    vk::Engine::RequestQuit();
    return;
  }
  if (in->GetMouseButton(0) || in->touchCount() > 0) loadMenuLevel();
}

void SpalshScreen::loadMenuLevel() {
  if (leaving_) return;
  leaving_ = true;
  vk::SceneManager::LoadScene(kMenuBuildIndex);
}

VK_REGISTER_COMPONENT(SpalshScreen, f) { f.Add("logo", &SpalshScreen::logo); }

}  // namespace td
