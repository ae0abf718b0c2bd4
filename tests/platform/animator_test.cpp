// The unit animator: parameters drive the states, clips pose named parts,
// and a rebind puts everything back the way a fresh unit starts.
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

// Poses a small model, Model with Turret and Barrel below it, by stepping its animator by hand and
// reading states and transforms back. SetUp builds a fresh scene, gives the unit controller three
// clips in place of its placeholders, and lets one engine frame pass. The tests then set
// parameters and call Step or Run, since a parameter shows in the state only after a step. The
// last test needs no scene and evaluates clips directly.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vk::SceneManager::CreateEmpty("Test");
    model_ = vk::GameObject::Create("Model");
    vk::GameObject* turret = vk::GameObject::Create("Turret", model_);
    barrel_ = vk::GameObject::Create("Barrel", turret);
    // The barrel rests at z 0.5 rather than at the origin, so the recoil test can tell a return to
    // the resting pose from a reset to zero.
    barrel_->transform().SetLocalPosition({0, 0, 0.5f});
    anim_ = model_->AddComponent<vk::Animator>();
    anim_->controller = vk::AnimatorController::Unit();
    // The part is named by its path below the animator's object, here Model, so the barrel is
    // "Turret/Barrel".
    anim_->SetOverride("DummyAttack", vk::AnimationClip::Recoil("Fire", "Turret/Barrel", 0.2f, 0.4f));
    anim_->SetOverride("DummyDestroyed", vk::AnimationClip::TipOver("Fall", 80.0f, 2.0f));
    anim_->SetOverride("DummyIdle", vk::AnimationClip::Bob("Idle", "Turret", 0.1f, 1.0f));
    vk::Engine::RunFrame(1.0 / 60);
  }
  void TearDown() override { vk::Engine::Shutdown(); }

  void Run(float seconds) {
    // Steps of 0.05 s are added up in floats, so the sum may land just short of the target; the
    // 1e-4 margin prevents an extra step. Run(0.4f) makes 8 steps.
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) anim_->Step(0.05f);
  }

  vk::GameObject* model_ = nullptr;
  vk::GameObject* barrel_ = nullptr;
  vk::Animator* anim_ = nullptr;
};

TEST_F(AnimatorTest, ATriggerPlaysItsClipOnceAndReturns) {
  anim_->SetTrigger("Attack");
  anim_->Step(0.05f);
  EXPECT_EQ(anim_->currentState(), "Attack");
  EXPECT_FALSE(anim_->GetBool("Attack"));  // used up
  Run(0.05f);
  // The clip kicks by up to 0.2 from the resting 0.5; below 0.45 means that at least 0.05 of it
  // shows.
  EXPECT_LT(barrel_->transform().localPosition().z, 0.45f);  // kicked back
  // Together with the two steps before, 0.5 s have now passed, more than the clip's 0.4 s.
  Run(0.4f);
  EXPECT_EQ(anim_->currentState(), "Idle");
  EXPECT_NEAR(barrel_->transform().localPosition().z, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, StatesFollowSpeedAndEndStatesHoldUntilRebind) {
  anim_->SetFloat("Speed", 2.0f);
  anim_->Step(0.05f);
  EXPECT_EQ(anim_->currentState(), "Move");
  anim_->SetFloat("Speed", 0.0f);
  anim_->Step(0.05f);
  EXPECT_EQ(anim_->currentState(), "Idle");
  // A clip the unit does not have ends at once.
  anim_->SetTrigger("Hit");
  // SetUp gives no clip for this state, but it still lasts from one step to the next: the first
  // step enters it, the second leaves.
  anim_->Step(0.05f);
  EXPECT_EQ(anim_->currentState(), "Hit");
  anim_->Step(0.05f);
  EXPECT_EQ(anim_->currentState(), "Idle");

  anim_->SetBool("Destroyed", true);
  Run(1.0f);
  EXPECT_EQ(anim_->currentState(), "Destroyed");
  // Halfway through the 2 s fall a steady turn would be near 40 degrees; asking only for more than
  // 20 leaves the curve free.
  EXPECT_GT(model_->transform().localEulerAngles().x, 20.0f);
  anim_->SetTrigger("Hit");
  // Runs well past the end of the 2 s clip, so neither the finished clip nor the waiting trigger
  // may end this state.
  Run(3.0f);
  EXPECT_EQ(anim_->currentState(), "Destroyed");

  // Taken from the pool again: default state, default values, resting pose.
  model_->SetActive(false);
  model_->SetActive(true);
  // No step comes between the switch and these checks, so the reset must happen in the switching
  // itself.
  EXPECT_EQ(anim_->currentState(), "Idle");
  EXPECT_FALSE(anim_->GetBool("Destroyed"));
  EXPECT_FLOAT_EQ(anim_->GetFloat("Speed"), 0.0f);
  EXPECT_LT(glm::length(model_->transform().localEulerAngles()), 1e-3f);
  EXPECT_LT(glm::length(model_->transform().localPosition()), 1e-5f);
}

TEST_F(AnimatorTest, ClipLengthsAnswerByPlaceholder) {
  // Lengths are asked for by the placeholder's name, not by the clip's own name "Fall". A
  // placeholder without an override and an unknown name both give 0, so a caller cannot tell them
  // apart.
  EXPECT_FLOAT_EQ(anim_->GetClipLength("DummyDestroyed"), 2.0f);
  EXPECT_FLOAT_EQ(anim_->GetClipLength("DummyAttack"), 0.4f);
  EXPECT_FLOAT_EQ(anim_->GetClipLength("DummyDestination"), 0.0f);
  EXPECT_FLOAT_EQ(anim_->GetClipLength("NoSuchClip"), 0.0f);
  // A copy of the unit carries the same overrides.
  vk::GameObject* copy = vk::Instantiate(model_);
  EXPECT_FLOAT_EQ(copy->GetComponent<vk::Animator>()->GetClipLength("DummyDestroyed"), 2.0f);
}

TEST(AnimationClip, ProceduralClipsMoveTheWayTheirNamesSay) {
  struct Case {
    std::shared_ptr<vk::AnimationClip> clip;
    int track;
    float at;
    glm::vec3 expected;
  };
  // Most rows check an end or a midpoint. SpinUp gathers speed evenly to 720 degrees a second, so
  // its first second covers 720 / 2 = 360. Fall speeds up too: at half its time it has dropped a
  // quarter of the way, 2.0 * 0.25 = 0.5. Walk's second leg mirrors the first.
  const Case cases[] = {
      {vk::AnimationClip::Rise("Build", 1.5f, 2.0f), 0, 0.0f, {0, -1.5f, 0}},
      {vk::AnimationClip::Rise("Build", 1.5f, 2.0f), 0, 2.0f, {0, 0, 0}},
      {vk::AnimationClip::Sink("Sell", 1.5f, 2.0f), 0, 1.0f, {0, -0.75f, 0}},
      {vk::AnimationClip::Bob("Pump", "Pump", 0.4f, 2.0f), 0, 1.0f, {0, 0.4f, 0}},
      {vk::AnimationClip::Bob("Pump", "Pump", 0.4f, 2.0f), 0, 2.0f, {0, 0, 0}},
      {vk::AnimationClip::SpinUp("Spin", "Barrel", 720.0f, 1.0f), 0, 1.0f, {0, 360.0f, 0}},
      {vk::AnimationClip::TipOver("Fall", 80.0f, 2.0f), 0, 2.0f, {80.0f, 0, 0}},
      // Clips of several parts, one track each (Fall: two per part).
      {vk::AnimationClip::Roll("Wheels", {"W0", "W1"}, 2.0f), 1, 1.0f, {180.0f, 0, 0}},
      {vk::AnimationClip::Slide("Cleats", {"T"}, 0.4f), 0, 0.2f, {0, 0, 0.2f}},
      {vk::AnimationClip::Walk("Legs", {"L", "R"}, 30.0f, 1.0f), 0, 0.25f, {30.0f, 0, 0}},
      {vk::AnimationClip::Walk("Legs", {"L", "R"}, 30.0f, 1.0f), 1, 0.25f, {-30.0f, 0, 0}},
      {vk::AnimationClip::Shake("Jolt", {""}, 0.1f, 0.2f), 0, 0.03f, {0.06f, 0, -0.1f}},
      {vk::AnimationClip::Pop("Enter", {""}, 0.4f), 0, 0.4f, {1, 1, 1}},
      {vk::AnimationClip::Shrink("Leave", {""}, 0.5f), 0, 0.5f, {0, 0, 0}},
      {vk::AnimationClip::Fall("Drop", {""}, 2.0f, 0.6f), 0, 0.6f, {0, -2.0f, 0}},
      {vk::AnimationClip::Fall("Drop", {""}, 2.0f, 0.6f), 0, 0.3f, {0, -0.5f, 0}},
      {vk::AnimationClip::Fall("Drop", {""}, 2.0f, 0.6f), 1, 0.6f, {60.0f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip->name);
    EXPECT_LT(glm::distance(c.clip->tracks[std::size_t(c.track)].Evaluate(c.at), c.expected), 1e-3f);
  }
}

}  // namespace
