// Shared entry point of every test binary. ctest runs each test in a process
// of its own; the binary run whole runs them one after another, and the
// listener below puts the program's global state back after each one, so a
// test passes the same either way (support/stand_alone.h).
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/player_store.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "support/stand_alone.h"

namespace velkin_test {

namespace {

std::vector<GlobalReset>& Resets() {
  static std::vector<GlobalReset> resets;
  return resets;
}

// The engine's global state as a fresh process has it.
void ResetEngine() {
  vk::Engine::Shutdown();
  vk::Engine::HoldRun(false);
  vk::Time::Reset();
  for (int a = 0; a < 32; ++a)
    for (int b = a; b < 32; ++b) vk::Physics::IgnoreLayerCollision(a, b, false);
  vk::Input::instance = nullptr;
  // Pending keys go to the test's own store file, if it is still there;
  // either way the next test starts with an empty store.
  vk::Store().Close();
  vk::Services().Close();
  vk::Services().SetMap("");
  vk::Services().SetSeed(0);
  vk::Resources::UnloadAll();
  vk::Resources::ClearReport();
  vk::Resources::UseDefaultAssetsDir();
  vk::log::SetFile("");
  vk::GameRng() = vk::Rng(0);
  vk::VisualRng() = vk::Rng(0x5EED0F1A5Eull);
  vk::AudioListener::SetVolume(1.0f);
  vk::Screen::SetSize(1280, 720);
  vk::Screen::SetFullscreen(false);
  vk::Screen::SetNeverSleep(false);
}

class StandAlone final : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { ResetGlobalState(); }
};

}  // namespace

bool AddGlobalReset(GlobalReset reset) {
  Resets().push_back(reset);
  return true;
}

void ResetGlobalState() {
  for (GlobalReset reset : Resets()) reset();
  ResetEngine();
}

}  // namespace velkin_test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new velkin_test::StandAlone);
  return RUN_ALL_TESTS();
}
