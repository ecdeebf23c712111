#pragma once
// A race run to its end without a player, and its result as JSON: the headless race report
// of the executable, and the race matrix of the tests and benchmarks.
//
// Driving it: call configure() before the track scene loads (it applies the options to the
// scene's race manager as soon as the scene's objects exist), then watch() after every
// frame until done().

#include <optional>
#include <string>
#include <vector>

#include "platform/ref.h"
#include "state/race_types.h"

struct RaceReportOptions {
    std::optional<RaceType> raceType;        // empty: the scene's own
    int opponents = -1;                      // AI racers; < 0: the scene's own
    int laps = -1;                           // < 0: the scene's own
    std::optional<AiDifficulty> difficulty;  // empty: the scene's own
    double timeLimit = 3600;                 // s of game time after which the race is called off
};

struct RacerResult {
    std::string name;
    int position = 0;  // finishing order; racers that are out follow, the last one out first
    bool finished = false;
    bool knockedOut = false;
    std::vector<float> lapTimes;  // s
    float bestLap = 0;            // s; 0 when no lap was completed
    int respawns = 0;
    int laps = 0;                 // laps completed
};

class RaceManager;
class Statistics;

class RaceReport {
public:
    RaceReport() = default;
    RaceReport(const RaceReport&) = delete;
    RaceReport& operator=(const RaceReport&) = delete;
    ~RaceReport();

    /// Parses a race type or difficulty name as saved ("Meduim"; "Medium" is accepted too).
    static std::optional<RaceType> parseType(const std::string& name);
    static std::optional<AiDifficulty> parseDifficulty(const std::string& name);

    /// Arms the report for the next scene load.
    void configure(const RaceReportOptions& options);
    /// After each frame: starts the countdown when the race waits for the player, records
    /// finishes and knock-outs, and checks positions, velocities and timers for NaN.
    void watch();
    /// Every racer finished or was knocked out, or the time limit passed.
    bool done() const { return done_; }
    /// Ends the report now (the run stopped before the race ended: reported as timed out).
    void finish();
    bool timedOut() const { return timedOut_; }
    /// Why there is no race to report (the scene has none); empty when there is one. A failed
    /// report is done at once.
    const std::string& failure() const { return failure_; }
    /// First non-finite value seen ("racer.field"), or empty.
    const std::string& nanSeen() const { return nan_; }
    /// Game seconds from scene start to the end, and from the race start to the end.
    double seconds() const { return endTime_ - startTime_; }
    double raceSeconds() const { return raceStart_ < 0 ? 0 : endTime_ - raceStart_; }
    const std::vector<RacerResult>& results() const { return results_; }
    std::string json() const;

private:
    struct Seen {
        const void* racer;
        double at;
        bool finished;
    };
    void collect();
    void apply(RaceManager& rm, const std::string& scene);

    RaceReportOptions options_;
    int listener_ = -1;
    bool armed_ = false;
    bool applied_ = false;
    bool done_ = false;
    std::string failure_;
    bool timedOut_ = false;
    bool countdownAsked_ = false;
    double startTime_ = 0, endTime_ = 0, raceStart_ = -1;
    std::string nan_;
    std::string scene_;
    std::vector<Seen> seen_;
    std::vector<eng::Ref<Statistics>> racers_;
    int sinceScan_ = 0;
    std::vector<RacerResult> results_;
};
