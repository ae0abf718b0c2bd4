// The trigger of a first-person weapon: it fires at its cooldown until the
// clip is empty, the last round starts the reload at once, a reload is
// never hurried by asking again, switching away cuts the cooldown and the
// reload but keeps the rounds, and the numbers come from the record in
// force with their floors and the perks' bonuses.
#include <string>
#include <vector>

#include "fps/weapon_perks.h"
#include "fps_fixture.h"

namespace td {
namespace {

using testing::FiringRange;
using testing::kFrame;

class WeaponTrigger : public FiringRange {
 protected:
  void SetUp() override {
    FiringRange::SetUp();
    Velkin::onFPSReloadE.Subscribe(Velkin::FPSReloadHandler::Bind(onReload_));
  }
  void TearDown() override {
    Velkin::onFPSReloadE.Unsubscribe(Velkin::FPSReloadHandler::Bind(onReload_));
    FiringRange::TearDown();
  }

  std::vector<bool> reloads_;  // every reload event: true when one starts, false when it ends
  std::function<void(bool)> onReload_ = [this](bool started) { reloads_.push_back(started); };
};

TEST_F(WeaponTrigger, FiresAtItsCooldownUntilTheClipIsEmptyThenReloads) {
  FPSWeapon* w = Weapon(Round(10, 0.2f, 3, 1.0f));
  ASSERT_EQ(w->GetCurrentAmmo(), 3);  // a weapon comes with a full clip

  EXPECT_EQ(HoldTrigger(w, 0.15), 1);  // the cooldown holds the second round back
  EXPECT_EQ(HoldTrigger(w, 0.75), 2);  // the rest of the clip, one every 0.2 s
  EXPECT_EQ(w->GetCurrentAmmo(), 0);
  EXPECT_TRUE(w->IsReloading());       // the last round started the reload at once
  EXPECT_EQ(reloads_, std::vector<bool>{true});

  EXPECT_EQ(HoldTrigger(w, 0.4), 0);   // nothing leaves while it reloads
  EXPECT_GT(w->GetReloadProgress(), 0.3f);
  EXPECT_LT(w->GetReloadProgress(), 1.0f);
  EXPECT_EQ(HoldTrigger(w, 0.25), 1);  // refilled: firing goes on
  EXPECT_EQ((std::vector<bool>{true, false}), reloads_);
  EXPECT_EQ(w->GetCurrentAmmo(), 2);
}

// Held down, the trigger fires at an even beat: no shot comes sooner than
// the cooldown after the one before it.
TEST_F(WeaponTrigger, EveryShotWaitsTheWholeCooldown) {
  FPSWeapon* w = Weapon(Round(10, 0.2f, 10, 1.0f));
  std::vector<int> frames;
  for (int i = 0; i < 100; ++i) {
    if (w->Fire()) frames.push_back(i);
    vk::Engine::RunFrame(kFrame);
  }
  ASSERT_EQ(frames.size(), 9u);  // one every 0.2 s
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], frames[1] - frames[0]);
  EXPECT_NEAR((frames[1] - frames[0]) * kFrame, 0.2, kFrame + 1e-9);
}

TEST_F(WeaponTrigger, TheLastRoundReportsTheReloadBeforeTheTriggerReturns) {
  FPSWeapon* w = Weapon(Round(10, 0.1f, 1, 0.5f));
  EXPECT_TRUE(w->Fire());
  EXPECT_EQ(reloads_, std::vector<bool>{true});  // the panel knows before the shot is reported
  EXPECT_FLOAT_EQ(w->GetReloadProgress(), 0.0f);
}

TEST_F(WeaponTrigger, AReloadIsIgnoredWithAFullClipAndNeverHurried) {
  FPSWeapon* w = Weapon(Round(10, 0.1f, 5, 1.0f));
  w->Reload();
  EXPECT_FALSE(w->IsReloading());
  EXPECT_TRUE(reloads_.empty());

  ASSERT_TRUE(w->Fire());
  w->Reload();
  Seconds(0.5);
  w->Reload();  // the player taps reload again halfway
  w->Reload();
  Seconds(0.4);
  EXPECT_TRUE(w->IsReloading());  // still the one reload, at its own pace
  EXPECT_EQ(w->GetCurrentAmmo(), 4);
  Seconds(0.2);
  EXPECT_FALSE(w->IsReloading());
  EXPECT_EQ(w->GetCurrentAmmo(), 5);
  EXPECT_EQ((std::vector<bool>{true, false}), reloads_);
}

TEST_F(WeaponTrigger, PullingOnAnEmptyClipStartsAReloadAndFiresNothing) {
  FPSWeapon* w = Weapon(Round(10, 0.1f, 4, 1.0f));
  w->currentAmmo = 0;
  EXPECT_FALSE(w->Fire());
  EXPECT_TRUE(w->IsReloading());
  EXPECT_FALSE(w->Fire());  // a second pull neither fires nor restarts it
  Seconds(1.1);
  EXPECT_EQ(w->GetCurrentAmmo(), 4);
  EXPECT_EQ((std::vector<bool>{true, false}), reloads_);
}

// Putting the weapon away cuts its cooldown and reload short; taking it
// back it is ready at once, with the rounds it had.
TEST_F(WeaponTrigger, SwitchingAwayCutsCooldownAndReloadButKeepsTheRounds) {
  FPSWeapon* w = Weapon(Round(10, 5.0f, 2, 5.0f));
  ASSERT_TRUE(w->Fire());
  ASSERT_TRUE(w->IsOnCooldown());
  w->gameObject()->SetActive(false);
  Seconds(0.1);
  w->gameObject()->SetActive(true);
  EXPECT_FALSE(w->IsOnCooldown());
  EXPECT_EQ(w->GetCurrentAmmo(), 1);
  ASSERT_TRUE(w->Fire());  // the last round: the reload starts
  ASSERT_TRUE(w->IsReloading());

  w->gameObject()->SetActive(false);
  Seconds(6);
  w->gameObject()->SetActive(true);
  EXPECT_FALSE(w->IsReloading());
  EXPECT_EQ(w->GetCurrentAmmo(), 0);  // the interrupted reload never filled the clip
  Seconds(6);
  EXPECT_EQ(w->GetCurrentAmmo(), 0);
  EXPECT_FALSE(w->Fire());  // the next pull starts a fresh one
  EXPECT_TRUE(w->IsReloading());
}

TEST_F(WeaponTrigger, AClipThatHoldsNoRoundIsReported) {
  vk::LogCapture log;
  UnitStat s = Round(10);
  s.clipSize = -1;
  FPSWeapon* w = Weapon(s);
  EXPECT_TRUE(log.HasFragment("Test Carbine"));
  EXPECT_TRUE(log.HasFragment("can never fire"));
  EXPECT_FALSE(w->Fire());
}

// ---- numbers

// A perk manager that grants the same bonus of every kind to one weapon.
class GrantAll : public vk::Component, public WeaponPerkSource {
  VK_COMPONENT(GrantAll)
 public:
  int weaponID = 0;
  float bonus = 0;
  Stun stun{0, 0};
  Slow slow{0, 0};
  [[nodiscard]] float GetFPSWeaponBonus(WeaponPerkStat, int prefabID) const override {
    return prefabID == weaponID ? bonus : 0.0f;
  }
  [[nodiscard]] Stun GetFPSWeaponStunMultiplier(int) const override { return stun; }
  [[nodiscard]] Slow GetFPSWeaponSlowMultiplier(int) const override { return slow; }
  [[nodiscard]] Dot GetFPSWeaponDotMultiplier(int) const override { return Dot(0, 0, 0); }
  [[nodiscard]] InstantKill GetFPSWeaponInstantKillMultiplier(int) const override { return InstantKill(0, 0); }
};

struct NumbersCase {
  const char* name;
  float clip, reload, cooldown, damage;
  float bonus;  // every perk bonus of the weapon
  int wantClip;
  float wantReload, wantCooldown, wantDamage;
};

TEST_F(WeaponTrigger, NumbersComeFromTheRecordWithTheirFloorsAndPerks) {
  const NumbersCase cases[] = {
      {"as written", 30, 2.0f, 0.12f, 10, 0, 30, 2.0f, 0.12f, 10},
      {"clip truncated", 7.9f, 2.0f, 0.12f, 10, 0, 7, 2.0f, 0.12f, 10},
      {"shortest reload and cooldown", 5, 0.01f, 0, 10, 0, 5, 0.05f, 0.05f, 10},
      {"no negative damage", 5, 1, 1, -4, 0, 5, 1, 1, 0},
      {"half as much again", 10, 2.0f, 1.0f, 10, 0.5f, 15, 3.0f, 1.5f, 15},
      {"faster reload", 6, 3.2f, 0.9f, 10, -0.2f, 4, 2.56f, 0.72f, 8},
  };
  auto* perks = vk::GameObject::Create("PerkManager")->AddComponent<GrantAll>();
  WeaponPerks::Install(perks, perks);
  for (const NumbersCase& c : cases) {
    SCOPED_TRACE(c.name);
    perks->bonus = c.bonus;
    FPSWeapon* w = Weapon(Round(c.damage, c.cooldown, c.clip, c.reload));
    EXPECT_EQ(w->GetClipSize(), c.wantClip);
    EXPECT_EQ(w->GetCurrentAmmo(), c.wantClip);
    EXPECT_NEAR(w->GetReloadDuration(), c.wantReload, 1e-5f);
    EXPECT_NEAR(w->GetCooldown(), c.wantCooldown, 1e-5f);
    EXPECT_NEAR(w->GetDamageMin(), c.wantDamage, 1e-5f);
    EXPECT_NEAR(w->GetDamageMax(), c.wantDamage, 1e-5f);
  }
}

TEST_F(WeaponTrigger, PerksGrowTheEffectsOnFreshCopiesOnly) {
  auto* perks = vk::GameObject::Create("PerkManager")->AddComponent<GrantAll>();
  perks->bonus = 0.1f;
  perks->stun = Stun(0.5f, 1.0f);
  perks->slow = Slow(0.5f, 0.5f);
  WeaponPerks::Install(perks, perks);
  UnitStat s = Round(10);
  s.crit = {0.2f, 1.0f};
  s.stun = Stun(0.2f, 0.5f);
  s.slow = Slow(0.6f, 2.0f);
  s.aoeRadius = 2;
  FPSWeapon* w = Weapon(s);
  EXPECT_NEAR(w->GetCritChance(), 0.3f, 1e-5f);
  EXPECT_NEAR(w->GetCritMultiplier(), 1.1f, 1e-5f);
  EXPECT_NEAR(w->GetAOERange(), 2.2f, 1e-5f);
  EXPECT_NEAR(w->GetStun().chance, 0.3f, 1e-5f);
  EXPECT_NEAR(w->GetStun().duration, 1.0f, 1e-5f);
  EXPECT_NEAR(w->GetSlow().slowMultiplier, 0.3f, 1e-5f);
  EXPECT_NEAR(w->GetSlow().duration, 3.0f, 1e-5f);
  EXPECT_FLOAT_EQ(w->stats[0].stun.chance, 0.2f);  // the weapon's own record is untouched
  EXPECT_FLOAT_EQ(w->stats[0].slow.slowMultiplier, 0.6f);

  perks->weaponID = 1;  // the bonus belongs to another weapon now
  EXPECT_NEAR(w->GetCritChance(), 0.2f, 1e-5f);

  vk::DestroyImmediate(perks->gameObject());  // the perk manager left with its scene
  EXPECT_NEAR(w->GetStun().chance, 0.2f, 1e-5f);
  EXPECT_NEAR(w->GetSlow().slowMultiplier, 0.6f, 1e-5f);
}

}  // namespace
}  // namespace td
