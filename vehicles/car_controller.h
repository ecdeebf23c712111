#pragma once
// The driving model of a four-wheeled racer on the physics wheels. Other components write the
// analogue inputs (motorInput, brakeInput, steerInput, handbrakeInput) and the nitro flag; the
// controller turns them into wheel torques, steering and extra body forces every physics step,
// and every frame shifts gears, drives the engine sound, moves the wheel meshes and reports
// wheel slip to the wheel effects.
//
// Speeds (topSpeed, currentSpeed, speed limits) are in `_speedUnit`: mph = m/s x 2.237,
// km/h = m/s x 3.6. Torques in N·m, forces in N, angles in degrees, nitro on a 0..1 scale.

#include <array>
#include <string_view>
#include <vector>

#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace eng {
class Rigidbody;
class WheelCollider;
class AudioSource;
class AudioClip;
}  // namespace eng
class Wheels;

enum class Propulsion { RWD = 0, FWD = 1 };
enum class VehicleTyres { Race = 0, Drift = 1 };
enum class SpeedUnit { MPH = 0, KPH = 1 };

template <>
struct eng::EnumNames<Propulsion> {
    static constexpr std::array<std::string_view, 2> names{"RWD", "FWD"};
};
template <>
struct eng::EnumNames<VehicleTyres> {
    static constexpr std::array<std::string_view, 2> names{"Race", "Drift"};
};
template <>
struct eng::EnumNames<SpeedUnit> {
    static constexpr std::array<std::string_view, 2> names{"MPH", "KPH"};
};

class Car_Controller : public eng::Component {
    ENG_COMPONENT(Car_Controller)
public:
    /// m/s to the display unit: 3.6 for KPH, 2.237 for MPH.
    static float SpeedFactor(SpeedUnit unit) { return unit == SpeedUnit::KPH ? 3.6f : 2.237f; }

    Propulsion _propulsion = Propulsion::RWD;
    SpeedUnit _speedUnit = SpeedUnit::MPH;
    eng::Ref<eng::Transform> FL_Wheel, FR_Wheel, RL_Wheel, RR_Wheel;  // visible wheel meshes
    std::vector<eng::Ref<eng::Transform>> wheeltransformList;         // set up: FL, FR, RL, RR
    eng::Ref<eng::WheelCollider> FL_WheelCollider, FR_WheelCollider, RL_WheelCollider, RR_WheelCollider;
    std::vector<eng::Ref<eng::WheelCollider>> wheelcolliderList;  // set up: FL, FR, RL, RR
    std::vector<eng::Ref<Wheels>> wheelsComponent;                // set up: same order
    std::vector<std::vector<eng::Ref<eng::MeshRenderer>>> wheelRenderers;  // set up: what draws each wheel
    float engineTorque = 800;        // N·m per driven wheel at full throttle
    float brakeTorque = 2000;        // N·m per driven wheel at full brake
    float handbrakeTourque = 6000;   // N·m per rear wheel at full handbrake
    float maxSteerAngle = 30;        // degrees
    float topSpeed = 150;            // raised to nitroTopSpeed while nitro burns
    float boost = 100;               // N forward while accelerating below the limit
    float currentSpeed = 0;          // whole number, never negative
    float maxReverseSpeed = 75;
    float currentSteerAngle = 0;     // degrees, speed-dependent lock of this step
    float brakeForce = 15000;        // N backwards while braking
    int numberOfGears = 6;           // entries of the gear table; at least 6
    int currentGear = 0;             // 5 once the gear table is built
    std::vector<float> gearSpeeds;   // set up: upshift speed per gear index
    eng::Ref<eng::Rigidbody> rigid;  // set up: the body on this object
    eng::Vec3 centerOfMass{0, 0, 0};
    float antiRollAmount = 8000;     // N per unit of travel difference
    float downforce = 50;            // N per m/s
    float steerHelper = 0.8f;        // 0..1 share of the heading change the velocity follows
    float traction = 0.5f;           // added to 1: driven wheels' sideways stiffness
    float forwardSlipLimit = 0.4f;
    float sidewaySlipLimit = 0.35f;
    eng::Ref<eng::AudioSource> engineAudioSource, nitroAudioSource;
    eng::AssetRef<eng::AudioClip> engineSound, nitroSound;
    std::vector<eng::AssetRef<eng::AudioClip>> crashSounds;
    bool controllable = false;
    bool reversing = false;
    bool enableSlipstream = false;
    bool enableNitro = false;
    bool usingNitro = false;         // input: nitro button held
    bool onPenaltySurface = false;   // the rear-right wheel is on a penalty surface
    eng::Ref<eng::GameObject> brakelightGroup;
    eng::Ref<eng::Transform> steeringWheel;
    float speedLimit = 0;
    eng::Vec3 velocityDir{0, 0, 0};  // m/s in own coordinates (z forward)
    float currentRotation = 0;       // yaw (degrees) seen by the last steering-help step
    float topspeedCache = 0;
    float slipstreamRayHeight = 0;   // m above the origin
    float slipstreamRayLength = 20;  // m
    float slipstreamStrength = 2.5f; // m/s²
    float nitroStrength = 5;         // m/s²
    float nitroRegenerationRate = 0.1f;  // per second
    float nitroDepletionRate = 0.25f;    // per second
    float nitroCapacity = 1;             // 0..1
    float nitroAddedSpeed = 20;
    float nitroTopSpeed = 0;             // set up: topSpeed + nitroAddedSpeed
    eng::Ref<eng::GameObject> nitroGroup;  // children carry the flame emitters
    eng::Ref<eng::GameObject> BoosterEffect;
    float motorInput = 0;      // 0..1
    float brakeInput = 0;      // 0..1, also the reverse throttle
    float steerInput = 0;      // -1 (left) .. 1 (right)
    float handbrakeInput = 0;  // 0..1
    float stability = 30;      // stabilising-torque look-ahead
    float speed = 10;          // stabilising-torque response

    static void reflect(eng::FieldList<Car_Controller>& r);

    /// Stops a racer whose statistics say it has finished: engine and speeds to zero.
    void stopMovement();
    /// Stores and returns currentSpeed (display unit, rounded half to even).
    float CalculateSpeed();
    /// Rigid-body velocity in own coordinates (m/s).
    eng::Vec3 CalculateVelocityDirection();
    /// The penalty flag of the rear-right wheel.
    bool CheckForPenalty();

    // Steps, public for tests; the order of calls is the lifecycle's.
    void SetupRigidbody();
    void SetupWheels();
    void SetupGears();
    void SetupAudio();
    void SetupMisc();
    void ShiftGears();
    void EngineSound();
    void WheelAllignment();
    bool WheelSeen(size_t i) const;
    void WheelSpin();
    void DriftController();
    void Drive();
    void Brake();
    void SteerHelper();
    void Traction();
    void SpeedLimiter();
    void ApplyDownforce();
    void StabilizerBars();
    float slipstreamReach(eng::Vec3 origin, eng::Vec3 dir) const;
    void Slipstream();
    void Nitro();
    void StabilisingTorque();

    void onFirstFrame() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onCollisionEnter(const eng::Collision& collision) override;

private:
    bool driven(int wheelIndex) const;
    eng::WheelCollider* wheel(int index) const;
};
