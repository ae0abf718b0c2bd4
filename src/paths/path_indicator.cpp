#include "paths/path_indicator.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "paths/path_td.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/particle_system.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace td {

// ============================================================ set-up

/*
 * The emitter stops emitting by itself: from now on a mark appears only when
 * the emit routine drops one, where the indicator is at that moment.
 */
void PathIndicator::Start() {
  if (!pSystem || !path) {
    vk::LogWarning("{}: PathIndicator needs a path and a pSystem to show the way", gameObject()->name());
    return;
  }
  indicatorT = &pSystem->transform();
  pSystem->rateOverTime = 0;
  StartRoutine(MoveRoutine());
}

void PathIndicator::OnEnable() {
  SubPath::Subscribe(SubPath::PathChangedHandler::Of<&PathIndicator::OnSubPathChanged>(this));
}

void PathIndicator::OnDisable() {
  SubPath::Unsubscribe(SubPath::PathChangedHandler::Of<&PathIndicator::OnSubPathChanged>(this));
}

// ============================================================ the walk

vk::Routine PathIndicator::MoveRoutine() {
  Reset(true);
  co_await vk::WaitSeconds(delayBeforeStart);
  moving = true;
  StartRoutine(EmitRoutine());
  while (true) {
    NextPoint();
    co_await vk::NextFrame();
  }
}

// One frame of the walk: a step toward the point ahead, and on to the next
// point, the next section, or back to the start.
void PathIndicator::NextPoint() {
  const PathTD* p = path.get();
  if (!p || !indicatorT) return;
  // A section with no points (a platform no route crosses) is passed over.
  if (subWaypointID < int(subPath.size()) && !MoveToPoint(subPath[std::size_t(subWaypointID)])) return;
  if (++subWaypointID < int(subPath.size())) return;
  ++waypointID;
  subWaypointID = 0;
  if (waypointID < p->GetPathWPCount())
    p->GetWPSectionPath(waypointID, subPath);
  else
    Reset(false);
}

bool PathIndicator::MoveToPoint(const glm::vec3& point) {
  const float d = glm::distance(indicatorT->position(), point);
  if (d > 0.0f) {
    indicatorT->LookAt(point);
    const float step = std::min(speed * vk::Time::deltaTime(), d);
    indicatorT->SetPosition(indicatorT->position() + indicatorT->forward() * step);
  }
  return d < 0.1f;
}

void PathIndicator::Reset(bool initial) {
  const PathTD* p = path.get();
  if (!p) return;
  const bool fromSpawn = initial || !p->loop;
  waypointID = fromSpawn ? 1 : p->loopPoint;
  subWaypointID = 0;
  p->GetWPSectionPath(waypointID, subPath);
  if (fromSpawn && indicatorT) indicatorT->SetPosition(p->GetSpawnPoint());
}

/*
 * A tower changed a platform's route. Inside that section the indicator
 * takes the new route and heads for the point of the same number, or the
 * route's last one when the new route is shorter; elsewhere it reads the
 * section's points when it gets there.
 */
void PathIndicator::OnSubPathChanged(SubPath& platformSubPath) {
  const PathTD* p = path.get();
  if (!p || platformSubPath.parentPath.get() != p) return;
  if (platformSubPath.wpIDPlatform != waypointID) return;
  p->GetWPSectionPath(waypointID, subPath);
  subWaypointID = std::min(subWaypointID, int(subPath.size()) - 1);
  subWaypointID = std::max(subWaypointID, 0);
}

// ============================================================ the marks

vk::Routine PathIndicator::EmitRoutine() {
  while (moving) {
    co_await vk::WaitSeconds(updateRate);
    if (!pSystem || !indicatorT) continue;
    pSystem->startRotation = indicatorT->eulerAngles().y * kDegToRad;
    pSystem->Emit(1);
  }
}

// ============================================================ designer-set fields

VK_REGISTER_COMPONENT(td::PathIndicator, f) {
  f.Add("path", &PathIndicator::path);
  f.Add("pSystem", &PathIndicator::pSystem);
  f.Add("delayBeforeStart", &PathIndicator::delayBeforeStart);
  f.Add("speed", &PathIndicator::speed);
  f.Add("updateRate", &PathIndicator::updateRate);
}

}  // namespace td
