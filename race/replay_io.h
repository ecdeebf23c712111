#pragma once
// What the replay and the ghost read from a racer and write back to it: the pose and
// velocities of its body and the inputs of its driving model, the AI trucks' car controller
// or the player's truck controller. A racer with neither is not recorded.

#include "platform/scene.h"
#include "race/vehicle_state.h"

namespace eng {
class Rigidbody;
}
class Car_Controller;
class VehicleControl;

namespace replay_io {

/// A racer's body and driving model, looked up once (playback drives them every step).
struct Driven {
    eng::Ref<eng::GameObject> racer;
    eng::Ref<eng::Rigidbody> body;
    eng::Ref<Car_Controller> car;
    eng::Ref<VehicleControl> truck;
    static Driven of(eng::GameObject& racer);
};

/// `racer` has a body and a driving model the replay can drive.
bool recordable(const eng::GameObject& racer);
/// The racer as it is now; false (and `out` untouched) when it is not recordable.
bool capture(const eng::GameObject& racer, VehicleState& out);
/// Puts `racer` in state `s`. At normal speed the body is moved there through the physics'
/// interpolated moves and keeps being simulated; otherwise it is placed there and made
/// kinematic (fast, slow, backwards and paused playback). The inputs go to the driving
/// model, which is made controllable first when `controllable`.
void apply(eng::GameObject& racer, const VehicleState& s, bool normalSpeed, bool controllable = false);
void apply(const Driven& racer, const VehicleState& s, bool normalSpeed, bool controllable = false);
/// Hands the racer back to its own driver: the player's truck reads its devices again and
/// the body is simulated again.
void release(eng::GameObject& racer);

}  // namespace replay_io
