// The player's stored data: what the game writes is there when it reads it
// back, after a restart, after the game is killed mid-session, and after the
// save file turns out to be garbage.
#include "platform/player_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// A data folder of its own for each test, removed afterwards.
class TempDir {
 public:
  std::string path() const { return dir_.str(); }
  std::string File() const { return (dir_.path() / vk::PlayerStore::kFileName).string(); }

 private:
  velkin_test::ScratchDir dir_{"velkin-store"};
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a second look at the file shows, as a freshly started game sees it.
struct OnDisk {
  explicit OnDisk(const TempDir& dir) { opened = store.Open(dir.path()); }
  vk::PlayerStore store;
  bool opened = false;
};

// ---------------------------------------------------------------------------
// Values

TEST(PlayerStore, ValuesReadBackAsSetAndAfterReopen) {
  TempDir dir;
  const std::string nasty = "x'); DROP TABLE player_data; --";
  {
    vk::PlayerStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    store.SetInt("TotalGems", 250);
    store.SetInt("Negative", -42);
    store.SetString("SceneName", "Military Base Sand");
    store.SetString("Padded", "007");
    store.SetString("Unicode", "h\xC3\xA9llo\nline\ttwo");
    store.SetString("Empty", "");
    store.SetString(nasty, "still a key");
    store.SetInt("Replaced", 1);
    store.SetString("Replaced", "now text");
    store.SetInt("Gone", 9);
    store.DeleteKey("Gone");
    EXPECT_EQ(store.GetInt("TotalGems"), 250);
    EXPECT_EQ(store.GetString("SceneName"), "Military Base Sand");
    EXPECT_FALSE(store.HasKey("Gone"));
    store.Close();
  }
  OnDisk disk(dir);
  ASSERT_TRUE(disk.opened);
  const vk::PlayerStore& s = disk.store;
  EXPECT_EQ(s.GetInt("TotalGems", -1), 250);
  EXPECT_EQ(s.GetInt("Negative"), -42);
  EXPECT_EQ(s.GetString("SceneName"), "Military Base Sand");
  EXPECT_EQ(s.GetString("Padded"), "007");  // text stays text, leading zeros and all
  EXPECT_EQ(s.GetString("Unicode"), "h\xC3\xA9llo\nline\ttwo");
  EXPECT_TRUE(s.HasKey("Empty"));
  EXPECT_EQ(s.GetString("Empty", "default"), "");
  EXPECT_EQ(s.GetString(nasty), "still a key");
  EXPECT_EQ(s.GetString("Replaced"), "now text");
  EXPECT_FALSE(s.HasKey("Gone"));
  EXPECT_EQ(s.GetInt("Gone", 5), 5);
}

TEST(PlayerStore, StringsAndIntsReadAsTheOtherKindAsAPlayerExpects) {
  vk::PlayerStore store;  // memory only: conversions need no file
  struct Case {
    const char* text;
    int want;  // read with a default of -1
  };
  for (const Case& c : {Case{"12", 12}, Case{"0", 0}, Case{"-7", -7}, Case{" 15 ", 15}, Case{"+3", 3},
                        Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1},
                        Case{"2147483648", -1}, Case{"12abc", -1}, Case{"abc", -1}, Case{"", -1},
                        Case{"1.5", -1}, Case{"+-3", -1}, Case{"- 3", -1}, Case{"0x10", -1}}) {
    store.SetString("WaveCleared", c.text);
    EXPECT_EQ(store.GetInt("WaveCleared", -1), c.want) << '"' << c.text << '"';
  }
  store.SetInt("TotalGems", -305);
  EXPECT_EQ(store.GetString("TotalGems"), "-305");
  EXPECT_EQ(store.GetInt("Missing", 77), 77);
  EXPECT_EQ(store.GetString("Missing", "none"), "none");
}

TEST(PlayerStore, KeysChangedBeforeOpenWinOverTheFile) {
  TempDir dir;
  {
    vk::PlayerStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    store.SetInt("A", 1);
    store.SetInt("B", 2);
    store.SetInt("C", 3);
  }  // closing writes
  vk::PlayerStore store;
  store.SetInt("A", 10);
  store.DeleteKey("B");
  ASSERT_TRUE(store.Open(dir.path()));
  EXPECT_EQ(store.GetInt("A"), 10);
  EXPECT_FALSE(store.HasKey("B"));
  EXPECT_EQ(store.GetInt("C"), 3);
  store.Close();
  OnDisk disk(dir);
  EXPECT_EQ(disk.store.GetInt("A"), 10);
  EXPECT_FALSE(disk.store.HasKey("B"));
}

// ---------------------------------------------------------------------------
// Write-behind

TEST(PlayerStore, ChangesReachTheDiskAfterASecondOrAFlush) {
  TempDir dir;
  vk::PlayerStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  store.Tick(10.0);
  store.SetInt("TotalGems", 5);
  store.SetString("SceneName", "Sunny");
  store.Tick(10.5);
  store.Tick(10.99);
  EXPECT_FALSE(OnDisk(dir).store.HasKey("TotalGems"));
  EXPECT_FALSE(OnDisk(dir).store.HasKey("SceneName"));
  EXPECT_TRUE(store.HasPendingWrites());

  store.Tick(11.0);
  EXPECT_FALSE(store.HasPendingWrites());
  {
    OnDisk disk(dir);
    EXPECT_EQ(disk.store.GetInt("TotalGems"), 5);
    EXPECT_EQ(disk.store.GetString("SceneName"), "Sunny");
  }

  // A change and a deletion wait their second too.
  store.SetInt("TotalGems", 6);
  store.DeleteKey("SceneName");
  store.Tick(11.5);
  {
    OnDisk disk(dir);
    EXPECT_EQ(disk.store.GetInt("TotalGems"), 5);
    EXPECT_TRUE(disk.store.HasKey("SceneName"));
  }
  store.Tick(12.0);
  {
    OnDisk disk(dir);
    EXPECT_EQ(disk.store.GetInt("TotalGems"), 6);
    EXPECT_FALSE(disk.store.HasKey("SceneName"));
  }

  // An explicit flush writes at once; closing writes what is left.
  store.SetInt("Velkin_UnlockedPerkCount", 2);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(OnDisk(dir).store.GetInt("Velkin_UnlockedPerkCount"), 2);
  store.SetInt("TotalCoins", 40);
  store.Close();
  EXPECT_EQ(OnDisk(dir).store.GetInt("TotalCoins"), 40);
}

TEST(PlayerStore, AChangeBeforeTheFirstTickWaitsASecondFromIt) {
  TempDir dir;
  vk::PlayerStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  store.SetInt("TotalGems", 1);
  store.Tick(100.0);
  store.Tick(100.9);
  EXPECT_FALSE(OnDisk(dir).store.HasKey("TotalGems"));
  store.Tick(101.0);
  EXPECT_EQ(OnDisk(dir).store.GetInt("TotalGems"), 1);
}

TEST(PlayerStore, WritesEveryFrameCommitAtMostOnceASecond) {
  TempDir dir;
  vk::PlayerStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  const double frame = 1.0 / 60.0;
  for (int f = 0; f <= 5 * 60; ++f) {
    store.SetString("VehicleDestroyedCount", std::to_string(f));
    store.Tick(f * frame);
  }
  EXPECT_GE(store.CommitCount(), 4u);
  EXPECT_LE(store.CommitCount(), 5u);
  // Nothing changes, nothing is written.
  store.Flush();
  const auto commits = store.CommitCount();
  for (int f = 0; f < 180; ++f) store.Tick(10.0 + f * frame);
  EXPECT_EQ(store.CommitCount(), commits);
  EXPECT_EQ(OnDisk(dir).store.GetInt("VehicleDestroyedCount"), 300);
}

// ---------------------------------------------------------------------------
// Durability

// A child process opens the store in `dir` and calls `writeRound` with round
// after round (the first one past `firstRoundKey`'s value), flushing after
// each and reporting the round through a pipe, until it is killed: once it
// has reported `rounds` more than `lastSeen`, after a further `delayUs`.
// Returns the last round it reported (0 and a test failure when the writer
// stopped on its own).
template <typename WriteRound>
int KillAWriter(const TempDir& dir, const char* firstRoundKey, int lastSeen, int rounds, int delayUs,
                WriteRound writeRound) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return 0;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    vk::log::SetEcho(false);
    vk::PlayerStore store;
    if (!store.Open(dir.path())) _exit(3);
    for (int round = store.GetInt(firstRoundKey) + 1;; ++round) {
      writeRound(store, round);
      if (!store.Flush()) _exit(4);
      if (write(fds[1], &round, sizeof round) != sizeof round) _exit(5);
      writeRound(store, -round);  // changes that never get flushed
    }
  }
  close(fds[1]);
  int reported = 0, round = 0;
  while (reported < lastSeen + rounds && read(fds[0], &round, sizeof round) == sizeof round) reported = round;
  usleep(static_cast<useconds_t>(delayUs));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  while (read(fds[0], &round, sizeof round) == sizeof round) reported = round;
  close(fds[0]);
  if (!WIFSIGNALED(status)) {
    ADD_FAILURE() << "the writer stopped on its own with " << WEXITSTATUS(status);
    return 0;
  }
  return reported;
}

// A child writes rounds of keys, flushing after each and reporting the round
// through a pipe, and keeps writing more until it is killed. Whatever the
// moment of the kill, the file opens and holds one whole round: the last
// reported one, or the one whose flush had committed but not yet reported.
TEST(PlayerStore, KilledMidWriteKeepsEveryFlushedKey) {
  TempDir dir;
  constexpr int kKeys = 400;
  const int delaysUs[] = {0, 300, 700, 1500, 2500};
  int lastSeen = 0;
  for (const int delayUs : delaysUs) {
    // A negative round is a set of changes that never gets flushed.
    const int reported = KillAWriter(dir, "round", lastSeen, 4, delayUs, [](vk::PlayerStore& store, int round) {
      for (int k = 0; k < kKeys; k += round < 0 ? 7 : 1) store.SetInt("key" + std::to_string(k), round);
      if (round > 0) store.SetString("round", std::to_string(round));
    });
    ASSERT_GT(reported, lastSeen);

    vk::LogCapture log;
    OnDisk disk(dir);
    ASSERT_TRUE(disk.opened);
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
    const int onDisk = disk.store.GetInt("round", -1);
    EXPECT_TRUE(onDisk == reported || onDisk == reported + 1) << "round " << onDisk << " after " << reported;
    for (int k = 0; k < kKeys; ++k) ASSERT_EQ(disk.store.GetInt("key" + std::to_string(k)), onDisk) << k;
    lastSeen = onDisk;
  }
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("broken"), std::string::npos) << entry.path();
}

// ---------------------------------------------------------------------------
// Bad files and folders

TEST(PlayerStore, GarbageFileIsMovedAsideAndAFreshStoreWorks) {
  TempDir dir;
  const std::string garbage = "this is not a database, it is a shopping list: eggs, milk\n";
  WriteFile(dir.File(), garbage);
  {
    vk::LogCapture log;
    vk::PlayerStore store;
    EXPECT_TRUE(store.Open(dir.path()));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].kind, vk::LogKind::Warning);
    EXPECT_TRUE(log.HasFragment("moved it to " + dir.File() + ".broken-1 and started a fresh store"))
        << log.Entries()[0].text;
    EXPECT_FALSE(store.HasKey("TotalGems"));
    store.SetInt("TotalGems", 12);
  }
  EXPECT_EQ(ReadFile(dir.File() + ".broken-1"), garbage);
  EXPECT_EQ(OnDisk(dir).store.GetInt("TotalGems"), 12);

  // A second bad file does not overwrite the first one kept aside.
  WriteFile(dir.File(), "more garbage");
  vk::LogCapture log;
  OnDisk disk(dir);
  EXPECT_TRUE(disk.opened);
  EXPECT_TRUE(log.HasFragment(".broken-2"));
  EXPECT_EQ(ReadFile(dir.File() + ".broken-1"), garbage);
}

TEST(PlayerStore, DamagedDatabaseIsMovedAsideAndAFreshStoreWorks) {
  TempDir dir;
  {
    vk::PlayerStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    for (int k = 0; k < 2000; ++k) store.SetString("key" + std::to_string(k), std::string(40, 'v'));
  }
  // Scribble over the pages after the header page.
  std::string bytes = ReadFile(dir.File());
  ASSERT_GT(bytes.size(), 4096u * 3);
  for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
  WriteFile(dir.File(), bytes);

  vk::LogCapture log;
  vk::PlayerStore store;
  EXPECT_TRUE(store.Open(dir.path()));
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_TRUE(log.HasFragment("is damaged (integrity check: "));
  EXPECT_EQ(log.Entries()[0].text.find('\n'), std::string::npos) << "one line";
  EXPECT_TRUE(fs::exists(dir.File() + ".broken-1"));
  store.SetInt("TotalGems", 3);
  store.Close();
  EXPECT_EQ(OnDisk(dir).store.GetInt("TotalGems"), 3);
}

// However the store file is damaged, the player's gems, perks and counters
// come back from the backup kept beside it, with a warning; only when the
// backup is damaged too does a fresh store start.
TEST(PlayerStore, ADamagedStoreIsRestoredFromItsBackup) {
  enum class Damage { Garbage, Scribbled, Truncated, BackupToo };
  for (const Damage damage : {Damage::Garbage, Damage::Scribbled, Damage::Truncated, Damage::BackupToo}) {
    SCOPED_TRACE(static_cast<int>(damage));
    TempDir dir;
    {
      vk::PlayerStore store;
      ASSERT_TRUE(store.Open(dir.path()));
      store.SetInt("TotalGems", 250);
      store.SetInt("Velkin_UnlockedPerkCount", 1);
      store.SetInt("Velkin_UnlockedPerk_ID_0", 4);
      store.SetString("TankDestroyedCount", "1234");
      for (int k = 0; k < 500; ++k) store.SetString("filler" + std::to_string(k), std::string(40, 'f'));
      ASSERT_TRUE(store.Flush());
    }
    std::string bytes = ReadFile(dir.File());
    switch (damage) {
      case Damage::Garbage: bytes = "not a store"; break;
      case Damage::Truncated: bytes.resize(bytes.size() / 3); break;
      case Damage::Scribbled:
      case Damage::BackupToo:
        for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
        break;
    }
    WriteFile(dir.File(), bytes);
    if (damage == Damage::BackupToo) WriteFile(dir.File() + ".backup", "the backup is gone too");

    vk::LogCapture log;
    OnDisk disk(dir);
    ASSERT_TRUE(disk.opened);
    if (damage == Damage::BackupToo) {
      EXPECT_TRUE(log.HasFragment("started a fresh store: the backup is no better")) << log.Entries()[0].text;
      EXPECT_FALSE(disk.store.HasKey("TotalGems"));
      continue;
    }
    EXPECT_TRUE(log.HasFragment("restored the player's data from " + dir.File() + ".backup"));
    EXPECT_EQ(disk.store.GetInt("TotalGems"), 250);
    EXPECT_EQ(disk.store.GetInt("Velkin_UnlockedPerkCount"), 1);
    EXPECT_EQ(disk.store.GetInt("Velkin_UnlockedPerk_ID_0"), 4);
    EXPECT_EQ(disk.store.GetString("TankDestroyedCount"), "1234");
    EXPECT_TRUE(fs::exists(dir.File() + ".broken-1"));
  }
}

// The backup follows every save, not only the clean ends of a session: a
// game killed mid-session whose store is then found damaged comes back at
// its last save (or the one after, committed but not yet reported), with
// the backup's own log left behind by the kill read in. Each later session
// goes on from there, so every kill meets a backup that was itself left by
// a kill.
TEST(PlayerStore, AStoreKilledAndThenDamagedComesBackFromTheBackupAtItsLastSave) {
  TempDir dir;
  int lastSeen = 0;
  for (int trial = 0; trial < 3; ++trial) {
    SCOPED_TRACE(trial);
    const int reported = KillAWriter(dir, "TotalGems", lastSeen, 5, 0, [](vk::PlayerStore& store, int round) {
      if (round < 0) return;
      store.SetInt("TotalGems", round);
      store.SetInt("Velkin_UnlockedPerk_ID_" + std::to_string(round % 8), round);
      store.SetString("TankDestroyedCount", std::to_string(round));
    });
    ASSERT_GT(reported, lastSeen);

    // The store and the log of its last commits are gone bad together.
    WriteFile(dir.File(), "the store was overwritten by something else");
    WriteFile(dir.File() + "-wal", "and so was its log");
    fs::remove(dir.File() + "-shm");
    vk::LogCapture log;
    OnDisk disk(dir);
    ASSERT_TRUE(disk.opened);
    EXPECT_TRUE(log.HasFragment("restored the player's data from " + dir.File() + ".backup"))
        << (log.Entries().empty() ? "no warning" : log.Entries()[0].text);
    const int restored = disk.store.GetInt("TotalGems", -1);
    EXPECT_TRUE(restored == reported || restored == reported + 1) << "round " << restored << " after " << reported;
    EXPECT_EQ(disk.store.GetInt("Velkin_UnlockedPerk_ID_" + std::to_string(restored % 8)), restored);
    EXPECT_EQ(disk.store.GetString("TankDestroyedCount"), std::to_string(restored));
    lastSeen = restored;
  }
}

// A value of a kind the game does not expect reads as the fallback, with a
// warning, and stays in the store as it was.
TEST(PlayerStore, AValueOfTheWrongKindReadsAsTheFallbackWithAWarning) {
  vk::PlayerStore store;
  store.SetString("TotalGems", "lots");
  vk::LogCapture log;
  EXPECT_EQ(store.GetInt("TotalGems", 0), 0);
  EXPECT_TRUE(log.HasWarning("Player store: \"TotalGems\" holds \"lots\", not a whole number; reading it as 0"));
  EXPECT_EQ(store.GetString("TotalGems"), "lots");
}

TEST(PlayerStore, UnusableFolderKeepsDataInMemory) {
  TempDir dir;
  const std::string notAFolder = (fs::path(dir.path()) / "file").string();
  WriteFile(notAFolder, "x");
  vk::LogCapture log;
  vk::PlayerStore store;
  EXPECT_FALSE(store.Open(notAFolder));
  EXPECT_FALSE(store.IsOpen());
  EXPECT_TRUE(log.HasFragment("kept in memory only"));
  store.SetInt("TotalGems", 8);
  EXPECT_EQ(store.GetInt("TotalGems"), 8);
  EXPECT_FALSE(store.Flush());
}

TEST(PlayerStore, DefaultFolderFollowsTheDesktopConventionAndIsCreated) {
  TempDir dir;
  const std::string home = (fs::path(dir.path()) / "home").string();
  const std::string xdg = (fs::path(dir.path()) / "xdg").string();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  EXPECT_EQ(vk::DefaultDataDir(), xdg + "/velkin-td");
  setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
  EXPECT_EQ(vk::DefaultDataDir(), home + "/.local/share/velkin-td");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(vk::DefaultDataDir(), home + "/.local/share/velkin-td");

  vk::PlayerStore store;
  ASSERT_TRUE(store.Open());
  EXPECT_EQ(store.Path(), home + "/.local/share/velkin-td/player.sqlite3");
  EXPECT_TRUE(fs::exists(store.Path()));
}

TEST(PlayerStore, TheGamesStoreIsOneForTheRun) {
  TempDir dir;
  vk::Store().SetInt("TotalGems", 4);  // usable before it is opened
  ASSERT_TRUE(vk::Store().Open(dir.path()));
  EXPECT_EQ(&vk::Store(), &vk::Store());
  EXPECT_EQ(vk::Store().GetInt("TotalGems"), 4);
  vk::Store().Close();
  EXPECT_EQ(OnDisk(dir).store.GetInt("TotalGems"), 4);
}

}  // namespace
