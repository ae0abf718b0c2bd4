// The run's balance report: `velkin-td --report FILE.html` follows the
// game through the hub's events while it runs and, when the run ends,
// writes one page with charts per wave for every level played: life, each
// resource, creeps killed, got through and alive at most, towers owned by
// kind and damage by tower kind. The page stands alone (inline SVG, no
// script, font or picture from elsewhere), so it opens anywhere.
//
// A wave runs from its start to the next wave's start (the last one to the
// level's end), so waves called early still split the game cleanly.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace td {

class Unit;
class UnitCreep;
class UnitTower;

class RunReportPage {
 public:
  // One wave of a level as the page shows it.
  struct WaveRow {
    int wave = 0;  // one-based; 0 is the level's start, before any wave
    int life = 0;  // at the wave's end
    int lifeLost = 0;
    std::vector<int> resources;  // at the wave's end, per kind
    int killed = 0, leaked = 0, peakAlive = 0;
    int built = 0, upgraded = 0, sold = 0;
    std::map<std::string, int> towers;     // owned at the wave's end, by kind
    std::map<std::string, double> damage;  // dealt during the wave, by tower kind (and the others)
  };
  struct Level {
    std::string scene;
    std::vector<std::string> resourceNames;
    std::vector<WaveRow> rows;  // rows[0] is the start
    std::string outcome;        // "won", "lost", or "" while it runs
  };

  // Follows the hub from now on, for the rest of the run.
  RunReportPage();
  ~RunReportPage();
  RunReportPage(const RunReportPage&) = delete;
  RunReportPage& operator=(const RunReportPage&) = delete;

  // Called at the end of every frame: creeps alive, life and resources.
  void Sample();
  // Closes the level in play and writes the page; false with the reason.
  bool Write(const std::string& path, std::string* error);

  [[nodiscard]] const std::vector<Level>& levels() const noexcept { return levels_; }
  // The page as text (what Write writes).
  [[nodiscard]] std::string Html() const;

 private:
  void OnNewWave(int waveNumber);
  void OnLife(int change);
  void OnCreepDestroyed(UnitCreep& creep);
  void OnCreepDestination(UnitCreep& creep);
  void OnUnitDamaged(Unit& unit);
  void OnTowersChanged(UnitTower& tower);
  void OnTowerConstructed(UnitTower& tower);
  void OnTowerUpgraded(UnitTower& tower);
  void OnTowerSold(UnitTower& tower);
  void OnGameOver(bool won);

  // The row of the wave in play, starting a level when none is open.
  WaveRow* Current();
  void StartLevel();
  // The end values of the open row from the game as it stands.
  void TakeEndValues(WaveRow& row) const;

  std::vector<Level> levels_;
  bool open_ = false;          // a level is being followed
  const void* scene_ = nullptr;  // the scene it is played in
};

}  // namespace td
