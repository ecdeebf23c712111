/*
 * Shows or hides the arrow according to the race state and, while it shows, turns it a little each
 * frame towards the current node of the followed Statistics. Both references are looked up by the
 * component itself, and a frame lacking either one changes nothing.
 */
#include "vehicles/waypoint_arrow.h"

#include "platform/time.h"
#include "race/race_manager.h"
#include "race/statistics.h"

void WaypointArrow::reflect(eng::FieldList<WaypointArrow>& r) {
    r.field("_stats", &WaypointArrow::_stats);
    r.field("waypointArrow", &WaypointArrow::waypointArrow);
    r.field("rotateSpeed", &WaypointArrow::rotateSpeed);
    r.field("show", &WaypointArrow::show);
}

void WaypointArrow::onFirstFrame() {
    _stats = getComponent<Statistics>();
    if (eng::GameObject* arrow = eng::findObject("WaypointArrow")) waypointArrow = &arrow->transform();
}

void WaypointArrow::onFrame() {
    // Away from the truck (on the race camera) it points for the player's truck, which may
    // be spawned after this component's first frame.
    if (!_stats)
        if (eng::GameObject* p = eng::findWithTag("Player")) _stats = p->getComponent<Statistics>();
    eng::Transform* arrow = waypointArrow.get();
    if (!arrow || !_stats || _stats->path.empty()) return;
    const RaceManager* rm = RaceManager::instance.get();
    const bool visible = show && rm && rm->raceStarted && !rm->raceCompleted;
    if (arrow->gameObject().activeSelf() != visible) arrow->gameObject().setActive(visible);
    if (!visible) return;
    const int n = static_cast<int>(_stats->path.size());
    // Wraps the counter onto the route: with 12 nodes, 12 gives node 0 and 13 gives node 1. A
    // negative number counts as node 0.
    const int node = _stats->currentNodeNumber < 0 ? 0 : _stats->currentNodeNumber % n;
    const eng::Transform* target = _stats->path[node].get();
    if (!target) return;
    const eng::Quat look = eng::Quat::lookRotation(target->position() - arrow->position());
    // Covers a share of the remaining turn: 0.02 s at rotateSpeed 2 gives 4 % per frame.
    const eng::Quat turned = eng::slerp(arrow->rotation(), look, eng::Time::frameTime() * rotateSpeed);
    arrow->setEulerAngles({0, turned.eulerAngles().y, 0});
}
