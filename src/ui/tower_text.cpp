/*
 * Builds the text by appending to one string, with the tower's type choosing which stats are read.
 * Attacking towers go through the tower's getters, while support towers read the buff stored in
 * the current stat entry. A value that is zero or invalid adds no line, and each later line brings
 * its own leading newline, so skipped stats leave no gaps.
 */
#include "ui/tower_text.h"

#include "platform/mathf.h"
#include "units/unit_tower.h"

namespace td {

namespace {
// A fraction as a whole percentage: 0.15 → "15".
std::string PercentText(float fraction) { return vk::FormatFixed(fraction * 100, 0); }
}  // namespace

std::string TowerStatsText(const UnitTower& t) {
  // The index is used unchecked, so currentActiveStat must be a valid position in stats.
  const UnitStat& s = t.stats[std::size_t(t.currentActiveStat)];
  // A custom text replaces everything, whatever the tower's type.
  if (s.useCustomDesp) return s.desp;
  std::string text;
  switch (t.type) {
    case TowerType_::Turret:
    case TowerType_::AOE:
    case TowerType_::Mine: {
      const float mn = t.GetDamageMin(), mx = t.GetDamageMax();
      if (mx > 0) {
        // Equal bounds show one number: 5 and 5 give "5", 4 and 6 give "4-6".
        if (mn == mx)
          text += "Damage:\t\t " + vk::FormatFixed(mx, 0);
        else
          text += "Damage:\t\t " + vk::FormatFixed(mn, 0) + "-" + vk::FormatFixed(mx, 0);
      }
      if (t.GetAOERadius() > 0) text += " (AOE)";
      if (t.type != TowerType_::Mine && t.GetCooldown() > 0)
        text += "\nCooldown:\t " + vk::FormatFixed(t.GetCooldown(), 1) + "s";
      // This newline plus the one that starts the next line leaves a blank line between the basic
      // figures and the effects.
      if (!text.empty()) text += "\n";
      if (t.GetCritChance() > 0) text += "\n" + PercentText(t.GetCritChance()) + "% Chance to score critical hit";
      const Stun stun = t.GetStun();
      if (stun.IsValid()) text += "\n" + PercentText(stun.chance) + "% Chance to stuns target";
      const Slow slow = t.GetSlow();
      if (slow.IsValid()) text += "\nSlows target for " + vk::FormatFixed(slow.duration, 1) + " seconds";
      const Dot dot = t.GetDot();
      if (dot.GetTotalDamage() > 0)
        text += "\nDamage target by " + vk::FormatFixed(dot.GetTotalDamage(), 0) + " over " +
                vk::FormatFixed(dot.duration, 0) + "s";
      if (t.DamageShieldOnly()) text += "\nDamage target's shield only";
      if (t.GetShieldBreak() > 0) text += "\n" + PercentText(t.GetShieldBreak()) + "% Chance to break shield";
      if (t.GetShieldPierce() > 0) text += "\n" + PercentText(t.GetShieldPierce()) + "% Chance to pierce shield";
      const InstantKill ik = t.GetInstantKill();
      if (ik.IsValid()) text += "\n" + PercentText(ik.chance) + "% Chance to kill target instantly";
      break;
    }
    case TowerType_::Support: {
      const td::Buff& b = s.buff;
      if (b.damageBuff > 0) text += "Damage Buff: " + PercentText(b.damageBuff) + "%";
      if (b.cooldownBuff > 0) text += "\nCooldown Buff: " + PercentText(b.cooldownBuff) + "%";
      if (b.rangeBuff > 0) text += "\nRange Buff: " + PercentText(b.rangeBuff) + "%";
      if (b.criticalBuff > 0) text += "\nCritical Buff: " + PercentText(b.criticalBuff) + "%";
      if (b.hitBuff > 0) text += "\nHit Buff: " + PercentText(b.hitBuff) + "%";
      if (b.dodgeBuff > 0) text += "\nDodge Buff: " + PercentText(b.dodgeBuff) + "%";
      if (!text.empty()) text += "\n";
      if (b.regenHP > 0) {
        float amount = b.regenHP, period = 1;
        // Below one point per second the rate is inverted to avoid showing a fraction: 0.25
        // becomes 1HP every 4s, while 3 stays 3HP every 1s. The period is rounded, so 0.3 reads as
        // every 3s.
        if (b.regenHP < 1) {
          amount = 1;
          period = 1 / b.regenHP;
        }
        text += "\nRegen " + vk::FormatFixed(amount, 0) + "HP every " + vk::FormatFixed(period, 0) + "s";
      }
      break;
    }
    case TowerType_::Resource: text = "Regenerate resource overtime"; break;
    // Without a custom text, a block tower yields an empty string.
    case TowerType_::Block: break;
  }
  return text;
}


}  // namespace td
