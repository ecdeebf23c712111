#include "vehicles/grid_sweep.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render.h"
#include "platform/time.h"
#include "race/race_manager.h"

namespace {

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

eng::Vec3 flat(eng::Vec3 v) {
    v.y = 0;
    return v.sqrMagnitude() > 1e-8f ? v.normalized() : eng::Vec3{0, 0, 1};
}

}  // namespace

void GridSweep::reflect(eng::FieldList<GridSweep>& r) {
    r.field("playerCamera", &GridSweep::playerCamera)
        .field("duration", &GridSweep::duration)
        .field("openingDistance", &GridSweep::openingDistance)
        .field("openingHeight", &GridSweep::openingHeight)
        .field("openingAngle", &GridSweep::openingAngle);
}

void GridSweep::onAfterFrame() {
    eng::Camera* own = gameObject().getComponent<eng::Camera>();
    eng::Camera* chase = playerCamera.get();
    eng::GameObject* player = eng::findWithTag("Player");
    if (!own || !own->enabled() || !chase || !player) {
        elapsed_ = -1;
        return;
    }
    if (startFov_ < 0) startFov_ = own->fieldOfView;
    const RaceManager* rm = RaceManager::instance.get();
    if (elapsed_ >= 0) elapsed_ += eng::Time::frameTime();
    else if (rm && rm->startCountdown) elapsed_ = 0;

    // The grid: its centre, how far it reaches from there and the way the trucks face. The
    // camera looks between the centre and the player's truck, which is never out of the picture.
    const eng::Vec3 ahead = flat(player->transform().forward());
    const eng::Vec3 side = eng::cross(eng::Vec3::up(), ahead);
    const std::vector<eng::GameObject*> rivals = eng::findObjectsWithTag("Opponent");
    eng::Vec3 centre = player->transform().position();
    for (eng::GameObject* o : rivals) centre += o->transform().position();
    centre = centre / static_cast<float>(rivals.size() + 1);
    float reach = (player->transform().position() - centre).magnitude();
    for (eng::GameObject* o : rivals) reach = std::max(reach, (o->transform().position() - centre).magnitude());
    const eng::Vec3 up = eng::Vec3::up();
    const eng::Vec3 focus = eng::lerp(centre, player->transform().position(), 0.5f) + up * 1.0f;
    const float openingRadius = std::max(openingDistance, reach * 1.6f);

    // The flight circles the grid's centre: from the front and a little to the side (past the
    // start gantry's post), round the side, to the chase pose behind the player's truck,
    // closing in and coming down on the way. Angles are measured from `ahead` towards `side`.
    const eng::Transform& end = chase->transform();
    const eng::Vec3 endPos = end.position();
    const eng::Vec3 toEnd = endPos - centre;
    const float endRadius = std::max(std::sqrt(eng::dot(toEnd, ahead) * eng::dot(toEnd, ahead) +
                                               eng::dot(toEnd, side) * eng::dot(toEnd, side)), 1.0f);
    constexpr float kDeg = 3.14159265f / 180.0f;
    const float startAngle = openingAngle * kDeg;
    float endAngle = std::atan2(eng::dot(toEnd, side), eng::dot(toEnd, ahead));
    while (endAngle <= startAngle) endAngle += 2 * 3.14159265f;

    const float u = elapsed_ < 0 ? 0.0f : smooth(elapsed_ / std::max(duration, 0.1f));
    const float angle = startAngle + (endAngle - startAngle) * u;
    // Wide and high until the camera is round the back, clear of the trucks behind the player.
    const float closing = smooth((u - 0.5f) / 0.5f);
    const float radius = openingRadius + (endRadius - openingRadius) * closing;
    const float height = openingHeight + (toEnd.y - openingHeight) * closing;
    const eng::Vec3 pos = centre + (ahead * std::cos(angle) + side * std::sin(angle)) * radius + up * height;
    const eng::Vec3 look = eng::lerp(focus, endPos + end.forward() * 30.0f, closing);
    eng::Transform& cam = transform();
    cam.setPosition(pos);
    cam.lookAt(look);
    // The last stretch turns onto the chase camera's own rotation, roll and all.
    const float settle = smooth((u - 0.85f) / 0.15f);
    if (settle > 0) cam.setRotation(eng::slerp(cam.rotation(), end.rotation(), settle));
    own->fieldOfView = startFov_ + (chase->fieldOfView - startFov_) * u;
}
