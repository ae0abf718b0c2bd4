/*
 * Follows each level through game events and an end-of-frame sample, and writes the result as one
 * HTML page with SVG charts and a table. A level is a list of rows, a start row and then one per
 * wave; events add to the last row, and the sample keeps overwriting its end values until the next
 * wave opens a new one. Html turns each level's rows into named series, which the line and bar
 * charts draw inside the common frame made by Chart. The followed spawn manager, the tower flag
 * and the sampled page are shared by the whole file, so it serves one live page at a time.
 */
#include "replay/report_page.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/game_control.h"
#include "core/resource_manager.h"
#include "core/velkin.h"
#include "fps/fps_weapon.h"
#include "platform/engine.h"
#include "platform/handle.h"
#include "platform/scene.h"
#include "units/attack_instance.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace td {
namespace report_page_detail {

// The level being followed, by its spawn manager: a level loaded again is
// a new one.
vk::Handle<SpawnManager> followed;
// Set by the tower events and cleared by TakeEndValues, so the scene is searched for towers only
// after a change and not on every frame.
bool towersChanged = true;

// Where damage with no tower behind it goes.
constexpr const char* kFirstPerson = "First person";
constexpr const char* kOther = "Damage over time and abilities";

// Makes names fit for the page's text. It walks the source once, so the ampersands it writes are
// not escaped again.
std::string Escape(std::string_view s) {
  std::string out;
  for (const char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A colour per series, told apart on white and in print.
const char* Colour(std::size_t i) {
  static const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b",
                                   "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#393b79", "#637939"};
  // The colours repeat after twelve: series 12 gets the colour of series 0.
  return kColours[i % (sizeof kColours / sizeof kColours[0])];
}

// One line or one set of bars. Values are matched to x labels by index; where the list is shorter,
// bars read zero and lines stop.
struct Series {
  std::string name;
  std::vector<double> values;  // one per x position
};

// A round step for the value axis: 1, 2 or 5 times a power of ten.
double NiceStep(double top, int ticks) {
  // An empty chart gets a step of 1, which also keeps zero away from the logarithm.
  if (top <= 0) return 1;
  // For a top of 23 and 4 ticks the raw step is 5.75 and the power of ten is 1; 1, 2 and 5 are too
  // small, so the step is 10.
  const double raw = top / ticks;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * p) return m * p;
  return 10 * p;
}

std::string Number(double v) {
  // Whole values print without decimals and others with one: 3.0 gives "3" and 2.54 gives "2.5".
  if (std::fabs(v - std::round(v)) < 1e-9) return fmt::format("{}", static_cast<long long>(std::llround(v)));
  return fmt::format("{:.1f}", v);
}

// The frame of a chart: title, value axis with its grid, wave labels and a
// legend. `plot` draws into the area given (x0, y0 top-left, w, h) with the
// value scale `top`.
constexpr int kW = 560, kH = 250, kLeft = 56, kRight = 12, kTop = 42, kBottom = 40;

// Draws all that the two chart kinds share and calls `plot` once, between the axis and the legend.
// The callback runs before Chart returns, so it may capture the caller's locals by reference.
template <class Plot>
std::string Chart(const std::string& title, const std::vector<std::string>& xLabels, const std::vector<Series>& series,
                  double top, const Plot& plot) {
  const int pw = kW - kLeft - kRight, ph = kH - kTop - kBottom;
  const double step = NiceStep(top, 4);
  // The scale is rounded up to whole steps and is at least one step: 23 with a step of 10 becomes
  // 30. It is therefore above zero, and the divisions by `top` here and in the plots hold even
  // when all the values are zero.
  top = std::max(step, std::ceil(top / step) * step);
  std::string s = fmt::format(R"(<svg class="chart" viewBox="0 0 {} {}" width="{}" height="{}" role="img"><title>{}</title>)",
                              kW, kH, kW, kH, Escape(title));
  s += fmt::format(R"(<text x="{}" y="18" class="t">{}</text>)", kLeft, Escape(title));
  // The small slack keeps the topmost grid line when repeated adding of the step lands a hair
  // above `top`.
  for (double v = 0; v <= top + 1e-9; v += step) {
    // SVG's y grows downward, so values are taken off the bottom edge: zero lies at 42 + 168 = 210
    // and `top` at 42.
    const double y = kTop + ph - v / top * ph;
    s += fmt::format(R"(<line x1="{}" x2="{}" y1="{:.1f}" y2="{:.1f}" class="g"/><text x="{}" y="{:.1f}" class="a" text-anchor="end">{}</text>)",
                     kLeft, kLeft + pw, y, y, kLeft - 6, y + 4, Number(v));
  }
  const std::size_t n = xLabels.size();
  // Rounds up so that at most 20 labels are written: 45 waves give (45 + 19) / 20 = 3, so each
  // third wave is labelled, 15 in all.
  const std::size_t every = std::max<std::size_t>(1, (n + 19) / 20);
  for (std::size_t i = 0; i < n; ++i) {
    if (i % every) continue;
    // The middle of the wave's slot, the same place where LineChart puts its points and BarChart
    // centres its bars. Change all three together.
    const double x = kLeft + (i + 0.5) * pw / std::max<std::size_t>(n, 1);
    s += fmt::format(R"(<text x="{:.1f}" y="{}" class="a" text-anchor="middle">{}</text>)", x, kTop + ph + 14,
                     Escape(xLabels[i]));
  }
  s += fmt::format(R"(<text x="{}" y="{}" class="a" text-anchor="middle">wave</text>)", kLeft + pw / 2, kTop + ph + 28);
  // The plot gets the rounded `top`, not the caller's, so that its marks agree with the grid
  // lines.
  s += plot(kLeft, kTop, pw, ph, top);
  // The legend on a line of its own under the title, one swatch a series.
  int lx = kLeft;
  for (std::size_t k = 0; k < series.size(); ++k) {
    s += fmt::format(R"(<rect x="{}" y="23" width="10" height="10" fill="{}"/><text x="{}" y="32" class="a">{}</text>)", lx,
                     Colour(k), lx + 14, Escape(series[k].name));
    // Text width is estimated at 6 units a byte, not measured: "killed" moves the next swatch on
    // by 26 + 36 = 62.
    lx += 26 + 6 * static_cast<int>(series[k].name.size());
  }
  s += "</svg>\n";
  return s;
}

// The highest point a chart must hold. Values of 3 and 4 at one position need 7 when stacked and 4
// when not; this must match how the bars are drawn, or they would leave the frame.
double Largest(const std::vector<Series>& series, bool stacked) {
  double top = 0;
  std::size_t n = 0;
  for (const Series& s : series) n = std::max(n, s.values.size());
  for (std::size_t i = 0; i < n; ++i) {
    double sum = 0;
    for (const Series& s : series) {
      const double v = i < s.values.size() ? s.values[i] : 0;
      sum = stacked ? sum + v : std::max(sum, v);
    }
    top = std::max(top, sum);
  }
  return top;
}

std::string LineChart(const std::string& title, const std::vector<std::string>& xLabels, const std::vector<Series>& series) {
  return Chart(title, xLabels, series, Largest(series, false), [&](int x0, int y0, int pw, int ph, double top) {
    std::string s;
    const std::size_t n = xLabels.size();
    for (std::size_t k = 0; k < series.size(); ++k) {
      std::string pts, dots;
      // Stops at the shorter of values and labels, because the tooltip reads the label at the same
      // index.
      for (std::size_t i = 0; i < series[k].values.size() && i < n; ++i) {
        const double x = x0 + (i + 0.5) * pw / n;
        const double y = y0 + ph - series[k].values[i] / top * ph;
        pts += fmt::format("{:.1f},{:.1f} ", x, y);
        dots += fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="2.5" fill="{}"><title>{} {}: {}</title></circle>)", x,
                            y, Colour(k), Escape(series[k].name), Escape(xLabels[i]), Number(series[k].values[i]));
      }
      // The dots follow the line in the text, so they are painted over it and their tooltips can
      // be reached.
      s += fmt::format(R"(<polyline points="{}" fill="none" stroke="{}" stroke-width="2"/>)", pts, Colour(k)) + dots;
    }
    return s;
  });
}

// Bars per wave: stacked, or side by side when `stacked` is false.
std::string BarChart(const std::string& title, const std::vector<std::string>& xLabels, const std::vector<Series>& series,
                     bool stacked) {
  return Chart(title, xLabels, series, Largest(series, stacked), [&](int x0, int y0, int pw, int ph, double top) {
    std::string s;
    const std::size_t n = xLabels.size();
    const double slot = double(pw) / std::max<std::size_t>(n, 1);
    // Bars fill 70% of a slot. With 10 waves a slot is 49.2 wide: a stacked bar takes 34.44, and
    // each of three side by side takes 11.48.
    const double barW = slot * 0.7 / (stacked ? 1 : std::max<std::size_t>(series.size(), 1));
    for (std::size_t i = 0; i < n; ++i) {
      double base = 0;
      for (std::size_t k = 0; k < series.size(); ++k) {
        const double v = i < series[k].values.size() ? series[k].values[i] : 0;
        // A zero or negative value draws no bar and does not raise the stack.
        if (v <= 0) continue;
        const double h = v / top * ph;
        // The 15% offset is half of the slot's free 30%, which centres the group.
        const double x = x0 + i * slot + slot * 0.15 + (stacked ? 0 : k * barW);
        const double y = y0 + ph - (stacked ? base : 0) - h;
        s += fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" fill="{}"><title>{} {}: {}</title></rect>)",
                         x, y, barW, h, Colour(k), Escape(series[k].name), Escape(xLabels[i]), Number(v));
        // The stack's height is kept in drawing units, not values, so the next bar starts exactly
        // where this one ends.
        if (stacked) base += h;
      }
    }
    return s;
  });
}

// Every key that appears in any row's map, in name order.
template <class Map>
std::vector<std::string> KeysOf(const std::vector<RunReportPage::WaveRow>& rows, Map RunReportPage::WaveRow::*field) {
  // The set drops repeats and sorts, so the order of the series does not depend on which wave a
  // kind first appeared in.
  std::set<std::string> keys;
  for (const auto& r : rows)
    for (const auto& [k, v] : r.*field) keys.insert(k);
  return {keys.begin(), keys.end()};
}

// Turns a map per wave into a series per kind, with a zero for each wave that lacks the kind so
// that indexes still match the labels. Rows {A: 2} and {A: 1, B: 3} give A = 2, 1 and B = 0, 3.
template <class Map>
std::vector<Series> ByKind(const std::vector<RunReportPage::WaveRow>& rows, Map RunReportPage::WaveRow::*field) {
  std::vector<Series> out;
  for (const std::string& k : KeysOf(rows, field)) {
    Series s{k, {}};
    for (const auto& r : rows) {
      const auto it = (r.*field).find(k);
      s.values.push_back(it == (r.*field).end() ? 0.0 : double(it->second));
    }
    out.push_back(std::move(s));
  }
  return out;
}

// Needs at least one row, since it skips the first and reads the last. Html passes only levels
// with two or more.
std::string LevelSection(const RunReportPage::Level& level) {
  const std::vector<RunReportPage::WaveRow>& all = level.rows;
  // Charts of what happened during a wave leave the start out; charts of
  // what stands at a wave's end begin with it.
  const std::vector<RunReportPage::WaveRow> waves(all.begin() + 1, all.end());
  std::vector<std::string> withStart, waveLabels;
  for (const auto& r : all) withStart.push_back(r.wave == 0 ? "start" : std::to_string(r.wave));
  for (const auto& r : waves) waveLabels.push_back(std::to_string(r.wave));

  int killed = 0, leaked = 0, built = 0, sold = 0, upgraded = 0;
  double damage = 0;
  for (const auto& r : waves) {
    killed += r.killed;
    leaked += r.leaked;
    built += r.built;
    sold += r.sold;
    upgraded += r.upgraded;
    for (const auto& [k, v] : r.damage) damage += v;
  }
  std::string s = fmt::format("<section><h2>{}</h2>\n", Escape(level.scene));
  s += fmt::format(
      "<p class=\"sum\">{} · {} wave{} · life {} at the end · {} creeps killed, {} got through · {} towers built, {} "
      "upgrades, {} sold · {} damage dealt</p>\n",
      level.outcome.empty() ? "still in play when the run ended" : (level.outcome == "won" ? "won" : "lost"),
      waves.size(), waves.size() == 1 ? "" : "s", all.back().life, killed, leaked, built, upgraded, sold,
      Number(std::round(damage)));
  s += "<div class=\"grid\">\n";
  {
    Series life{"life", {}}, lost{"life lost", {}};
    for (const auto& r : all) {
      life.values.push_back(r.life);
      lost.values.push_back(r.lifeLost);
    }
    s += LineChart("Life at each wave's end", withStart, {life, lost});
  }
  for (std::size_t k = 0; k < level.resourceNames.size(); ++k) {
    Series res{level.resourceNames[k], {}};
    // A row with fewer amounts than the level has resource names shows zero for the rest.
    for (const auto& r : all) res.values.push_back(k < r.resources.size() ? r.resources[k] : 0);
    s += LineChart(level.resourceNames[k] + " at each wave's end", withStart, {res});
  }
  {
    Series k{"killed", {}}, l{"got through", {}}, a{"alive at most", {}};
    for (const auto& r : waves) {
      k.values.push_back(r.killed);
      l.values.push_back(r.leaked);
      a.values.push_back(r.peakAlive);
    }
    // Side by side, because the most alive at once overlaps the killed and got through counts, and
    // a stack of the three would have no meaning.
    s += BarChart("Creeps per wave", waveLabels, {k, l, a}, false);
  }
  // Labels and rows must come from the same list: `withStart` goes with `all`, `waveLabels` with
  // `waves`. Mixed, the bars would sit one wave off.
  s += BarChart("Towers owned at each wave's end, by kind", withStart, ByKind(all, &RunReportPage::WaveRow::towers), true);
  s += BarChart("Damage dealt per wave, by tower kind", waveLabels, ByKind(waves, &RunReportPage::WaveRow::damage), true);
  s += "</div>\n";

  // The numbers behind the charts.
  s += "<table><tr><th>wave</th><th>life</th><th>lost</th>";
  for (const std::string& n : level.resourceNames) s += "<th>" + Escape(n) + "</th>";
  s += "<th>killed</th><th>through</th><th>alive at most</th><th>built</th><th>upgraded</th><th>sold</th><th>towers</th><th>damage</th></tr>\n";
  for (const auto& r : all) {
    int towers = 0;
    double dmg = 0;
    for (const auto& [k, v] : r.towers) towers += v;
    for (const auto& [k, v] : r.damage) dmg += v;
    s += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td>", r.wave == 0 ? "start" : std::to_string(r.wave), r.life,
                     r.lifeLost);
    // Runs over the names and not the row's own amounts, so that each row has as many cells as the
    // header.
    for (std::size_t k = 0; k < level.resourceNames.size(); ++k)
      s += fmt::format("<td>{}</td>", k < r.resources.size() ? r.resources[k] : 0);
    s += fmt::format("<td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n",
                     r.killed, r.leaked, r.peakAlive, r.built, r.upgraded, r.sold, towers, Number(std::round(dmg)));
  }
  s += "</table></section>\n";
  return s;
}

}  // namespace report_page_detail

using namespace report_page_detail;

// ============================================================ following the game

// The page the frame hook samples, while one lives.
static RunReportPage* samplingPage = nullptr;

// The page made last becomes the sampled one. The engine hook is added once for the whole program,
// by the static's one-time initialisation, and it goes through `samplingPage` rather than
// capturing this page, so it can outlive the page and then does nothing.
RunReportPage::RunReportPage() {
  samplingPage = this;
  static const bool hooked = (vk::Engine::AddHook(vk::EnginePhase::EndOfFrame, [] {
                                if (samplingPage) samplingPage->Sample();
                              }),
                              true);
  (void)hooked;
  Velkin::onNewWaveE.Subscribe(Velkin::NewWaveHandler::Of<&RunReportPage::OnNewWave>(this));
  Velkin::onLifeE.Subscribe(Velkin::LifeHandler::Of<&RunReportPage::OnLife>(this));
  Velkin::onCreepDestroyedE.Subscribe(Velkin::CreepDestroyedHandler::Of<&RunReportPage::OnCreepDestroyed>(this));
  Velkin::onCreepDestinationE.Subscribe(Velkin::CreepDestinationHandler::Of<&RunReportPage::OnCreepDestination>(this));
  Velkin::onUnitDamagedE.Subscribe(Velkin::UnitDamagedHandler::Of<&RunReportPage::OnUnitDamaged>(this));
  Velkin::onTowerConstructedE.Subscribe(Velkin::TowerConstructedHandler::Of<&RunReportPage::OnTowerConstructed>(this));
  // Construction starting and towers being destroyed share one handler, since they only call for a
  // recount and have no counter of their own.
  Velkin::onTowerConstructingE.Subscribe(Velkin::TowerConstructingHandler::Of<&RunReportPage::OnTowersChanged>(this));
  Velkin::onTowerDestroyedE.Subscribe(Velkin::TowerDestroyedHandler::Of<&RunReportPage::OnTowersChanged>(this));
  Velkin::onTowerUpgradedE.Subscribe(Velkin::TowerUpgradedHandler::Of<&RunReportPage::OnTowerUpgraded>(this));
  Velkin::onTowerSoldE.Subscribe(Velkin::TowerSoldHandler::Of<&RunReportPage::OnTowerSold>(this));
  Velkin::onGameOverE.Subscribe(Velkin::GameOverHandler::Of<&RunReportPage::OnGameOver>(this));
}

RunReportPage::~RunReportPage() {
  // Cleared only if it still points here, so that a page made later goes on being sampled. Each
  // subscription of the constructor needs its counterpart below, or the event would call a dead
  // object.
  if (samplingPage == this) samplingPage = nullptr;
  Velkin::onNewWaveE.Unsubscribe(Velkin::NewWaveHandler::Of<&RunReportPage::OnNewWave>(this));
  Velkin::onLifeE.Unsubscribe(Velkin::LifeHandler::Of<&RunReportPage::OnLife>(this));
  Velkin::onCreepDestroyedE.Unsubscribe(Velkin::CreepDestroyedHandler::Of<&RunReportPage::OnCreepDestroyed>(this));
  Velkin::onCreepDestinationE.Unsubscribe(Velkin::CreepDestinationHandler::Of<&RunReportPage::OnCreepDestination>(this));
  Velkin::onUnitDamagedE.Unsubscribe(Velkin::UnitDamagedHandler::Of<&RunReportPage::OnUnitDamaged>(this));
  Velkin::onTowerConstructedE.Unsubscribe(Velkin::TowerConstructedHandler::Of<&RunReportPage::OnTowerConstructed>(this));
  Velkin::onTowerConstructingE.Unsubscribe(Velkin::TowerConstructingHandler::Of<&RunReportPage::OnTowersChanged>(this));
  Velkin::onTowerDestroyedE.Unsubscribe(Velkin::TowerDestroyedHandler::Of<&RunReportPage::OnTowersChanged>(this));
  Velkin::onTowerUpgradedE.Unsubscribe(Velkin::TowerUpgradedHandler::Of<&RunReportPage::OnTowerUpgraded>(this));
  Velkin::onTowerSoldE.Unsubscribe(Velkin::TowerSoldHandler::Of<&RunReportPage::OnTowerSold>(this));
  Velkin::onGameOverE.Unsubscribe(Velkin::GameOverHandler::Of<&RunReportPage::OnGameOver>(this));
}

// Opens a level with its start row. The tower flag is raised because it may have been cleared for
// the level before, and the new row would then be left without its towers.
void RunReportPage::StartLevel() {
  Level level;
  const vk::Scene* scene = vk::SceneManager::active();
  level.scene = scene ? scene->name() : "";
  for (const Rsc& r : ResourceManager::GetResourceList()) level.resourceNames.push_back(r.name);
  levels_.push_back(std::move(level));
  levels_.back().rows.emplace_back();
  open_ = true;
  towersChanged = true;
  TakeEndValues(levels_.back().rows.back());
}

// Gives the row that events now write to, opening a level first when none is open or the spawn
// manager is another one. With no spawn manager the open level's last row still takes late events,
// and null comes back only when no level is open. The pointer goes stale once a row or level is
// added, so fetch it anew for each event.
RunReportPage::WaveRow* RunReportPage::Current() {
  SpawnManager* sm = SpawnManager::instance.get();
  if (!sm) return open_ ? &levels_.back().rows.back() : nullptr;
  if (!open_ || !(followed == sm)) {
    followed = sm;
    open_ = false;
    StartLevel();
  }
  return &levels_.back().rows.back();
}

// Overwrites and does not add up, so the last call before a wave ends decides the row. Life and
// resources are read on each call; the tower counts stay as they are unless the flag is raised.
// Though const, it clears that shared flag.
void RunReportPage::TakeEndValues(WaveRow& row) const {
  row.life = GameControl::GetPlayerLife();
  row.resources.clear();
  for (const Rsc& r : ResourceManager::GetResourceList()) row.resources.push_back(r.value);
  if (!towersChanged) return;
  towersChanged = false;
  row.towers.clear();
  for (const UnitTower* t : vk::FindObjectsOfType<UnitTower>())
    if (!t->IsSampleTower() && !t->IsDestroyed()) ++row.towers[t->unitName];
}

void RunReportPage::Sample() {
  // A level left (its scene unloaded) keeps what it last showed.
  if (open_ && !followed.get()) open_ = false;
  if (!SpawnManager::instance.get()) return;
  WaveRow* row = Current();
  // Once a level has an outcome its last row is frozen, so whatever happens behind the end screen
  // does not alter it.
  if (!row || !levels_.back().outcome.empty()) return;
  // The peak is taken over frame ends: 3, 7 and then 5 creeps leave 7.
  row->peakAlive = std::max(row->peakAlive, SpawnManager::GetActiveUnitCount());
  TakeEndValues(*row);
}

void RunReportPage::OnNewWave(int waveNumber) {
  WaveRow* row = Current();
  if (!row) return;
  // The old row must be closed before the new one is added: it takes its end values here, and
  // adding a row may move the others and leave `row` dangling.
  TakeEndValues(*row);
  WaveRow next;
  next.wave = waveNumber;
  // The call above has just cleared the tower flag, so the one below will not count towers;
  // without this copy the new wave would show none until a tower changed.
  next.towers = row->towers;
  levels_.back().rows.push_back(std::move(next));
  TakeEndValues(levels_.back().rows.back());
}

void RunReportPage::OnLife(int change) {
  // Losses come as negative changes, so subtracting -3 adds 3. Life gained is ignored.
  if (WaveRow* row = Current(); row && change < 0) row->lifeLost -= change;
}

void RunReportPage::OnCreepDestroyed(UnitCreep&) {
  if (WaveRow* row = Current()) ++row->killed;
}

void RunReportPage::OnCreepDestination(UnitCreep&) {
  if (WaveRow* row = Current()) ++row->leaked;
}

// Damage is put down to the kind of tower whose attack landed, to first
// person for the player's own gun, and to the rest (damage over time,
// abilities) when no attacker is named.
void RunReportPage::OnUnitDamaged(Unit& unit) {
  if (!unit.isCreep) return;
  WaveRow* row = Current();
  if (!row) return;
  // The event passes only the unit that was hit; the amount and the attack are read from this
  // shared record while the event runs.
  const DamageLanding& d = Velkin::damageLanding;
  std::string kind = kOther;
  // A source that is a tower comes first, then a weapon. An attack with neither stays under
  // `kOther`, as does damage without an attack.
  if (d.attack) {
    if (const Unit* src = d.attack->srcUnit.get(); src && src->isTower) kind = src->unitName;
    else if (d.attack->srcWeapon.get()) kind = kFirstPerson;
  }
  // A kind's first hit creates its entry at zero. Negative amounts count as nothing, so the total
  // cannot fall.
  row->damage[kind] += std::max(0.0f, d.amount);
}

// Only raises the flag; the recount waits for the next TakeEndValues, so many changes in one frame
// cost a single search.
void RunReportPage::OnTowersChanged(UnitTower&) { towersChanged = true; }

void RunReportPage::OnTowerConstructed(UnitTower&) {
  towersChanged = true;
  if (WaveRow* row = Current()) ++row->built;
}

void RunReportPage::OnTowerUpgraded(UnitTower&) {
  towersChanged = true;
  if (WaveRow* row = Current()) ++row->upgraded;
}

void RunReportPage::OnTowerSold(UnitTower&) {
  towersChanged = true;
  if (WaveRow* row = Current()) ++row->sold;
}

// The end values are taken with a forced tower recount before the outcome is set, because the
// outcome is what stops Sample and Write from refreshing the row.
void RunReportPage::OnGameOver(bool won) {
  WaveRow* row = Current();
  if (!row) return;
  towersChanged = true;
  TakeEndValues(*row);
  levels_.back().outcome = won ? "won" : "lost";
}

// ============================================================ the page

std::string RunReportPage::Html() const {
  // The styles are written into the page, so it needs no other file. The classes chart, t, a and g
  // are the ones Chart puts on its elements; rename them in both places.
  std::string s =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Velkin TD: run report</title>\n"
      "<style>body{font-family:sans-serif;margin:24px;color:#222;background:#fafafa}"
      "h1{font-size:22px}h2{font-size:18px;margin-top:28px}.sum{color:#444}"
      ".grid{display:flex;flex-wrap:wrap;gap:12px}.chart{background:#fff;border:1px solid #ddd}"
      ".t{font-size:13px;font-weight:bold}.a{font-size:10px;fill:#555}.g{stroke:#eee}"
      "table{border-collapse:collapse;margin-top:12px;font-size:12px}td,th{border:1px solid #ddd;padding:2px 6px;text-align:right}"
      "th{background:#f0f0f0}</style></head><body>\n<h1>Velkin TD: run report</h1>\n"
      "<p>Each wave runs from its start to the next wave's start, the last one to the level's end; \"start\" is the "
      "level as its first wave begins. Damage is what landed, by the kind of tower that dealt it.</p>\n";
  bool any = false;
  for (const Level& level : levels_) {
    // A level with only its start row saw no wave begin and is left out.
    if (level.rows.size() < 2) continue;
    any = true;
    s += LevelSection(level);
  }
  if (!any) s += "<p>No wave was played in this run.</p>\n";
  s += "</body></html>\n";
  return s;
}

bool RunReportPage::Write(const std::string& path, std::string* error) {
  // A level still in play is brought up to date first, with a forced recount. One that has ended
  // or been left keeps the values it last took.
  if (open_ && SpawnManager::instance.get() && levels_.back().outcome.empty()) {
    towersChanged = true;
    TakeEndValues(levels_.back().rows.back());
  }
  const std::string page = Html();
  // Binary mode writes the line ends as they are on each platform.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The flush belongs to the test, so a failure that shows only when the buffer reaches the disk
  // is reported too.
  if (!out || !out.write(page.data(), static_cast<std::streamsize>(page.size())) || !out.flush()) {
    if (error) *error = "cannot write the report " + path;
    return false;
  }
  return true;
}

}  // namespace td
