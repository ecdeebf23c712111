#pragma once
// The race of a track scene: settings from the saved preferences, spawning and naming the
// racers, the countdown, the race state machine the HUD follows, knock-outs, the end of the
// player's race, the reward table, pause, respawn and the time-trial ghost copy.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"
#include "race/race_rewards.h"
#include "state/race_types.h"

class Statistics;

enum class PlayerSpawnPosition { Randomized = 0, Selected = 1 };
enum class AISpawnType { Randomized = 0, Order = 1 };
enum class TimerType { CountUp = 0, CountDown = 1 };
template <>
struct eng::EnumNames<PlayerSpawnPosition> {
    static constexpr std::array<std::string_view, 2> names{"Randomized", "Selected"};
};
template <>
struct eng::EnumNames<AISpawnType> {
    static constexpr std::array<std::string_view, 2> names{"Randomized", "Order"};
};
template <>
struct eng::EnumNames<TimerType> {
    static constexpr std::array<std::string_view, 2> names{"CountUp", "CountDown"};
};

class RaceManager : public eng::Component {
    ENG_COMPONENT(RaceManager)
public:
    static eng::Ref<RaceManager> instance;

    AiDifficulty aiDifficulty = AiDifficulty::Custom;
    RaceType _raceType = RaceType::Circuit;
    RaceState _raceState = RaceState::Help;  // change through SwitchRaceState
    PlayerSpawnPosition _playerSpawnPosition = PlayerSpawnPosition::Randomized;
    AISpawnType _aiSpawnType = AISpawnType::Randomized;
    TimerType timerType = TimerType::CountUp;
    int totalLaps = 3;
    int totalRacers = 4;       // player included
    int playerStartRank = 4;   // grid slot of the player, from 1
    int countdownFrom = 3;
    int currentCountdownTime = 0;
    float raceDistance = 0;           // metres of one lap, set on first frame
    float countdownDelay = 3.0f;      // s; handed over by the HUD, not waited on
    float countdownTimer = 1.0f;      // s until the first number, then per number
    float initialCheckpointTime = 10.0f;  // s at the start of a Checkpoints race
    float driftTimeLimit = 60.0f;     // s of a timed Drift race
    float eliminationTime = 30.0f;    // s between eliminations
    float eliminationCounter = 0;     // s left to the next elimination
    float ghostAlpha = 0.3f;
    float goldDriftPoints = 10000;
    float silverDriftPoints = 5000;
    float bronzeDriftPoints = 1000;
    eng::Ref<eng::Transform> pathContainer;
    eng::Ref<eng::Transform> spawnpointContainer;
    eng::Ref<eng::Transform> checkpointContainer;
    eng::Ref<eng::Transform> timeTrialStartPoint;
    eng::TemplateRef playerCar;
    eng::TemplateRef playerPointer, opponentPointer;
    eng::TemplateRef racerName;
    eng::Ref<eng::GameObject> activeGhostCar;
    std::vector<eng::TemplateRef> opponentCars;
    std::vector<eng::Ref<eng::Transform>> spawnpoints;
    std::vector<RaceRewards> raceRewards;
    std::vector<std::string> opponentNamesList;
    std::vector<eng::Ref<Statistics>> eliminationList;
    std::string opponentNames;  // text of the "RacerNames" resource once loaded
    std::string playerName = "You";
    std::string ghostShader;    // shader name for the ghost copy; empty: "Transparent"
    std::string ghostMaterial;  // material asset path for the ghost copy when useGhostMaterial
    bool startCountdown = false;
    bool continueAfterFinish = true;
    bool showRacerNames = true;
    bool showRacerPointers = true;
    bool showRaceInfoMessages = true;
    bool forceWrongwayRespawn = false;
    bool raceStarted = false;
    bool raceCompleted = false;
    bool loadRacePreferences = false;
    bool allowDuplicateRacers = false;
    bool assignAiRacerNames = true;
    bool assignPlayerName = true;
    bool enableGhostVehicle = true;
    bool useGhostMaterial = false;
    bool enableReplay = true;
    bool autoStartReplay = false;
    bool showStartingGrid = false;
    bool timeTrialAutoDrive = true;
    bool penalties = true;
    bool timeLimit = false;
    /// No player truck is spawned: the race is run by AI racers only (the main page's
    /// background race always is; headless race reports set this).
    bool aiOnly = false;

    static void reflect(eng::FieldList<RaceManager>& r);

    void SwitchRaceState(RaceState state);
    /// The countdown; `delay` is not used (the HUD passes countdownDelay).
    eng::Sequence Countdown(float delay);
    void StartRace();
    void EndRace(int rank);
    void CalculateRaceRewards(int pos);
    /// Toggles pause; resuming goes back to the state the pause was taken in.
    void PauseRace();
    void CalculateEliminationTime();
    void KnockoutRacer(Statistics* racer, bool fromPause);
    void AllOpponentsEliminated();
    /// The racer in the last position still in the race; null when nobody is ranked.
    Statistics* GetLastPlace();
    /// Puts `racer` back on the route at `node`, collisions off for `ignoreCollisionTime` s.
    void RespawnRacer(eng::GameObject* racer, eng::Transform* node, float ignoreCollisionTime);
    void CreateGhostVehicle(eng::GameObject* racer);
    void DisableRacerInput(eng::GameObject* racer);
    static void ChangeLayer(eng::GameObject* racer, std::string_view LayerName);
    void ChangeMaterial(eng::GameObject* racer);
    /// "mm:ss:hh" (minutes, seconds, hundredths); negative times read as 00:00:00.
    static std::string FormatTime(float time);
    void AutoStartReplay();
    void LoadRacerNames();
    void ConfigureNodes();
    void SpawnRacers();
    void SetRacerPreferences();
    void SoundSFX(const std::string& name);
    static std::string ReplaceString(std::string stringValue, std::string_view toRemove);
    static int SetValue(int val, int otherVal);

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    RaceState resumeState_ = RaceState::Racing;  // where PauseRace returns to
    eng::Sequence EndRaceSequence();
    eng::Sequence RespawnSequence(eng::Ref<eng::GameObject> racer, float ignoreCollisionTime);
};
