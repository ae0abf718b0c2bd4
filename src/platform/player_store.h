// The player's stored data: a key-value store of ints and strings (gem
// wallet, scores, kill counters, bought perks) kept in SQLite at
// <data folder>/player.sqlite3.
//
// Reads and writes act on memory at once, so the game may read and write
// keys on every kill without waiting for the disk. Changed keys reach the
// disk together, in one transaction, at most once a second of real time
// (Tick), at once on Flush, and on Close. A committed flush survives the game
// being killed or the machine losing power; a kill between flushes loses at
// most the last second of changes, never the file.
//
// A backup copy beside the store (<file>.backup) is refreshed after the
// store opens cleanly and after every save that wrote something. A store
// file that is not a database or is damaged is moved aside with one warning
// and the player's data comes back from the backup (a fresh store starts
// only when the backup is no better): the game never refuses to start for
// its save file. When no file can be used at all, the store keeps the
// player's data in memory for the session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vk {

// The player's data folder when none is given: $XDG_DATA_HOME/velkin-td, or
// $HOME/.local/share/velkin-td. Not created here.
[[nodiscard]] std::string DefaultDataDir();

class PlayerStore {
 public:
  // Seconds of real time a change may wait in memory before it is written.
  static constexpr double kFlushInterval = 1.0;
  // The store's file name inside the data folder.
  static constexpr const char* kFileName = "player.sqlite3";

  PlayerStore();
  ~PlayerStore();
  PlayerStore(const PlayerStore&) = delete;
  PlayerStore& operator=(const PlayerStore&) = delete;

  // Opens <dataDir>/player.sqlite3 (an empty dataDir means DefaultDataDir()),
  // creating the folder and the file when missing, and loads every key.
  // Keys changed before Open and not yet written win over the file's values.
  // Returns true when the store is backed by the file; false when it could
  // not be and keeps the data in memory only (a warning says why).
  bool Open(const std::string& dataDir = {});
  // Writes what is pending and closes the file; the store is empty after.
  void Close();
  [[nodiscard]] bool IsOpen() const noexcept;
  // The store file's path; empty while no file is open.
  [[nodiscard]] const std::string& Path() const noexcept;

  // A missing key reads as the caller's default. A key stored as a string
  // reads as an int when its text is a decimal integer (surrounding blanks
  // allowed), otherwise as the default; an int reads as a string in decimal.
  [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
  [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  [[nodiscard]] bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  // Removes a key; it is removed from the file at the next flush.
  void DeleteKey(std::string_view key);
  // Every key held, in key order, with its value as stored: an int, or a
  // string (`isInt` false, `i` 0).
  void ForEach(const std::function<void(std::string_view key, bool isInt, int i, std::string_view s)>& visit) const;

  // Called by the engine every frame with the real time in seconds: writes
  // the pending changes once they have waited kFlushInterval.
  void Tick(double realNow);
  // Writes the pending changes now. False when writing failed (the changes
  // stay pending and are tried again later) or no file is open.
  bool Flush();
  // True while some change has not reached the file.
  [[nodiscard]] bool HasPendingWrites() const noexcept;
  // Transactions committed since Open, for tests and figures.
  [[nodiscard]] std::uint64_t CommitCount() const noexcept;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The store the game uses for the whole run. Usable before Open (it then
// keeps data in memory until a file is opened).
PlayerStore& Store();

}  // namespace vk
