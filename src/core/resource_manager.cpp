#include "core/resource_manager.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>

#include "core/content_db.h"
#include "core/perk_bonus.h"
#include "core/velkin.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/registry.h"
#include "platform/run_report.h"

namespace td {

namespace {

ResourceManager* LiveWallet() { return ResourceManager::instance.get(); }

bool LengthMatches(const std::vector<int>& rscL, const std::vector<Rsc>& kinds) {
  return rscL.size() == kinds.size();
}

}  // namespace

// The values a level's designer sets on its resource manager.
VK_REGISTER_COMPONENT(td::ResourceManager, f) {
  f.Add("carryFromLastScene", &ResourceManager::carryFromLastScene);
  f.Add("enableRscGen", &ResourceManager::enableRscGen);
  f.Add("rscGenRateList", &ResourceManager::rscGenRateList);
  f.Add("startingValueList", &ResourceManager::startingValueList);
}

// ============================================================ called once at start

/*
 * A level's resources: a private copy of the database kinds, set to the
 * level's starting amounts, or, when the level carries over, to what the
 * last won level (or the restarted one) began with. What the level starts
 * with is kept for a restart.
 */
void ResourceManager::Init() {
  instance.Reset(this);
  rscList = ResourceDB::LoadClone();

  if (!carryFromLastScene) {
    for (std::size_t i = 0; i < rscList.size() && i < startingValueList.size(); ++i)
      rscList[i].value = startingValueList[i];
  } else {
    for (std::size_t i = 0; i < rscList.size() && i < lastLevelValueList.size(); ++i)
      rscList[i].value = lastLevelValueList[i];
  }

  initialValueList.clear();
  for (const Rsc& r : rscList) initialValueList.push_back(r.value);

  scratch_.resize(1);
  scratch_[0].reserve(rscList.size());
  bonus_.reserve(rscList.size());

  if (enableRscGen) {
    if (rscGenRateList.size() != rscList.size())
      vk::LogWarning("ResourceManager: rscGenRateList has {} entries for {} resource kinds; missing kinds generate nothing",
                     rscGenRateList.size(), rscList.size());
    StartRoutine(RscGenRoutine());
  }
  PublishRunReport();
}

void ResourceManager::OnDestroy() {
  PublishRunReport();
  if (instance.Refers(this)) instance.Reset();
}

/*
 * Generation pays whole units once a second of scaled game time: the rate
 * and the perk regeneration bonus add up per kind, and the fraction carries
 * to the next second. The perk gain bonus scales what is paid.
 */
vk::Routine ResourceManager::RscGenRoutine() {
  std::vector<float> accumulated(rscList.size(), 0.0f);
  std::vector<int> generated(rscList.size(), 0);
  while (true) {
    co_await vk::WaitSeconds(1);
    const std::vector<float>& regen = PerkBonus::RscRegen();
    bool any = false;
    for (std::size_t i = 0; i < accumulated.size(); ++i) {
      const float rate = i < rscGenRateList.size() ? rscGenRateList[i] : 0.0f;
      const float bonus = i < regen.size() ? regen[i] : 0.0f;
      accumulated[i] += rate + bonus;
      const int whole = vk::TakeWholeUnits(accumulated[i]);
      generated[i] = whole;
      any = any || whole > 0;
    }
    if (any) GainResource(generated, nullptr, true);
  }
}

// ============================================================ amounts

std::vector<Rsc>& ResourceManager::GetResourceList() {
  if (ResourceManager* rm = LiveWallet()) return rm->rscList;
  static std::vector<Rsc> none;  // no manager in this scene: no kinds
  none.clear();
  return none;
}

int ResourceManager::GetResourceCount() {
  const ResourceManager* rm = LiveWallet();
  return rm ? static_cast<int>(rm->rscList.size()) : 0;
}

int ResourceManager::HasSufficientResource(const std::vector<int>& rscL) {
  const ResourceManager* rm = LiveWallet();
  const std::size_t kinds = rm ? rm->rscList.size() : 0;
  if (!rm || rscL.size() != kinds) {
    vk::Log("error, resource number doesnt match!    {}     {}", kinds, rscL.size());
    return -99;
  }
  for (std::size_t i = 0; i < kinds; ++i)
    if (rm->rscList[i].value < rscL[i]) return static_cast<int>(i);
  return -1;
}

void ResourceManager::SpendResource(const std::vector<int>& rscL) {
  if (ResourceManager* rm = LiveWallet()) rm->Apply(rscL, nullptr, false, -1);
}

void ResourceManager::GainResource(const std::vector<int>& rscL, const std::vector<float>* mulL, bool useMul) {
  if (ResourceManager* rm = LiveWallet()) rm->Apply(rscL, mulL, useMul, +1);
}

/*
 * Gain and spend share this: a copy of the caller's amounts (never the
 * caller's list itself), scaled for a gain with multipliers by 1 + bonus in
 * single precision and cut toward zero, negated for a spend, then added to
 * the amounts, which stop at 0. The event carries the amounts as applied.
 */
void ResourceManager::Apply(const std::vector<int>& rscL, const std::vector<float>* mulL, bool useMul, int sign) {
  if (!LengthMatches(rscL, rscList)) return;
  // A listener may gain or spend again while this change is being raised:
  // each depth has its own list, so the outer listeners keep their payload.
  if (scratch_.size() <= depth_) scratch_.resize(depth_ + 1);
  std::vector<int>& applied = scratch_[depth_];
  applied.assign(rscL.begin(), rscL.end());

  if (sign > 0 && useMul) {
    const std::vector<float>& perk = PerkBonus::RscGain();
    bonus_.assign(perk.begin(), perk.end());
    if (mulL)
      for (std::size_t i = 0; i < bonus_.size() && i < mulL->size(); ++i) bonus_[i] += (*mulL)[i];
    for (std::size_t i = 0; i < bonus_.size() && i < applied.size(); ++i) {
      const float scaled = (bonus_[i] + 1.0f) * static_cast<float>(applied[i]);
      applied[i] = vk::SaturatingInt(scaled);
    }
  }
  if (sign < 0)
    for (int& a : applied) a = a == INT_MIN ? INT_MAX : -a;

  // Amounts near the top of the int range stop there rather than wrap.
  for (std::size_t i = 0; i < rscList.size(); ++i)
    rscList[i].value = std::max(0, vk::SaturatingAdd(rscList[i].value, applied[i]));
  ++depth_;
  Velkin::OnResource(applied);
  --depth_;
}

void ResourceManager::SetResourceValue(const std::vector<int>& rscL) {
  ResourceManager* rm = LiveWallet();
  if (!rm || !LengthMatches(rscL, rm->rscList)) {
    vk::Log("error, resource number doesnt match!");
    return;
  }
  for (std::size_t i = 0; i < rscL.size(); ++i) rm->rscList[i].value = std::max(0, rscL[i]);
}

// ============================================================ across levels

void ResourceManager::OnGameOver(bool flag) {
  ResourceManager* rm = LiveWallet();
  if (!flag || !rm) return;
  lastLevelValueList.clear();
  for (const Rsc& r : rm->rscList) lastLevelValueList.push_back(r.value);
}

void ResourceManager::OnRestartLevel() { lastLevelValueList = initialValueList; }

// The resources a headless run ends with, by kind name.
void ResourceManager::PublishRunReport() const {
  if (!instance.Refers(this)) return;
  std::string json = "{";
  for (std::size_t i = 0; i < rscList.size(); ++i) {
    if (i) json += ',';
    json += '"';
    for (char c : rscList[i].name)
      if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) json += c;
    json += "\":" + std::to_string(rscList[i].value);
  }
  json += '}';
  vk::run_report::SetRaw("resources", json);
}

}  // namespace td
