// The towers of a level in the closing line of a run: game control asks
// for the list whenever a tower is built, upgraded, sold or destroyed.
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "core/level_hooks.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "units/unit_tower.h"

namespace td {

namespace {

// A designer's text inside a JSON string.
std::string TowerReportText(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out;
}

// Towers in scene order, as the closing line of a run lists them:
// [{"name": "Sentry Gun", "level": 2}, ...]. Samples of the build bar and
// towers on their way out are left out.
void PublishTowerList(const UnitTower* leaving) {
  std::string json = "[";
  for (const UnitTower* t : vk::FindObjectsOfType<UnitTower>()) {
    if (t == leaving || t->IsSampleTower() || t->IsDestroyed()) continue;
    if (json.size() > 1) json += ", ";
    json += fmt::format("{{\"name\": \"{}\", \"level\": {}", TowerReportText(t->unitName), t->GetLevel());
    if (t->directionalTargeting) json += fmt::format(", \"scanAngle\": {}", int(t->dirScanAngle));
    json += "}";
  }
  json += "]";
  vk::run_report::SetRaw("towers", json);
}

[[maybe_unused]] const bool kTowerReportPlugged = (LevelHooks::publishTowers = &PublishTowerList, true);

}  // namespace

}  // namespace td
