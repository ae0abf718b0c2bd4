/*
 * Keeps scores and achievements in a local SQLite file, or in memory for the session when that
 * file cannot be opened. Reports and unlocks change maps in Impl first and mark them pending; Tick
 * later writes them in one transaction, and the history queries flush before reading so they see
 * the newest results. SetMap and SetSeed supply the context that the next ReportScore stores, and
 * BeginGame ends one game's results and moves on to the next game number. A null db is the sign of
 * session-only mode throughout. The screen presenter and the clock are shared by the whole
 * process, not held per client.
 */
#include "platform/game_services.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "platform/log.h"
#include "platform/sqlite_statement.h"

namespace fs = std::filesystem;

namespace vk {

// ============================================================ the interface

namespace {

// A static inside a function is built on first use, so the hook can be set during static
// initialisation too.
std::function<void(GameServices::Screen)>& ScreenPresenter() {
  static std::function<void(GameServices::Screen)> p;
  return p;
}

std::function<std::string()>& ServicesClock() {
  static std::function<std::string()> c;
  return c;
}

// Writes the time into `out`, reusing its storage: a result raised on
// every kill takes nothing from the heap.
void SetUtcNow(std::string& out) {
  if (ServicesClock()) {
    out = ServicesClock()();
    return;
  }
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  // The fields are zero-padded and run from year to second, so sorting these strings as text sorts
  // them by time; Unlocked relies on that in its ORDER BY date.
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  out.assign(buf, n);
}

std::string UtcNow() {
  std::string s;
  SetUtcNow(s);
  return s;
}

}  // namespace

// The id returned is the one just stored, and the counter then moves on, so a removed listener's
// id is not handed out again here.
int GameServices::AddSignInListener(std::function<void()> fn) {
  signInListeners_.push_back({nextListener_, std::move(fn)});
  return nextListener_++;
}

void GameServices::RemoveSignInListener(int id) {
  signInListeners_.erase(std::remove_if(signInListeners_.begin(), signInListeners_.end(),
                                        [id](const Listener& l) { return l.id == id; }),
                         signInListeners_.end());
}

void GameServices::AnnounceSignIn() {
  // A listener may leave (or others join) while hearing it.
  const std::vector<Listener> now = signInListeners_;
  // Running over the copy means a listener removed during the round is still called in it, and one
  // added waits for the next sign-in.
  for (const Listener& l : now) l.fn();
}

void GameServices::SetScreenPresenter(std::function<void(Screen)> presenter) { ScreenPresenter() = std::move(presenter); }

void GameServices::Show(Screen screen) {
  if (ScreenPresenter()) {
    ScreenPresenter()(screen);
    return;
  }
  Log("Game services: no {} screen in this build", screen == Screen::Leaderboards ? "leaderboards" : "achievements");
}

void LocalGameServices::SetClockForTests(std::function<std::string()> now) { ServicesClock() = std::move(now); }

// ============================================================ the local client

namespace services_records {

using Statement = detail::SqliteStatement;

// This game's result on one board.
struct Result {
  ScoreRecord record;
  // Set when the record changes and cleared only after a commit, so a failed write is tried again
  // and unchanged boards are skipped.
  bool dirty = false;
};

}  // namespace services_records

namespace {

using services_records::Result;
using services_records::Statement;

// UNIQUE(board, game) allows one row per board and game, and the upsert's ON CONFLICT clause
// depends on it. IF NOT EXISTS lets the script run at every opening.
constexpr const char* kServicesSchema =
    "CREATE TABLE IF NOT EXISTS scores("
    " id INTEGER PRIMARY KEY, board TEXT NOT NULL, score INTEGER NOT NULL, map TEXT NOT NULL,"
    " seed INTEGER NOT NULL, date TEXT NOT NULL, game INTEGER NOT NULL, UNIQUE(board, game));"
    "CREATE TABLE IF NOT EXISTS achievements(name TEXT PRIMARY KEY NOT NULL, date TEXT NOT NULL) WITHOUT ROWID;";

// Extended codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
// SQLITE_CORRUPT.
bool IsDamagedFile(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

void BindText(sqlite3_stmt* st, int i, std::string_view s) {
  // The length is passed because a string_view need not end in a null. SQLITE_TRANSIENT makes
  // SQLite take its own copy, so the caller's text may go away before the step.
  sqlite3_bind_text(st, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* st, int i) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  // The byte count is asked for after the text, as SQLite advises, since fetching the text may
  // convert the value. NULL becomes an empty string.
  return t ? std::string(t, std::size_t(sqlite3_column_bytes(st, i))) : std::string();
}

// Steps a bound statement to its end and resets it.
int RunStatement(sqlite3_stmt* st) {
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  // A reset keeps bound values, so they are cleared to stop one row's values reaching the next.
  sqlite3_clear_bindings(st);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

}  // namespace

struct LocalGameServices::Impl {
  sqlite3* db = nullptr;
  std::string path;
  Statement upsert, unlock, begin, commit, rollback;

  std::string map;
  std::uint64_t seed = 0;
  long long game = 1;                              // this game's number in the file
  std::map<std::string, Result, std::less<>> now;  // this game's results by board
  std::set<std::string, std::less<>> unlocked;     // every achievement unlocked
  std::map<std::string, std::string> newUnlocks;   // unlocked since the last flush, with dates
  std::vector<ScoreRecord> earlier;                // without a file: this session's earlier games
  std::vector<AchievementRecord> unlockedInMemory; // without a file: this session's unlocks

  bool pending = false;
  double now_ = 0;
  // The flush interval counts from here: the first unsaved change, or the last failed attempt.
  double dirtySince = -1;
  // Limits a run of failed saves to one warning; a successful save arms it again.
  bool warnedFailure = false;

  ~Impl() { CloseDb(); }

  // The statements go first because sqlite3_close refuses to close a connection that still has
  // prepared ones. Calling this with no open file does no harm.
  void CloseDb() {
    upsert.Reset();
    unlock.Reset();
    begin.Reset();
    commit.Reset();
    rollback.Reset();
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  // Opens the file and reads what the game needs at once; on failure db is
  // closed, why says what went wrong and the result tells whether the file
  // is damaged.
  int TryOpen(const std::string& file, std::string& why) {
    // NOMUTEX leaves out the connection's own lock, so two threads must not use it at the same
    // time.
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    auto fail = [&](int code) {
      // The message belongs to the connection, so it is copied while db is still open.
      why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
      CloseDb();
      return code == SQLITE_OK ? SQLITE_ERROR : code;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // Waits up to two seconds for another connection's lock before giving SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    // Opening alone does not read the file's contents; this is the first statement that does, so a
    // file that is no database can show itself here.
    if ((rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    // In WAL mode FULL syncs the log at each commit, so a committed score outlasts a power cut.
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    {
      Statement check;
      if ((rc = check.Prepare(db, "PRAGMA quick_check")) != SQLITE_OK) return fail(rc);
      if ((rc = sqlite3_step(check.stmt)) != SQLITE_ROW) return fail(rc);
      // A sound file gives the single row "ok"; otherwise the rows describe problems, so the first
      // row is enough to decide.
      if (ColumnText(check.stmt, 0) != "ok") {
        why = "integrity check failed";
        check.Reset();
        CloseDb();
        return SQLITE_CORRUPT;
      }
    }
    if ((rc = sqlite3_exec(db, kServicesSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    {
      Statement last;
      // MAX over an empty table is NULL, which COALESCE turns into 0, so the first game is 1. If
      // the highest stored game is 41, this one is 42.
      if ((rc = last.Prepare(db, "SELECT COALESCE(MAX(game), 0) FROM scores")) != SQLITE_OK) return fail(rc);
      if ((rc = sqlite3_step(last.stmt)) != SQLITE_ROW) return fail(rc);
      game = sqlite3_column_int64(last.stmt, 0) + 1;
    }
    {
      Statement names;
      if ((rc = names.Prepare(db, "SELECT name FROM achievements")) != SQLITE_OK) return fail(rc);
      while ((rc = sqlite3_step(names.stmt)) == SQLITE_ROW) unlocked.insert(ColumnText(names.stmt, 0));
      // The loop ends on any result but a row; only SQLITE_DONE means that all names were read.
      if (rc != SQLITE_DONE) return fail(rc);
    }
    // Names, maps and dates are always bound, never pasted into the SQL.
    const std::pair<Statement*, const char*> statements[] = {
        {&upsert,
         "INSERT INTO scores(board, score, map, seed, date, game) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
         "ON CONFLICT(board, game) DO UPDATE SET score = excluded.score, map = excluded.map, "
         "seed = excluded.seed, date = excluded.date"},
        {&unlock, "INSERT OR IGNORE INTO achievements(name, date) VALUES(?1, ?2)"},
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
    };
    // Preparing needs the tables to exist, so this follows the schema. The upsert makes a later
    // report in the same game replace its row instead of adding one.
    for (const auto& [st, sql] : statements)
      if ((rc = st->Prepare(db, sql)) != SQLITE_OK) return fail(rc);
    return SQLITE_OK;
  }

  // Takes the first free number: with .broken-1 present the file becomes .broken-2. An empty
  // result means the database could not be renamed, and Open then falls back to memory.
  static std::string MoveAside(const std::string& file) {
    std::error_code ec;
    std::string aside;
    for (int n = 1;; ++n) {
      aside = file + ".broken-" + std::to_string(n);
      if (!fs::exists(aside, ec)) break;
    }
    fs::rename(file, aside, ec);
    if (ec) return {};
    // The side files belong to the old database; a log left under the old name could be taken for
    // the new file's. One that cannot be moved is therefore removed.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      const std::string side = file + suffix;
      if (!fs::exists(side, ec)) continue;
      fs::rename(side, aside + suffix, ec);
      if (ec) fs::remove(side, ec);
    }
    return aside;
  }

  void MarkPending(double at) {
    // Only the first unsaved change sets the time, so changes at 10.0 and 10.4 count from 10.0 and
    // a steady stream of reports cannot put off the save.
    if (!pending) dirtySince = at;
    pending = true;
  }

  // Writes all or nothing and leaves the dirty flags and newUnlocks alone; Flush clears them once
  // this succeeds.
  int WritePending() {
    // BEGIN IMMEDIATE takes the write lock at once, so a busy file is noticed before any row is
    // written.
    int rc = RunStatement(begin.stmt);
    if (rc != SQLITE_OK) return rc;
    for (const auto& [board, r] : now) {
      if (!r.dirty) continue;
      BindText(upsert.stmt, 1, board);
      sqlite3_bind_int64(upsert.stmt, 2, r.record.score);
      BindText(upsert.stmt, 3, r.record.map);
      // SQLite integers are signed, so the top bit is cleared and the stored seed is never
      // negative.
      sqlite3_bind_int64(upsert.stmt, 4, sqlite3_int64(r.record.seed & 0x7fffffffffffffffULL));
      BindText(upsert.stmt, 5, r.record.date);
      sqlite3_bind_int64(upsert.stmt, 6, game);
      if ((rc = RunStatement(upsert.stmt)) != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK) {
      for (const auto& [name, date] : newUnlocks) {
        BindText(unlock.stmt, 1, name);
        BindText(unlock.stmt, 2, date);
        if ((rc = RunStatement(unlock.stmt)) != SQLITE_OK) break;
      }
    }
    if (rc == SQLITE_OK) rc = RunStatement(commit.stmt);
    // Some errors make SQLite roll back by itself. Autocommit is then on again and a second
    // ROLLBACK would fail, so the state is asked first.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) RunStatement(rollback.stmt);
    return rc;
  }

  bool Flush() {
    if (!pending) return true;
    // Without a file nothing can be saved; the results stay in memory, where Query finds them.
    if (!db) return false;
    const int rc = WritePending();
    if (rc == SQLITE_OK) {
      for (auto& [board, r] : now) r.dirty = false;
      newUnlocks.clear();
      pending = false;
      warnedFailure = false;
      return true;
    }
    if (!warnedFailure) {
      LogWarning("Game services {}: saving failed ({}); trying again in a second", path, sqlite3_errstr(rc));
      warnedFailure = true;
    }
    // Restarts the wait, so Tick does not retry on every call while the file is failing.
    dirtySince = now_;
    return false;
  }
};

LocalGameServices::LocalGameServices() : impl_(std::make_unique<Impl>()) {}
LocalGameServices::~LocalGameServices() { Close(); }

// A false result still leaves the client usable in session-only mode. Any file opened before is
// flushed and closed first.
bool LocalGameServices::Open(const std::string& dataDir) {
  Close();
  Impl& s = *impl_;
  const std::string file = (fs::path(dataDir) / kFileName).string();
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  std::string why = ec ? ec.message() : "";
  // A folder that cannot be made counts as SQLITE_CANTOPEN, not as damage, so no file is moved
  // aside for it.
  int rc = ec ? SQLITE_CANTOPEN : s.TryOpen(file, why);
  if (IsDamagedFile(rc)) {
    const std::string aside = Impl::MoveAside(file);
    if (!aside.empty()) {
      LogWarning("Game services {} is damaged ({}); moved it to {} and started afresh", file, why, aside);
      rc = s.TryOpen(file, why);
    }
  }
  if (rc != SQLITE_OK) {
    LogWarning("Game services {} cannot be opened ({}); scores and achievements are kept for this session only", file,
               why);
    return false;
  }
  s.path = file;
  return true;
}

void LocalGameServices::Close() {
  Impl& s = *impl_;
  // Must come before CloseDb, because saving needs the connection and its prepared statements.
  if (s.db) s.Flush();
  s.CloseDb();
  s.path.clear();
  s.now.clear();
  s.unlocked.clear();
  s.newUnlocks.clear();
  s.earlier.clear();
  s.unlockedInMemory.clear();
  s.pending = false;
  s.game = 1;
}

const std::string& LocalGameServices::Path() const noexcept { return impl_->path; }

void LocalGameServices::Tick(double realNow) {
  Impl& s = *impl_;
  s.now_ = realNow;
  // Expects the same clock on each call, as the times it passes in are also what MarkPending
  // records.
  if (s.pending && s.db && realNow - s.dirtySince >= kFlushInterval) s.Flush();
}

bool LocalGameServices::Flush() { return impl_->Flush(); }

bool LocalGameServices::SignIn() {
  // Being signed in means no more than having the file open, so listeners hear nothing in
  // session-only mode.
  if (!impl_->db) return false;
  AnnounceSignIn();
  return true;
}

bool LocalGameServices::IsSignedIn() const { return impl_->db != nullptr; }

void LocalGameServices::SetMap(std::string_view map) { impl_->map = std::string(map); }
void LocalGameServices::SetSeed(std::uint64_t seed) { impl_->seed = seed; }

void LocalGameServices::BeginGame() {
  Impl& s = *impl_;
  // A game that reported nothing uses up no number.
  if (s.now.empty()) return;
  // Runs while s.game still holds the old number, since WritePending stores the rows under it.
  s.Flush();
  if (!s.db)
    for (auto& [board, r] : s.now) s.earlier.push_back(r.record);
  s.now.clear();
  s.game += 1;
}

// The latest report wins, even a lower one: 500 and then 300 leaves 300 for this game. Repeating
// the same score on the same map keeps the earlier seed and date.
void LocalGameServices::ReportScore(long long score, std::string_view board) {
  Impl& s = *impl_;
  auto it = s.now.find(board);
  if (it == s.now.end()) {
    it = s.now.emplace(std::string(board), Result{}).first;
    it->second.record.board = std::string(board);
  } else if (it->second.record.score == score && it->second.record.map == s.map) {
    return;  // the same result again: nothing new to keep
  }
  ScoreRecord& r = it->second.record;
  r.score = score;
  if (r.map != s.map) r.map = s.map;
  r.seed = s.seed;
  SetUtcNow(r.date);
  it->second.dirty = true;
  s.MarkPending(s.now_);
}

// Calls done before returning, and not at all when the board has no results.
void LocalGameServices::LoadPlayerScore(std::string_view board, const std::function<void(long long)>& done) {
  const std::vector<ScoreRecord> best = Best(board, 1);
  if (!best.empty()) done(best.front().score);
}

void LocalGameServices::UnlockAchievement(std::string_view name) {
  Impl& s = *impl_;
  // The set also holds the names read from the file, so an achievement keeps the date of its first
  // unlock.
  if (name.empty() || s.unlocked.count(name)) return;
  s.unlocked.insert(std::string(name));
  const std::string date = UtcNow();
  Log("Achievement unlocked: {}", name);
  if (!s.db) {
    s.unlockedInMemory.push_back({std::string(name), date});
    return;
  }
  s.newUnlocks.emplace(std::string(name), date);
  s.MarkPending(s.now_);
}

// ---------------------------------------------------------------- history

namespace {

// The column numbers follow the order in both SELECT texts in Query; change them together.
ScoreRecord ReadRecord(sqlite3_stmt* st) {
  ScoreRecord r;
  r.board = ColumnText(st, 0);
  r.score = sqlite3_column_int64(st, 1);
  r.map = ColumnText(st, 2);
  r.seed = std::uint64_t(sqlite3_column_int64(st, 3));
  r.date = ColumnText(st, 4);
  return r;
}

}  // namespace

std::vector<ScoreRecord> LocalGameServices::Best(std::string_view board, int limit) {
  // SQLite takes a negative LIMIT as no limit, so zero and below are answered here with an empty
  // list.
  return limit > 0 ? Query(board, limit, true) : std::vector<ScoreRecord>{};
}

std::vector<ScoreRecord> LocalGameServices::Recent(std::string_view board, int limit) {
  return limit > 0 ? Query(board, limit, false) : std::vector<ScoreRecord>{};
}

std::vector<ScoreRecord> LocalGameServices::Query(std::string_view board, int limit, bool best) {
  Impl& s = *impl_;
  std::vector<ScoreRecord> out;
  if (s.db) {
    // Brings the current game's unsaved results into the table before it is read.
    s.Flush();
    Statement q;
    const char* sql = best ? "SELECT board, score, map, seed, date FROM scores WHERE board = ?1 "
                             "ORDER BY score DESC, game ASC LIMIT ?2"
                           : "SELECT board, score, map, seed, date FROM scores WHERE board = ?1 "
                             "ORDER BY game DESC LIMIT ?2";
    if (q.Prepare(s.db, sql) == SQLITE_OK) {
      BindText(q.stmt, 1, board);
      sqlite3_bind_int(q.stmt, 2, limit);
      while (sqlite3_step(q.stmt) == SQLITE_ROW) out.push_back(ReadRecord(q.stmt));
    }
    return out;
  }
  // Without a file: this session's games, the current one last.
  for (const ScoreRecord& r : s.earlier)
    if (r.board == board) out.push_back(r);
  if (auto it = s.now.find(board); it != s.now.end()) out.push_back(it->second.record);
  // Equal scores keep the earlier game first because the sort is stable, matching "game ASC" in
  // the SQL. Otherwise the list, built oldest first, is reversed to put the newest first.
  if (best)
    std::stable_sort(out.begin(), out.end(), [](const ScoreRecord& a, const ScoreRecord& b) { return a.score > b.score; });
  else
    std::reverse(out.begin(), out.end());
  if (out.size() > std::size_t(limit)) out.resize(std::size_t(limit));
  return out;
}

std::vector<BoardSummary> LocalGameServices::Summaries() {
  Impl& s = *impl_;
  std::vector<std::pair<std::string, int>> boards;
  if (s.db) {
    s.Flush();
    Statement q;
    if (q.Prepare(s.db, "SELECT board, COUNT(*) FROM scores GROUP BY board ORDER BY board") == SQLITE_OK)
      while (sqlite3_step(q.stmt) == SQLITE_ROW) boards.emplace_back(ColumnText(q.stmt, 0), sqlite3_column_int(q.stmt, 1));
  } else {
    // Counts one game per record: two earlier results and a current one on a board give 3. The map
    // also sorts by board name, as the SQL does.
    std::map<std::string, int> count;
    for (const ScoreRecord& r : s.earlier) ++count[r.board];
    for (const auto& [board, r] : s.now) ++count[board];
    boards.assign(count.begin(), count.end());
  }
  std::vector<BoardSummary> out;
  for (const auto& [board, games] : boards) {
    const std::vector<ScoreRecord> best = Best(board, 1), last = Recent(board, 1);
    // If either query comes back empty, as after a failed read, the board is left out, since [0]
    // needs an entry.
    if (best.empty() || last.empty()) continue;
    out.push_back({board, best[0].score, best[0].date, last[0].score, last[0].date, games});
  }
  return out;
}

std::vector<AchievementRecord> LocalGameServices::Unlocked() {
  Impl& s = *impl_;
  std::vector<AchievementRecord> out;
  // Session unlocks are already in the order they happened; the file's are sorted by date, then
  // name.
  if (!s.db) return s.unlockedInMemory;
  s.Flush();
  Statement q;
  if (q.Prepare(s.db, "SELECT name, date FROM achievements ORDER BY date, name") == SQLITE_OK)
    while (sqlite3_step(q.stmt) == SQLITE_ROW) out.push_back({ColumnText(q.stmt, 0), ColumnText(q.stmt, 1)});
  return out;
}

// One client for the whole process, built at the first call; its destructor at exit closes the
// file and so saves what is pending.
LocalGameServices& Services() {
  static LocalGameServices services;
  return services;
}

}  // namespace vk
