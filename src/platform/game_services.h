// The game-services client: leaderboards and achievements by name.
//
// The game reports a score to a leaderboard, asks for the player's own
// score on one, unlocks achievements and asks for the leaderboards and
// achievements screens. This build's client keeps everything on the
// player's machine, in SQLite beside the player store
// (<data folder>/game_services.sqlite3): every result reported (one per
// leaderboard and game, raised to the last value the game reported in it)
// with its map, date and seed, and every unlocked achievement with the date
// it was first unlocked, so the player can look back over their games.
// Signing in succeeds when that file is open.
//
// Like the player store, reports wait in memory and reach the file at most
// once a second (Tick), at once on Flush and on Close; a file that is
// damaged is moved aside and a fresh one started; when no file can be used
// the client is not signed in and keeps the session's reports in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

// One result on a leaderboard.
struct ScoreRecord {
  std::string board;
  long long score = 0;
  std::string map;         // the map it was played on ("" when unknown)
  std::uint64_t seed = 0;  // the game's random seed
  std::string date;        // UTC, "YYYY-MM-DD HH:MM:SS"
};

struct AchievementRecord {
  std::string name;
  std::string date;  // when it was first unlocked (UTC)
};

// A leaderboard at a glance.
struct BoardSummary {
  std::string board;
  long long best = 0;
  std::string bestDate;
  long long last = 0;
  std::string lastDate;
  int games = 0;  // results kept
};

class GameServices {
 public:
  enum class Screen { Leaderboards, Achievements };

  virtual ~GameServices() = default;

  // Signs in: true when the services are ready. Every success is announced
  // to the sign-in listeners.
  virtual bool SignIn() = 0;
  [[nodiscard]] virtual bool IsSignedIn() const = 0;
  // Listeners of sign-in success; the returned id removes one.
  int AddSignInListener(std::function<void()> fn);
  void RemoveSignInListener(int id);

  // What the reports that follow were played on.
  virtual void SetMap(std::string_view map) = 0;
  virtual void SetSeed(std::uint64_t seed) = 0;
  // A new game begins (a level loads): later reports are its results.
  virtual void BeginGame() = 0;

  virtual void ReportScore(long long score, std::string_view board) = 0;
  // The player's own (best) score on a board, handed to `done`; nothing
  // when it has none.
  virtual void LoadPlayerScore(std::string_view board, const std::function<void(long long)>& done) = 0;
  virtual void UnlockAchievement(std::string_view name) = 0;

  // The screens. The game installs what draws them; without it the
  // request is logged.
  void ShowLeaderboards() { Show(Screen::Leaderboards); }
  void ShowAchievements() { Show(Screen::Achievements); }
  static void SetScreenPresenter(std::function<void(Screen)> presenter);

  // ---- the player's history
  [[nodiscard]] virtual std::vector<BoardSummary> Summaries() = 0;
  // Results of one board: the best first, or the latest first.
  [[nodiscard]] virtual std::vector<ScoreRecord> Best(std::string_view board, int limit) = 0;
  [[nodiscard]] virtual std::vector<ScoreRecord> Recent(std::string_view board, int limit) = 0;
  [[nodiscard]] virtual std::vector<AchievementRecord> Unlocked() = 0;

 protected:
  void AnnounceSignIn();

 private:
  void Show(Screen screen);
  struct Listener {
    int id;
    std::function<void()> fn;
  };
  std::vector<Listener> signInListeners_;
  int nextListener_ = 1;
};

// The client kept on this machine.
class LocalGameServices : public GameServices {
 public:
  static constexpr const char* kFileName = "game_services.sqlite3";
  static constexpr double kFlushInterval = 1.0;

  LocalGameServices();
  ~LocalGameServices() override;

  // Opens <dataDir>/game_services.sqlite3 (created when missing). False when
  // no file could be used; the client then keeps reports in memory.
  bool Open(const std::string& dataDir);
  void Close();
  [[nodiscard]] const std::string& Path() const noexcept;

  void Tick(double realNow);
  bool Flush();

  bool SignIn() override;
  [[nodiscard]] bool IsSignedIn() const override;
  void SetMap(std::string_view map) override;
  void SetSeed(std::uint64_t seed) override;
  void BeginGame() override;
  void ReportScore(long long score, std::string_view board) override;
  void LoadPlayerScore(std::string_view board, const std::function<void(long long)>& done) override;
  void UnlockAchievement(std::string_view name) override;
  [[nodiscard]] std::vector<BoardSummary> Summaries() override;
  [[nodiscard]] std::vector<ScoreRecord> Best(std::string_view board, int limit) override;
  [[nodiscard]] std::vector<ScoreRecord> Recent(std::string_view board, int limit) override;
  [[nodiscard]] std::vector<AchievementRecord> Unlocked() override;

  // The time stamps this client writes; tests may fix it.
  static void SetClockForTests(std::function<std::string()> now);

 private:
  [[nodiscard]] std::vector<ScoreRecord> Query(std::string_view board, int limit, bool best);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The client of this run.
LocalGameServices& Services();

}  // namespace vk
