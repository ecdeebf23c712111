#pragma once
// One racer's race: route nodes passed, laps, checkpoints, timers, best lap, wrong way and
// the respawn watch; finishing and knock-out by time; handing the truck between the player
// and the AI driver. Positions (`rank`) are written by RankManager.

#include <string>
#include <vector>

#include "platform/scene.h"
#include "race/checkpoint.h"

class Statistics : public eng::Component {
    ENG_COMPONENT(Statistics)
public:
    struct RacerDetails {
        ENG_STRUCT(RacerDetails)
        std::string racerName;    // "YOU" for the player, else from the names pool
        std::string vehicleName;  // per truck, shown in the results
        static void reflect(eng::FieldList<RacerDetails>& r) {
            r.field("racerName", &RacerDetails::racerName);
            r.field("vehicleName", &RacerDetails::vehicleName);
        }
    };

    RacerDetails racerDetails;
    int rank = 0;          // position (drift races: medal tier), written by RankManager
    int lap = 0;           // current lap from 1 (set on first frame)
    int checkpoint = 0;    // time checkpoints passed in the whole race
    std::string currentLapTime, prevLapTime, totalRaceTime, bestLapTime;
    float lapTimeCounter = 0;    // s; counts down in count-down races
    float totalTimeCounter = 0;  // s since the race started
    float prevLapCounter = 0;
    float bestLapCounter = 0;    // 0: no best lap yet
    float dotProduct = 0;
    float registerDistance = 20;  // metres at which a route node counts as passed
    float reviveTimer = 0;        // s stuck
    float wrongwayTimer = 0;      // s driving the wrong way
    eng::Ref<eng::Transform> lastPassedNode;
    /// m below the last passed node at which a falling racer is put back on it.
    float fallRespawnDepth = 30;
    float fallCooldown = 0;  ///< s before another fall respawn may start
    float courseCheckTimer = 0;  ///< s to the next look at whether the racer is outside the barriers
    int outsideChecks = 0;       ///< looks in a row that found it outside
    eng::Ref<eng::Transform> target;  // look-ahead point, set by the ProgressTracker
    int currentNodeNumber = 0;
    std::vector<eng::Ref<eng::Transform>> path;
    std::vector<bool> passednodes;
    std::vector<eng::Ref<eng::Transform>> checkpoints;
    std::vector<bool> passedcheckpoints;
    bool finishedRace = false;
    bool knockedOut = false;
    bool goingWrongway = false;
    bool passedAllNodes = false;
    bool infiniteLaps = false;
    float speedRecord = 0;  // sum of speeds at speed traps (controller units)

    /// Number of respawns this racer had (race report; not part of the rules).
    int respawnCount = 0;
    /// Lap times in seconds of the laps completed, in order (race report).
    std::vector<float> lapTimes;

    static void reflect(eng::FieldList<Statistics>& r);

    void FindPath();
    void FindCheckpoints();
    void Initialize();
    void NewLap();
    void FinishRace();
    void RegisterCheckpoint(CheckpointType type, float timeAdd);
    void CheckForBestTime();
    void GhostVehicleLogic(bool firstLap, bool beatLastLap);
    void AIMode();
    void PlayerMode();
    bool isPlayer() const { return gameObject().compareTag("Player"); }

    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(eng::Collider& other) override;
    /// The trigger handling with the other object given directly (tests, and colliders).
    void triggerEntered(eng::GameObject& other);

    /// Speed of the racer's body in m/s (its smoothed route speed when it has no body).
    float racerSpeed() const;

private:
    float lapElapsed_ = 0;  // s the current lap has taken (whatever the timer type)
    void GetPath();
    void CalculateRaceTimes();
    void CheckForWrongway();
    void CheckForRespawn();
    /// The racer stands outside the track's barriers (false without a built track).
    bool outsideBarriers() const;
};
