#pragma once
// A small race track for race tests and benchmarks: a square route (side `size` m, corners
// at (0,0,0), (size,0,0), (size,0,size), (0,0,size), driven in that order), the start line
// at the first corner, grid slots just behind it, optional checkpoints, and the race
// manager, ranking, HUD and race sound manager the race flow talks to. Racers come from the
// templates under tests/race/data ("RaceTest/AITruck", "RaceTest/Player"), driven by
// RaceTestDriver.

#include <sstream>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/store.h"
#include "support/engine_fixture.h"
#include "support/race_test_driver.h"

namespace test {

struct RaceTrackDef {
    float size = 100;          // m per side
    int pointsPerSide = 1;     // waypoints per side (1: the four corners)
    int gridSlots = 6;
    struct Cp {
        float at;              // route metres
        bool time;             // TimeCheckpoint, else Speedtrap
        float timeToAdd = 10;
    };
    std::vector<Cp> checkpoints;
    std::string raceType = "Circuit";
    int totalLaps = 3;
    int totalRacers = 4;
    std::string playerSpawn = "Selected";
    int playerStartRank = 1;
    int opponentTemplates = 3;  // copies of the AI template in opponentCars
    bool player = true;         // playerCar set
    std::string extraRaceManager;  // more JSON members for the RaceManager component
};

/// Route position at `d` metres along the square.
inline eng::Vec3 squarePoint(float size, float d) {
    d = eng::repeat(d, 4 * size);
    if (d < size) return {d, 0, 0};
    if (d < 2 * size) return {size, 0, d - size};
    if (d < 3 * size) return {size - (d - 2 * size), 0, size};
    return {0, 0, size - (d - 3 * size)};
}

inline std::string vec(eng::Vec3 v) {
    std::ostringstream s;
    s << "[" << v.x << "," << v.y << "," << v.z << "]";
    return s.str();
}

inline std::string raceSceneJson(const RaceTrackDef& t) {
    std::ostringstream s;
    const int n = 4 * t.pointsPerSide;
    s << R"({"objects": [)";
    s << R"({"id": "race", "name": "RaceManager", "components": [{"type": "RaceManager", "pathContainer": {"ref": "route"},)"
      << R"("spawnpointContainer": {"ref": "grid"}, "checkpointContainer": {"ref": "cps"}, "_raceType": ")" << t.raceType
      << R"(", "totalLaps": )" << t.totalLaps << R"(, "totalRacers": )" << t.totalRacers << R"(, "_playerSpawnPosition": ")"
      << t.playerSpawn << R"(", "playerStartRank": )" << t.playerStartRank << R"(, "_aiSpawnType": "Order")";
    if (t.player) s << R"(, "playerCar": "RaceTest/Player")";
    s << R"(, "opponentCars": [)";
    for (int k = 0; k < t.opponentTemplates; ++k) s << (k ? "," : "") << R"("RaceTest/AITruck")";
    s << "]" << t.extraRaceManager << R"(}, {"type": "RankManager"}, {"type": "DataLoader"}]},)";
    s << R"({"id": "hud", "name": "RaceUI", "components": [{"type": "RaceUI"}]},)";
    s << R"({"id": "sound", "name": "RaceSound", "components": [{"type": "SoundManager"}]},)";
    s << R"({"id": "route", "name": "Route", "components": [{"type": "WaypointCircuit", "waypointList": {"items": [)";
    for (int k = 0; k < n; ++k) s << (k ? "," : "") << R"({"ref": "wp)" << k << R"("})";
    s << R"(]}}], "children": [)";
    for (int k = 0; k < n; ++k)
        s << (k ? "," : "") << R"({"id": "wp)" << k << R"(", "name": "wp)" << k << R"(", "position": )"
          << vec(squarePoint(t.size, t.size * 4 * k / n)) << "}";
    s << "]},";
    s << R"({"id": "grid", "name": "Grid", "children": [)";
    for (int k = 0; k < t.gridSlots; ++k)
        s << (k ? "," : "") << R"({"name": "slot)" << k << R"(", "position": )" << vec({-4.0f - 6.0f * k, 0, k % 2 ? 3.0f : -3.0f})
          << R"(, "rotation": [0, 90, 0]})";
    s << "]},";
    s << R"({"id": "finish", "name": "FinishLine", "tag": "FinishLine", "position": [0, 0, 0]},)";
    s << R"({"id": "cps", "name": "Checkpoints", "components": [{"type": "CheckpointContainer"}], "children": [)";
    for (size_t k = 0; k < t.checkpoints.size(); ++k)
        s << (k ? "," : "") << R"({"name": "cp)" << k << R"(", "position": )" << vec(squarePoint(t.size, t.checkpoints[k].at))
          << R"(, "components": [{"type": "Checkpoint", "checkpointType": ")"
          << (t.checkpoints[k].time ? "TimeCheckpoint" : "Speedtrap") << R"(", "timeToAdd": )" << t.checkpoints[k].timeToAdd << "}]}";
    s << "]}";
    s << "]}";
    return s.str();
}

class RaceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::Store::openInMemory();
        oldContent_ = eng::Resources::contentRoot();
        eng::Resources::setContentRoot(RACE_TEST_DATA);
        eng::Resources::clearCache();
        registerRaceTestComponents();
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::Resources::setContentRoot(oldContent_);
        eng::Resources::clearCache();
        eng::Time::setScale(1);
    }
    /// Loads the track (scene name "Track" unless given) and runs its first frame.
    bool loadTrack(const RaceTrackDef& track, const std::string& sceneName = "Track") {
        if (!loadScene(raceSceneJson(track), sceneName)) return false;
        frames(1);
        return true;
    }
    /// Runs frames of 1/60 s until `done` or `seconds` of game time pass; true when done.
    template <typename F>
    static bool runUntil(F done, double seconds) {
        const double end = eng::Time::gameTime() + seconds;
        while (eng::Time::gameTime() < end) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

private:
    std::string oldContent_;
};

}  // namespace test
