#include "progress/score_manager.h"

#include <fmt/format.h>

#include "core/velkin.h"
#include "platform/game_object.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/player_store.h"
#include "platform/registry.h"
#include "progress/score_ladders.h"

namespace td {

namespace {

// Counters whose text was found not to be a number, warned about once.
std::set<std::string, std::less<>>& WarnedCounters() {
  static std::set<std::string, std::less<>> warned;
  return warned;
}

}  // namespace

std::string AchievementName(int threshold, std::string_view key) {
  const Ladder* ladder = FindLadder(key);
  if (!ladder) return {};
  for (int t : kAchievementThresholds)
    if (t == threshold) return fmt::format("{}{}", threshold, ladder->label);
  return {};
}

// ============================================================ one for the whole run

void ScoreManager::Awake() {
  if (ScoreManager* first = instance.get(); first && first != this) {
    vk::Destroy(gameObject());
    return;
  }
  instance.Reset(this);
  vk::DontDestroyOnLoad(gameObject());
  ScoreCounter::Install(this, this);
}

void ScoreManager::OnEnable() {
  if (instance.Refers(this)) Velkin::onGameOverE.Subscribe(Velkin::GameOverHandler::Of<&ScoreManager::OnGameOver>(this));
}

void ScoreManager::OnDisable() {
  Velkin::onGameOverE.Unsubscribe(Velkin::GameOverHandler::Of<&ScoreManager::OnGameOver>(this));
}

void ScoreManager::OnDestroy() {
  if (!instance.Refers(this)) return;
  instance.Reset();
  ScoreCounter::Install(nullptr, nullptr);
}

// A finished game's counters reach the disk at once: a crash after the
// game-over screen loses nothing of the game.
void ScoreManager::OnGameOver(bool) { Flush(); }

void ScoreManager::Flush() {
  vk::Store().Flush();
  vk::Services().Flush();
}

// ============================================================ the counters

int ScoreManager::GetCount(std::string_view key) {
  const vk::PlayerStore& store = vk::Store();
  const int value = store.GetInt(key, 0);
  // Text that is no number reads as the default, whichever it is.
  if (value != store.GetInt(key, 1) && store.HasKey(key)) {
    const std::string text = store.GetString(key);
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
      auto& warned = WarnedCounters();
      if (!warned.count(key)) {
        warned.emplace(key);
        vk::LogWarning("ScoreManager: the counter {} holds \"{}\", which is not a number; it counts as 0 until the "
                       "next add replaces it",
                       key, text);
      }
    }
  }
  return value;
}

/*
 * One more kill or cleared wave: the counter grows, is stored as decimal
 * text (the store writes it to the disk within a second), and the
 * achievements hear the new value.
 */
int ScoreManager::Add(std::string_view key, int amount) {
  int value = GetCount(key);
  vk::LogWarning("Score Inside AddScore {} {} {}", value, amount, value);
  value += amount;
  const fmt::format_int text(value);
  vk::Store().SetString(key, std::string_view(text.data(), text.size()));
  if (auto& warned = WarnedCounters(); !warned.empty())
    if (auto it = warned.find(key); it != warned.end()) warned.erase(it);
  onScoreAddedE.Raise(value, key);
  vk::LogWarning("{} Score {}", vk::Store().GetString(key), value);
  return value;
}

VK_REGISTER_COMPONENT(ScoreManager, f) { (void)f; }

}  // namespace td
