#pragma once
// The race camera that follows the player's truck: a smoothed chase orbit, fixed views from
// the truck, the dashboard gauges (speed text, gear letter, rev needle, nitro bar) and the
// handlers the on-screen controls call. It owns the process-wide race-completed flag that stops
// both driving models, and the switch the race manager throws when the countdown ends.

#include <vector>

#include "platform/scene.h"
#include "state/race_flags.h"
#include "vehicles/control_mode.h"

namespace eng {
class Image;
class RadialBlur;
class Rigidbody;
class Text;
}  // namespace eng
class VehicleControl;

struct CarUIClass {
    ENG_STRUCT(CarUIClass)
    static void reflect(eng::FieldList<CarUIClass>& r);
    eng::Ref<eng::Image> tachometerNeedle;  // rotated about z
    eng::Ref<eng::Image> barShiftGUI;       // fill amount = nitro
    eng::Ref<eng::Text> speedText;
    eng::Ref<eng::Text> GearText;
};

class VehicleCamera : public eng::Component {
    ENG_COMPONENT(VehicleCamera)
public:
    static void reflect(eng::FieldList<VehicleCamera>& r);
    static eng::Ref<VehicleCamera> instance;
    /// The race-completed flag (state/race_flags.h): set when the player's race ends or fails;
    /// cleared when a race manager or a player truck is created. While set both driving
    /// models stop.
    static inline bool& raceCompleted = raceflags::raceCompleted;

    eng::Ref<eng::Transform> target;  // the player's truck; found by its tag when empty
    float smooth = 0.3f;              // s, smoothing time of the chase angles
    float distance = 5;               // m behind the pivot
    float height = 1;                 // m, pivot above the truck's origin
    float Angle = 20;                 // degrees of pitch added to the truck's own
    std::vector<eng::Ref<eng::Transform>> cameraSwitchView;
    uint32_t lineOfSightMask = 0;     // layers that pull the camera in
    CarUIClass CarUI;
    float yVelocity = 0, xVelocity = 0;
    int Switch = 0;        // 0 chase, n = fixed view n
    int gearst = 0;
    float thisAngle = -150;  // rev needle, degrees
    float restTime = 0;      // s until the reset works again
    eng::Ref<eng::Rigidbody> myRigidbody;
    eng::Ref<VehicleControl> carScript;
    ControlMode controlMode = ControlMode::simple;
    eng::Ref<eng::RadialBlur> CameraBlurEffect;
    int PLValue = 0;
    bool RaceStarted = false;

    // ---- handlers of the on-screen controls ----
    void CarAccelForward(float amount);
    void CarAccelBack(float amount);
    void CarSteer(float amount);
    void CarHandBrake(bool pressed);
    void CarShift(bool pressed);
    void CameraSwitch();
    /// Puts the truck back on its wheels; once per 2 s.
    void RestCar();
    void PoliceLightSwitch();
    /// The countdown has ended.
    void startRace() { RaceStarted = true; }
    /// The gauges, from the truck's state now.
    void ShowCarUI();

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    bool findTarget();
    void nextView();
};
