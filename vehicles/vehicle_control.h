#pragma once
// The player's six-wheeled truck: engine rpm and gear box, a torque curve given as an
// efficiency table, automatic (or manual) gears, handbrake drifting, the power-shift nitro,
// surface effects per ground tag, lights and three layered engine sounds. The six physics
// wheels are created in code from the six wheel meshes.
//
// Units. `speed` and the speed limits are display units: m/s x 2.7. Torques in N·m, forces in
// N, angles in degrees, rpm in revolutions per minute. The nitro tank `PowerShiftValue` and
// `powerShift` run 0..100.
//
// Inputs come from the player camera's handlers (accelFwd, accelBack, steerAmount, brake,
// shift) in `touch` mode, where the device tilt steers, or from the keyboard axes in `simple`
// mode once the countdown is over.

#include <array>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "vehicles/control_mode.h"

namespace eng {
class AudioClip;
class AudioSource;
class Light;
class ParticleSystem;
class Rigidbody;
class WheelCollider;
struct Collision;
}  // namespace eng

struct ConnectWheel {
    ENG_STRUCT(ConnectWheel)
    static void reflect(eng::FieldList<ConnectWheel>& r);
    bool frontWheelDrive = true;
    eng::Ref<eng::Transform> frontRight, frontLeft;  // wheel meshes
    bool backWheelDrive = true;
    eng::Ref<eng::Transform> backRight, backLeft, backRight2, backLeft2;
};

struct WheelSetting {
    ENG_STRUCT(WheelSetting)
    static void reflect(eng::FieldList<WheelSetting>& r);
    float Radius = 0.4f;     // m
    float Weight = 1000;     // kg, mass of each physics wheel
    float Distance = 0.2f;   // m of suspension travel
};

struct CarWheels {
    ENG_STRUCT(CarWheels)
    static void reflect(eng::FieldList<CarWheels>& r);
    ConnectWheel wheels;
    WheelSetting setting;
};

struct CarLights {
    ENG_STRUCT(CarLights)
    static void reflect(eng::FieldList<CarLights>& r);
    std::vector<eng::Ref<eng::Light>> brakeLights, reverseLights;
};

struct CarSounds {
    ENG_STRUCT(CarSounds)
    static void reflect(eng::FieldList<CarSounds>& r);
    eng::Ref<eng::AudioSource> IdleEngine, LowEngine, HighEngine, nitro, switchGear;
};

struct CarParticles {
    ENG_STRUCT(CarParticles)
    static void reflect(eng::FieldList<CarParticles>& r);
    eng::TemplateRef brakeParticlePerfab;               // per-wheel surface effect; may be empty
    eng::Ref<eng::ParticleSystem> shiftParticle1, shiftParticle2;  // nitro flames
    eng::Ref<eng::GameObject> BoostEffect;              // shown while nitro burns; may be empty
};

/// One ground surface the wheels know, by the tag of the collider they roll on.
struct HitGround {
    ENG_STRUCT(HitGround)
    static void reflect(eng::FieldList<HitGround>& r);
    std::string tag = "street";
    bool grounded = false;  // rolling on it raises dust
    eng::AssetRef<eng::AudioClip> brakeSound, groundSound;
    eng::Color brakeColor = eng::Color::white();  // effect particle colour
};

struct CarSetting {
    ENG_STRUCT(CarSetting)
    static void reflect(eng::FieldList<CarSetting>& r);
    eng::Ref<eng::Transform> carSteer;  // visible steering wheel; may be empty
    std::vector<HitGround> hitGround;
    std::vector<eng::Ref<eng::Transform>> cameraSwitchView;  // fixed camera views
    float springs = 25000;      // N/m
    float dampers = 1500;       // N·s/m
    float carPower = 120;       // N·m engine torque before gearing
    float shiftPower = 150;     // N·m while nitro burns
    float brakePower = 8000;    // N·m per braking wheel
    eng::Vec3 shiftCentre{0, -0.8f, 0};  // centre of mass, truck axes (m)
    float maxSteerAngle = 25;   // degrees
    float shiftDownRPM = 1500;
    float shiftUpRPM = 2500;
    float idleRPM = 500;
    float stiffness = 2;        // tyre stiffness before the grip reducers
    bool automaticGear = true;
    std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};  // ratios; entry 0 is reverse
    float LimitBackwardSpeed = 60;   // display units
    float LimitForwardSpeed = 220;   // display units; +50 while nitro burns
};

/// One of the six wheels: its mesh, its physics wheel and the mesh's animation state.
struct WheelComponent {
    eng::Ref<eng::Transform> wheel;
    eng::Ref<eng::WheelCollider> collider;
    eng::Vec3 startPos;   // local position of the physics wheel object at creation
    float rotation = 0;   // spin angle of the mesh, degrees 0..360
    float rotation2 = 0;  // smoothed steer angle of the mesh, degrees
    float maxSteer = 0;
    bool drive = false;
    float pos_y = 0;      // highest local y the mesh may take
};

class VehicleControl : public eng::Component {
    ENG_COMPONENT(VehicleControl)
public:
    static void reflect(eng::FieldList<VehicleControl>& r);
    static constexpr int kWheelCount = 6;

    ControlMode controlMode = ControlMode::simple;
    bool activeControl = false;  // inputs are read only while true
    CarWheels carWheels;
    CarLights carLights;
    CarSounds carSounds;
    CarParticles carParticles;
    CarSetting carSetting;

    float steer = 0;   // -1..1, positive right
    float accel = 0;   // -1..1, negative brakes or reverses
    bool brake = false;  // handbrake held
    bool shifmotor = false;  // nitro may burn
    float curTorque = 100;
    float powerShift = 100;  // nitro level the boost consumes; follows PowerShiftValue
    bool shift = false;      // nitro button held
    float speed = 0;         // display units
    float lastSpeed = -10;
    std::vector<float> efficiencyTable{0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f, 1.0f, 0.95f, 0.8f,
                                       0.7f, 0.6f, 0.5f, 0.45f, 0.4f, 0.36f, 0.33f, 0.3f, 0.2f, 0.1f, 0.05f};
    float efficiencyTableStep = 250;  // rpm per band
    float Pitch = 0, PitchDelay = 0;
    float shiftTime = 0;   // sound cross-fade hold after a gear change
    float shiftDelay = 0;  // level time (s) before which no gear change is taken
    int currentGear = 0;   // index into gears; 0 = reverse
    bool NeutralGear = true;
    float motorRPM = 0;
    bool Backward = false;
    float accelFwd = 0, accelBack = 0;  // from the forward and backward touch buttons
    float steerAmount = 0;              // touch mode steering target (the tilt)
    /// -1..1 from the on-screen steering buttons (the control choice "Touch"), added to the
    /// tilt in touch mode.
    float steerButtons = 0;
    float wantedRPM = 0;                // wheel rpm ceiling from the throttle
    float w_rotate = 0;
    float slip = 0, slip2 = 0;          // grip reducers
    std::array<eng::Ref<eng::GameObject>, kWheelCount> Particle;  // per-wheel surface effects
    eng::Vec3 steerCurAngle;
    eng::Ref<eng::Rigidbody> myRigidbody;
    std::vector<WheelComponent> wheels;  // FR, FL, BR, BL, BR2, BL2
    float PowerShiftValue = 0;           // the nitro tank, 0..100
    /// rad of the back left wheel's sideways slip beyond which the truck drifts (the drift
    /// scorer's flag in drift races), as the AI trucks' model has it.
    float driftSlipLimit = 0.35f;
    eng::Ref<eng::ParticleSystem> BoosterLinesEffect;  // speed lines while the boost shows
    eng::Ref<eng::GameObject> BoosterCollectEffect;    // burst played by a nitro pickup

    /// The driver's inputs of one physics step, as the replay and the ghost keep them.
    struct DriverInput {
        bool active = false;  // (replayed only) these replace the devices and touch handlers
        float accel = 0, steer = 0;
        bool brake = false, shift = false;
    };
    /// Inputs played back by a replay or a ghost; while `active` they drive the truck.
    DriverInput replayed;
    /// The inputs the last physics step read (before the reverse inversion).
    const DriverInput& lastInput() const { return lastInput_; }

    void ShiftUp();
    void ShiftDown();
    /// Throttle 0, gear 0 and no motor torque on any wheel.
    void stopMovement();
    WheelComponent SetWheelComponent(eng::Transform* wheel, float maxSteer, bool drive, float pos_y);

    void onCreate() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onCollisionEnter(const eng::Collision& c) override;
    void onCollisionStay(const eng::Collision& c) override;

private:
    void readInput();
    void automaticGears();
    void updateLights();
    void stepWheel(int index, WheelComponent& w, float& rpmSum, int& motorized);
    void powerShiftStep(float dt);
    void groundContact(int index, WheelComponent& w, float dt);
    void applyTorque();
    void applySteering();
    void engineSound();
    void muteEngine();
    bool requiredPartsPresent() const;
    bool ready_ = false;  // the wheels were built
    DriverInput lastInput_;
};
