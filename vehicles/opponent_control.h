#pragma once
// The AI driver of an opponent truck: steers at the route look-ahead point of its racer
// statistics, slows for bends and spins, wanders sideways by smooth noise, overtakes after a
// bump from behind, takes nitro at nitro triggers, obeys brake zones, and asks the race
// manager for a respawn when stuck: standing still, or crawling along the route. Writes the car controller's inputs every physics step.
// Speeds are in the car controller's unit.

#include <array>
#include <string_view>

#include "platform/scene.h"
#include "state/race_types.h"

class Car_Controller;
class Statistics;

enum class AiState { FollowingPath = 0, Overtaking = 1 };
template <>
struct eng::EnumNames<AiState> {
    static constexpr std::array<std::string_view, 2> names{"FollowingPath", "Overtaking"};
};

class OpponentControl : public eng::Component {
    ENG_COMPONENT(OpponentControl)
public:
    AiDifficulty difficulty = AiDifficulty::Meduim;
    AiState aiState = AiState::FollowingPath;
    eng::Ref<Statistics> stats;                // looked up on create
    eng::Ref<Car_Controller> car_controller;   // looked up on create
    float accelerationSensitivity = 1;         // throttle gain below the wanted speed
    float accelerationWander = 0.1f;           // share of the throttle that fluctuates
    float accelerationFluctationRate = 0.5f;   // noise rows per second
    float brakeSensitivity = 1;                // throttle gain above the wanted speed
    float steerSensitivity = 0.01f;            // steering per degree of target angle
    float maxWanderDistance = 3;               // m, sideways wander scale (x 0.1)
    float wanderRate = 0.1f;
    float cautionSpeed = 0.3f;                 // share of top speed kept at full caution
    float overtakeStrength = 1.5f;             // m sideways while overtaking
    float nitroProbability = 0.5f;             // 0..1 at a nitro trigger
    float cautionAngle = 45;                   // degrees meaning full caution
    float cautionAmount = 30;                  // degrees of caution per rad/s of spin
    float maxOvertakeTime = 5;                 // s
    bool randomBehaviour = true;
    float respawnTime = 10;                    // s stuck before a respawn
    /// m of route progress the truck must make in every `respawnTime` s of the race, or it
    /// counts as stuck too: a truck pushing along the outside of a wall, or nosed into one,
    /// may crawl for minutes without ever standing still.
    float minRouteProgress = 40;
    float progressMark = 0;                    // route progress at the start of this window
    float progressTimer = 0;                   // s into this window
    eng::Ref<eng::Transform> target;           // route look-ahead point
    eng::Ref<eng::Transform> overtakeTarget;   // racer being overtaken
    eng::Vec3 offsetTargetPos;
    float newSteer = 0;
    float avoidOffset = 0;
    float randomValue = 0;                     // noise row, 0..100
    float requiredSpeed = 0, aproachingAngle = 0, spinningAngle = 0, cautionRequired = 0;
    float throttleSensitvity = 0, throttle = 0, targetAngle = 0;
    float stuckTimer = 0;                      // s at speed <= 3
    float topSpeed = 0, currentSpeed = 0;      // the car's values for this step
    float brakeSpeed = 50;                     // cap inside a brake zone or once knocked out
    // Share of the planned speed (top speed, or a brake zone's) the driver aims for: below 1 only on
    // Easy, where a softer throttle alone left the laps within a few per cent of Hard's.
    float paceScale = 1;
    float overtakeCounter = 0;                 // s into the current overtake
    bool overtakeNow = false;
    bool brakezone = false;

    static void reflect(eng::FieldList<OpponentControl>& r);

    /// Applies a difficulty's gains and random ranges; Custom changes nothing.
    void SetDifficulty(AiDifficulty d);
    void RandomizeAIBehaviour();
    void Navigate();
    /// Writes motor, brake, handbrake and steer inputs into the car controller.
    void FeedInput(float motor, float brake, float steer);
    /// Burns nitro for `duration` s when allowed (a timed sequence).
    eng::Sequence Nitro(float duration);
    eng::Sequence Overtake();

    void onCreate() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onCollisionEnter(const eng::Collision& collision) override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    /// Trigger and collision handling with the other object given directly (tests).
    void triggerEntered(eng::GameObject& other);
    void triggerStayed(eng::GameObject& other);
    void triggerExited(eng::GameObject& other);
    void bumped(eng::GameObject& other);
};
