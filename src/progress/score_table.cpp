/*
 * ScoresTable puts together one text report from two sources: the game services, for results per
 * board and unlocked achievements, and ScoreManager, for the counters as they stand now. It takes
 * the services' summaries once and looks each map and ladder up in them, then adds the latest
 * games and the achievement ladders. Sections are written even when nothing is recorded, with
 * dashes, zeros or "none yet" in place of results.
 */
#include "progress/score_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/game_services.h"
#include "progress/score_ladders.h"
#include "progress/score_manager.h"
#include "progress/score_reporter.h"

namespace td {

namespace {

std::string Minutes(const std::string& date) { return date.size() >= 16 ? date.substr(0, 16) : date; }

// The result points into the vector passed in, so it holds only as long as that vector lives
// unchanged; null means the board has no summary.
const vk::BoardSummary* Find(const std::vector<vk::BoardSummary>& all, const std::string& board) {
  for (const vk::BoardSummary& b : all)
    if (b.board == board) return &b;
  return nullptr;
}

}  // namespace

std::string ScoresTable() {
  vk::LocalGameServices& services = vk::Services();
  const std::vector<vk::BoardSummary> summaries = services.Summaries();
  std::string out;
  out += services.IsSignedIn() ? fmt::format("Scores kept on this machine ({})\n", services.Path())
                               : "Scores: the game services could not open their file\n";

  out += "\nMaps (waves cleared in one game)\n";
  out += fmt::format("  {:<22}{:>6}{:>6}{:>7}  {}\n", "Map", "Best", "Last", "Games", "Last played");
  for (const MapScoreKey& m : kMapScoreKeys) {
    const vk::BoardSummary* s = Find(summaries, std::string(m.caption));
    // A map without a summary still shows its ScoreManager count as the last result, beside 0
    // games and "never".
    if (s)
      out += fmt::format("  {:<22}{:>6}{:>6}{:>7}  {}\n", m.caption, s->best, s->last, s->games, Minutes(s->lastDate));
    else
      out += fmt::format("  {:<22}{:>6}{:>6}{:>7}  {}\n", m.caption, "-", ScoreManager::GetCount(m.key), 0, "never");
  }

  out += "\nLifetime counters\n";
  out += fmt::format("  {:<28}{:>7}{:>7}  {}\n", "Counter", "Now", "Games", "Leaderboard");
  for (std::size_t i = 0; i < kLadders.size(); ++i) {
    const std::string board = ScoreReporter::BoardName(i);
    const vk::BoardSummary* s = Find(summaries, board);
    out += fmt::format("  {:<28}{:>7}{:>7}  {}\n", kLadders[i].title, ScoreManager::GetCount(kLadders[i].key),
                       s ? s->games : 0, board);
  }

  out += "\nLatest games\n";
  // The first ladder's board stands for the whole list of games, and its score is a running total,
  // as the row's wording says.
  const std::vector<vk::ScoreRecord> recent = services.Recent(ScoreReporter::BoardName(0), 5);
  if (recent.empty()) out += "  none yet\n";
  for (const vk::ScoreRecord& r : recent)
    out += fmt::format("  {}  {:<20} seed {:<20} waves cleared in all games: {}\n", Minutes(r.date),
                       r.map.empty() ? "-" : r.map, r.seed, r.score);

  std::set<std::string> unlocked;
  const std::vector<vk::AchievementRecord> records = services.Unlocked();
  for (const vk::AchievementRecord& a : records) unlocked.insert(a.name);
  out += fmt::format("\nAchievements ({} of {} unlocked)\n", records.size(),
                     kLadders.size() * kAchievementThresholds.size());
  for (const Ladder& l : kLadders) {
    const int count = ScoreManager::GetCount(l.key);
    int done = 0;
    std::string highest = "-", next = "ladder complete";
    bool haveNext = false;
    for (int t : kAchievementThresholds) {
      const std::string name = AchievementName(t, l.key);
      if (unlocked.count(name)) {
        ++done;
        highest = name;
      } else if (!haveNext) {
        // Only the first locked rung is kept, reached or not: for a threshold of 100, a count of
        // 80 gives "20 to go" and a count of 120 gives "reached". The starting text "ladder
        // complete" survives only when no rung is locked.
        next = count >= t ? fmt::format("{} (reached)", name) : fmt::format("{} ({} to go)", name, t - count);
        haveNext = true;
      }
    }
    out += fmt::format("  {:<28}{:>3}/16  highest {:<28} next {}\n", l.title, done, highest, next);
  }
  if (!records.empty())
    out += fmt::format("  latest: {} ({})\n", records.back().name, Minutes(records.back().date));
  return out;
}

}  // namespace td
