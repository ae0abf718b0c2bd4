#include "platform/player_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "platform/log.h"
#include "platform/sqlite_statement.h"

namespace fs = std::filesystem;

namespace vk {
// The store's own records. Not in an anonymous namespace: the store's
// private state holds them, and that state has the store's linkage.
namespace store_records {

// One stored value, as the game last set it.
struct Entry {
  bool isInt = false;
  int i = 0;
  std::string s;
  bool dirty = false;  // changed since the last flush
};

using KeyMap = std::map<std::string, Entry, std::less<>>;

using Statement = detail::SqliteStatement;

}  // namespace store_records

namespace {

using store_records::Entry;
using store_records::KeyMap;
using store_records::Statement;

// Decimal integer text, blanks around it allowed ("12", " -7 ", "+3").
bool ParseDecimal(std::string_view text, int& out) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  }
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}

// A file that is not a store or is damaged is moved aside; anything else
// (no permission, disk full, locked) only keeps the store in memory.
enum class OpenResult { Ok, Broken, Unavailable };

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The first line of an integrity report that names a problem, so the
// warning stays one line.
std::string FirstProblem(std::string_view report) {
  while (!report.empty()) {
    const std::size_t end = std::min(report.find('\n'), report.size());
    const std::string_view line = report.substr(0, end);
    if (!line.empty() && line.substr(0, 3) != "***") return std::string(line);
    report.remove_prefix(std::min(end + 1, report.size()));
  }
  return "failed";
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS player_data(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

}  // namespace

std::string DefaultDataDir() {
  // Desktops accept only an absolute XDG_DATA_HOME; a relative one is ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "velkin-td").string();
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* pw = getpwuid(getuid());
    home = pw && pw->pw_dir && pw->pw_dir[0] ? pw->pw_dir : ".";
  }
  return (fs::path(home) / ".local" / "share" / "velkin-td").string();
}

struct PlayerStore::Impl {
  KeyMap keys;
  std::set<std::string, std::less<>> deleted;  // removed since the last flush
  bool pending = false;

  // Write-behind clock: the real time of the last Tick and of the oldest
  // change still waiting.
  double now = 0.0;
  bool haveNow = false;
  double dirtySince = 0.0;
  bool dirtySinceKnown = false;
  bool warnedFailure = false;
  bool warnedBackup = false;
  std::uint64_t commits = 0;

  std::string path;
  sqlite3* db = nullptr;
  sqlite3* backup = nullptr;  // the backup copy beside the store, kept open
  Statement upsert, remove, begin, commit, rollback;

  ~Impl() { CloseDb(); }

  // ----------------------------------------------------------------------
  // Changes

  void MarkPending() {
    if (pending) return;
    pending = true;
    dirtySinceKnown = haveNow;
    dirtySince = now;
  }

  Entry& Touch(std::string_view key) {
    if (const auto d = deleted.find(key); d != deleted.end()) deleted.erase(d);
    auto it = keys.find(key);
    if (it == keys.end()) it = keys.emplace(std::string(key), Entry{}).first;
    it->second.dirty = true;
    MarkPending();
    return it->second;
  }

  // ----------------------------------------------------------------------
  // Opening

  void CloseDb() {
    upsert.Reset();
    remove.Reset();
    begin.Reset();
    commit.Reset();
    rollback.Reset();
    CloseBackup();
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  OpenResult Fail(int rc, std::string& why) {
    why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    CloseDb();
    return IsDamage(rc) ? OpenResult::Broken : OpenResult::Unavailable;
  }

  // Opens the file and reads every row into loaded; on failure db is closed
  // and why says what went wrong.
  OpenResult TryOpen(const std::string& file, KeyMap& loaded, std::string& why) {
    loaded.clear();
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return Fail(rc, why);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    // Write-ahead log with a sync on every commit: a committed flush
    // survives a crash or a power cut.
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, why);
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, why);

    Statement check;
    rc = check.Prepare(db, "PRAGMA quick_check");
    if (rc != SQLITE_OK) return Fail(rc, why);
    rc = sqlite3_step(check.stmt);
    if (rc != SQLITE_ROW) return Fail(rc, why);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
    if (!verdict || std::string_view(verdict) != "ok") {
      why = "integrity check: " + FirstProblem(verdict ? verdict : "");
      check.Reset();
      CloseDb();
      return OpenResult::Broken;
    }
    check.Reset();

    rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, why);

    Statement select;
    rc = select.Prepare(db, "SELECT key, value FROM player_data");
    // A database without our columns is not a player store.
    if (rc == SQLITE_ERROR) {
      why = sqlite3_errmsg(db);
      select.Reset();
      CloseDb();
      return OpenResult::Broken;
    }
    if (rc != SQLITE_OK) return Fail(rc, why);
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
      const int klen = sqlite3_column_bytes(select.stmt, 0);
      if (!k) continue;
      Entry e;
      const int type = sqlite3_column_type(select.stmt, 1);
      if (type == SQLITE_NULL) continue;
      const sqlite3_int64 iv = sqlite3_column_int64(select.stmt, 1);
      if (type == SQLITE_INTEGER && iv >= INT32_MIN && iv <= INT32_MAX) {
        e.isInt = true;
        e.i = static_cast<int>(iv);
      } else {
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 1));
        e.s.assign(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(select.stmt, 1)));
      }
      loaded.emplace(std::string(k, static_cast<std::size_t>(klen)), std::move(e));
    }
    if (rc != SQLITE_DONE) return Fail(rc, why);
    select.Reset();

    // Keys and values are always bound, never pasted into the SQL.
    const std::pair<Statement*, const char*> statements[] = {
        {&upsert, "INSERT OR REPLACE INTO player_data(key, value) VALUES(?1, ?2)"},
        {&remove, "DELETE FROM player_data WHERE key = ?1"},
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
    };
    for (const auto& [st, sql] : statements) {
      rc = st->Prepare(db, sql);
      if (rc != SQLITE_OK) return Fail(rc, why);
    }
    return OpenResult::Ok;
  }

  // Moves a store file (and its journal files) to <file>.broken-<n> and
  // returns that path; empty when it could not be moved.
  static std::string MoveAside(const std::string& file) {
    std::error_code ec;
    std::string aside;
    for (int n = 1;; ++n) {
      aside = file + ".broken-" + std::to_string(n);
      if (!fs::exists(aside, ec) && !fs::exists(aside + "-wal", ec)) break;
    }
    fs::rename(file, aside, ec);
    if (ec) return {};
    // The log files belong to the damaged file: a fresh store must never
    // replay them.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      const std::string side = file + suffix;
      if (!fs::exists(side, ec)) continue;
      fs::rename(side, aside + suffix, ec);
      if (ec) fs::remove(side, ec);
    }
    return aside;
  }

  // ----------------------------------------------------------------------
  // The backup: a whole copy of the store beside it, refreshed after every
  // clean open and every save that wrote something, from which a damaged
  // store is restored. The copy stays open in write-ahead-log mode without
  // a sync per refresh, so a save costs about one synced commit (a fresh,
  // fully synced copy each time cost some fourteen). A game killed at any
  // moment leaves the copy at its last refresh; a power cut may take it back
  // a few refreshes (to its last checkpoint or close, which sync it), while
  // the store itself, synced on every commit, keeps them all.

  static std::string BackupOf(const std::string& file) { return file + ".backup"; }

  // Copies every page of `from` into the open database `dest`.
  static int CopyPages(sqlite3* from, sqlite3* dest) {
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", from, "main");
    if (!b) return sqlite3_errcode(dest);
    const int rc = sqlite3_backup_step(b, -1);
    const int done = sqlite3_backup_finish(b);
    return rc == SQLITE_DONE ? done : rc;
  }

  // Opens the database file `to` (made when missing) as a copy of the store:
  // write-ahead log, synced at its checkpoints and when it closes.
  static int OpenCopy(const std::string& to, sqlite3*& dest) {
    int rc = sqlite3_open_v2(to.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(dest, 1);
      sqlite3_busy_timeout(dest, 2000);
      rc = sqlite3_exec(dest, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(dest, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_close(dest);
      dest = nullptr;
    }
    return rc;
  }

  // Copies every page of `from` into a database file `to` opened for it.
  static int CopyStore(sqlite3* from, const std::string& to) {
    sqlite3* dest = nullptr;
    int rc = OpenCopy(to, dest);
    if (rc == SQLITE_OK) rc = CopyPages(from, dest);
    sqlite3_close(dest);
    return rc;
  }

  void CloseBackup() {
    if (backup) sqlite3_close(backup);
    backup = nullptr;
  }

  int CopyToBackup() {
    int rc = backup ? SQLITE_OK : OpenCopy(BackupOf(path), backup);
    if (rc == SQLITE_OK) rc = CopyPages(db, backup);
    if (rc != SQLITE_OK) CloseBackup();
    return rc;
  }

  void RefreshBackup() {
    if (!db || path.empty()) return;
    int rc = CopyToBackup();
    if (rc != SQLITE_OK) {  // a backup file gone bad is made again from nothing
      std::error_code ec;
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(BackupOf(path) + suffix, ec);
      rc = CopyToBackup();
    }
    if (rc != SQLITE_OK && !warnedBackup) {
      LogWarning("Player store {}: the backup could not be written ({})", path, sqlite3_errstr(rc));
      warnedBackup = true;
    }
  }

  // Writes the backup's rows into a fresh store at `file`; false when there
  // is no sound backup.
  static bool RestoreBackup(const std::string& file, std::string& why) {
    const std::string backup = BackupOf(file);
    std::error_code ec;
    if (!fs::is_regular_file(backup, ec)) {
      why = "there is no backup";
      return false;
    }
    sqlite3* from = nullptr;
    int rc = sqlite3_open_v2(backup.c_str(), &from, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
      Statement check;
      rc = check.Prepare(from, "PRAGMA quick_check");
      if (rc == SQLITE_OK && sqlite3_step(check.stmt) == SQLITE_ROW) {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!verdict || std::string_view(verdict) != "ok") rc = SQLITE_CORRUPT;
      } else if (rc == SQLITE_OK) {
        rc = sqlite3_errcode(from);
      }
      check.Reset();
    }
    if (rc == SQLITE_OK) rc = CopyStore(from, file);
    if (rc != SQLITE_OK) why = std::string("the backup is no better (") + sqlite3_errstr(rc) + ")";
    sqlite3_close(from);
    return rc == SQLITE_OK;
  }

  // Opens file. A damaged one is moved aside and the player's data comes
  // back from the backup; without a sound backup a fresh store starts.
  bool OpenFile(const std::string& file, KeyMap& loaded) {
    std::string why;
    OpenResult r = TryOpen(file, loaded, why);
    if (r == OpenResult::Broken) {
      const std::string aside = MoveAside(file);
      if (aside.empty()) {
        LogWarning("Player store {} is damaged ({}) and could not be moved aside; player data is kept in memory "
                   "only this session",
                   file, why);
        return false;
      }
      std::string noBackup;
      if (RestoreBackup(file, noBackup)) {
        LogWarning("Player store {} is damaged ({}); moved it to {} and restored the player's data from {}", file,
                   why, aside, BackupOf(file));
      } else {
        LogWarning("Player store {} is damaged ({}); moved it to {} and started a fresh store: {}", file, why, aside,
                   noBackup);
      }
      r = TryOpen(file, loaded, why);
    }
    if (r != OpenResult::Ok) {
      LogWarning("Player store {} cannot be opened ({}); player data is kept in memory only this session", file,
                 why);
      return false;
    }
    return true;
  }

  // ----------------------------------------------------------------------
  // Writing

  // Steps a bound statement to its end and resets it.
  static int Run(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
  }

  // Writes every pending change in one transaction.
  int WritePending() {
    int rc = Run(begin.stmt);
    if (rc != SQLITE_OK) return rc;
    for (const std::string& key : deleted) {
      sqlite3_bind_text(remove.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if ((rc = Run(remove.stmt)) != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK) {
      for (const auto& [key, e] : keys) {
        if (!e.dirty) continue;
        sqlite3_bind_text(upsert.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (e.isInt)
          sqlite3_bind_int(upsert.stmt, 2, e.i);
        else
          sqlite3_bind_text(upsert.stmt, 2, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
        if ((rc = Run(upsert.stmt)) != SQLITE_OK) break;
      }
    }
    if (rc == SQLITE_OK) rc = Run(commit.stmt);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) Run(rollback.stmt);
    return rc;
  }

  void MarkWritten() {
    for (auto& [key, e] : keys) e.dirty = false;
    deleted.clear();
    pending = false;
    dirtySinceKnown = false;
    warnedFailure = false;
    ++commits;
  }

  // After the file went bad under us: move it aside, start a fresh one and
  // write everything the game holds into it.
  bool Recover() {
    CloseDb();
    KeyMap ignored;
    if (!OpenFile(path, ignored)) {
      path.clear();
      return false;
    }
    for (auto& [key, e] : keys) e.dirty = true;
    deleted.clear();
    return WritePending() == SQLITE_OK;
  }

  bool Flush() {
    if (!pending) return true;
    if (!db) return false;
    const int rc = WritePending();
    if (rc == SQLITE_OK || (IsDamage(rc) && Recover())) {
      MarkWritten();
      RefreshBackup();
      return true;
    }
    if (!warnedFailure && db) {
      LogWarning("Player store {}: saving failed ({}); trying again in a second", path, sqlite3_errstr(rc));
      warnedFailure = true;
    }
    dirtySince = now;
    dirtySinceKnown = haveNow;
    return false;
  }
};

PlayerStore::PlayerStore() : impl_(std::make_unique<Impl>()) {}

PlayerStore::~PlayerStore() { Close(); }

bool PlayerStore::Open(const std::string& dataDir) {
  if (impl_->db) Close();
  Impl& s = *impl_;
  s.commits = 0;
  const std::string dir = dataDir.empty() ? DefaultDataDir() : dataDir;
  const std::string file = (fs::path(dir) / kFileName).string();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    LogWarning("Player store {} cannot be opened ({}); player data is kept in memory only this session", file,
               ec.message());
    return false;
  }
  KeyMap loaded;
  if (!s.OpenFile(file, loaded)) return false;
  s.path = file;
  s.RefreshBackup();
  // What the game changed before the file was open is newer than the file.
  for (auto& [key, e] : loaded)
    if (!s.keys.count(key) && !s.deleted.count(key)) s.keys.emplace(key, std::move(e));
  return true;
}

void PlayerStore::Close() {
  Impl& s = *impl_;
  if (s.db) s.Flush();
  s.CloseDb();
  s.keys.clear();
  s.deleted.clear();
  s.pending = false;
  s.dirtySinceKnown = false;
  s.warnedFailure = false;
  s.path.clear();
}

bool PlayerStore::IsOpen() const noexcept { return impl_->db != nullptr; }

const std::string& PlayerStore::Path() const noexcept { return impl_->path; }

int PlayerStore::GetInt(std::string_view key, int defaultValue) const {
  const auto it = impl_->keys.find(key);
  if (it == impl_->keys.end()) return defaultValue;
  if (it->second.isInt) return it->second.i;
  int v = 0;
  if (ParseDecimal(it->second.s, v)) return v;
  // Kept as it is (a later version may read it): only this read falls back.
  LogWarning("Player store: \"{}\" holds \"{}\", not a whole number; reading it as {}", key,
             std::string_view(it->second.s).substr(0, 64), defaultValue);
  return defaultValue;
}

std::string PlayerStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = impl_->keys.find(key);
  if (it == impl_->keys.end()) return std::string(defaultValue);
  return it->second.isInt ? std::to_string(it->second.i) : it->second.s;
}

bool PlayerStore::HasKey(std::string_view key) const { return impl_->keys.find(key) != impl_->keys.end(); }

void PlayerStore::SetInt(std::string_view key, int value) {
  Entry& e = impl_->Touch(key);
  e.isInt = true;
  e.i = value;
  e.s.clear();
}

void PlayerStore::SetString(std::string_view key, std::string_view value) {
  Entry& e = impl_->Touch(key);
  e.isInt = false;
  e.i = 0;
  e.s.assign(value);
}

void PlayerStore::DeleteKey(std::string_view key) {
  Impl& s = *impl_;
  const auto it = s.keys.find(key);
  const bool known = it != s.keys.end();
  if (known) s.keys.erase(it);
  // With the file open, memory holds every key the file has; before it is
  // open the file may still hold this one.
  if (!known && s.db) return;
  if (s.deleted.find(key) == s.deleted.end()) s.deleted.emplace(key);
  s.MarkPending();
}

void PlayerStore::ForEach(
    const std::function<void(std::string_view key, bool isInt, int i, std::string_view s)>& visit) const {
  for (const auto& [key, e] : impl_->keys) visit(key, e.isInt, e.isInt ? e.i : 0, e.isInt ? std::string_view{} : e.s);
}

void PlayerStore::Tick(double realNow) {
  Impl& s = *impl_;
  s.now = realNow;
  s.haveNow = true;
  if (!s.pending || !s.db) return;
  // A change made before the first tick starts waiting now; a clock that
  // went backwards restarts the wait.
  if (!s.dirtySinceKnown || realNow < s.dirtySince) {
    s.dirtySince = realNow;
    s.dirtySinceKnown = true;
  }
  if (realNow - s.dirtySince >= kFlushInterval) s.Flush();
}

bool PlayerStore::Flush() { return impl_->Flush(); }

bool PlayerStore::HasPendingWrites() const noexcept { return impl_->pending; }

std::uint64_t PlayerStore::CommitCount() const noexcept { return impl_->commits; }

PlayerStore& Store() {
  // The log is made first so it outlives the store, which may warn while
  // closing at exit.
  (void)log::Count();
  static PlayerStore store;
  return store;
}

}  // namespace vk
