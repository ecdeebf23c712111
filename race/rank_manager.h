#pragma once
// Sorts the racers by race completion (trap speed in speed-trap races) every frame and
// writes their positions twice a second.

#include <vector>

#include "platform/scene.h"

class ProgressTracker;

class RankManager : public eng::Component {
    ENG_COMPONENT(RankManager)
public:
    /// One racer's sort entry.
    struct Ranker {
        eng::Ref<eng::GameObject> racer;
        float raceCompletion = 0;  // completion minus rank / 10000 (tie-break)
        float speedRecord = 0;
    };

    static eng::Ref<RankManager> instance;

    std::vector<Ranker> racerRanks = std::vector<Ranker>(100);
    std::vector<eng::Ref<ProgressTracker>> racerStats;  // trackers of the racers still in
    int totalRacers = 0;    // all racers in the scene
    int currentRacers = 0;  // racers not knocked out

    static void reflect(eng::FieldList<RankManager>& r);

    /// Rebuilds the racer lists (after spawning and after every knock-out).
    void RefreshRacerCount();
    /// Writes each racer's position (repeating call).
    void SetCarRank();

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
};
