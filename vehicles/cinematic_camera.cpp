/*
 * Keeps a replay camera on a followed truck in onAfterFrame, using the route metres of the truck's
 * ProgressTracker to decide when to take a new place. The flag placed_ is the shared state: Cut
 * and onEnable clear it, and the next frame with a target then picks a place at once. In between
 * the camera stands still, and only its rotation and field of view change.
 */
#include "vehicles/cinematic_camera.h"

#include <algorithm>

#include "platform/render.h"
#include "platform/time.h"
#include "race/progress_tracker.h"
#include "race/statistics.h"
#include "race/waypoint_circuit.h"

void CinematicCamera::reflect(eng::FieldList<CinematicCamera>& r) {
    r.field("target", &CinematicCamera::target)
        .field("leadDistance", &CinematicCamera::leadDistance)
        .field("passDistance", &CinematicCamera::passDistance)
        .field("sideOffset", &CinematicCamera::sideOffset)
        .field("height", &CinematicCamera::height)
        .field("turnRate", &CinematicCamera::turnRate)
        .field("nearFov", &CinematicCamera::nearFov)
        .field("farFov", &CinematicCamera::farFov)
        .field("zoomDistance", &CinematicCamera::zoomDistance);
}

// A "Player" tagged object wins over the first Statistics found; with neither, the result is false
// and the caller tries again next frame.
bool CinematicCamera::findTarget() {
    if (eng::GameObject* p = eng::findWithTag("Player")) target = &p->transform();
    else if (Statistics* s = eng::findObjectOfType<Statistics>()) target = &s->transform();
    return static_cast<bool>(target);
}

void CinematicCamera::Cut() { placed_ = false; }

void CinematicCamera::onAfterFrame() {
    if (!target && !findTarget()) return;
    eng::Transform& truck = *target;
    const ProgressTracker* pt = truck.gameObject().getComponent<ProgressTracker>();
    WaypointCircuit* route = pt ? pt->circuit.get() : nullptr;
    eng::Transform& cam = transform();
    // A route of zero length is treated like none, so the camera then gets a single fixed place
    // until placed_ is cleared.
    if (route && route->Length() > 0) {
        const float at = pt->progressDistance;
        // A new place when the truck has gone past, or when it jumped (a replay starting again).
        if (!placed_ || at > spotAt_ + passDistance || at < spotAt_ - 2 * leadDistance) {
            // With the default distances, a truck at 100 m puts the camera at 170 m. The next
            // place, 270 m or just beyond, comes once the truck is past 200 m; dropping below 30 m
            // also counts as a jump.
            spotAt_ = at + leadDistance;
            side_ = -side_;
            const WaypointCircuit::RoutePoint p = route->GetRoutePoint(spotAt_);
            const eng::Vec3 right = eng::cross(eng::Vec3::up(), p.direction).normalized();
            cam.setPosition(p.position + right * (side_ * sideOffset) + eng::Vec3{0, height, 0});
            // Snaps to the truck on a cut; otherwise the slerp below would swing over from the
            // previous place's view.
            cam.setRotation(eng::Quat::lookRotation(truck.position() - cam.position()));
            placed_ = true;
        }
    } else if (!placed_) {
        // No route: a fixed place behind and above the truck.
        cam.setPosition(truck.position() - truck.forward() * 20.0f + eng::Vec3{0, 6, 0});
        placed_ = true;
    }
    const eng::Vec3 aim = truck.position() + eng::Vec3{0, 1, 0} - cam.position();
    // A near-zero aim gives no usable direction, so the old rotation stays. The cap at 1 stops a
    // long frame from turning past the truck: at rate 6, a 0.5 s frame would give 3.
    if (aim.sqrMagnitude() > 1e-4f)
        cam.setRotation(eng::slerp(cam.rotation(), eng::Quat::lookRotation(aim), std::min(1.0f, turnRate * eng::Time::frameTime())));
    if (eng::Camera* c = getComponent<eng::Camera>())
        c->fieldOfView = eng::lerp(nearFov, farFov, std::clamp(aim.magnitude() / zoomDistance, 0.0f, 1.0f));
}
