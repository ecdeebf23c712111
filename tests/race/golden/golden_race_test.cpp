// The golden race: one two-lap race of each race type on a frozen test track (flat ground, a
// 540 m rounded rectangle) with frozen copies of a player truck and two AI trucks
// (tests/data/golden/content), a fixed seed, and the player driven by the test autopilot. Its
// result (the order, each racer's finish and lap times, a hash of the final poses) must match
// tests/data/golden_race.txt line for line, so that any change in how a race plays out is seen
// as a diff and chosen, not stumbled on.
//
// When a change is meant to alter races, write the file again and commit it with the change,
// saying in one line of the message why the race changed:
//
//   ./scripts/regenerate-golden-race.sh

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/store.h"
#include "race/data_loader.h"
#include "race/race_manager.h"
#include "race/statistics.h"
#include "tests/support/race_game_setup.h"
#include "tests/vehicles/player/autopilot.h"
#include "tests/vehicles/player/player_fixture.h"

namespace {

const std::string kContent = std::string(GOLDEN_DIR) + "/golden/content";
const std::string kGoldenFile = std::string(GOLDEN_DIR) + "/golden_race.txt";
constexpr float kDt = 0.02f;
constexpr int kLaps = 2;
constexpr float kLongestRace = 150;  // s of game time; a race still running then is reported so
                                     // (a time trial has no last lap)

const RaceType kRaceTypes[] = {RaceType::Circuit,     RaceType::LapKnockout, RaceType::TimeTrial, RaceType::SpeedTrap,
                               RaceType::Checkpoints, RaceType::Elimination, RaceType::Drift};

/// FNV-1a over the racers' final poses, in centimetres and thousandths of a quaternion, so the
/// hash reads a pose, not the last bits of its floats.
struct PoseHash {
    uint64_t h = 1469598103934665603ull;
    void add(float v, float scale) {
        const auto q = static_cast<int64_t>(std::llround(static_cast<double>(v) * scale));
        for (int k = 0; k < 8; ++k) {
            h ^= static_cast<uint64_t>(q >> (8 * k)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    void add(const eng::Transform& t) {
        const eng::Vec3 p = t.position();
        const eng::Quat r = t.rotation();
        for (float v : {p.x, p.y, p.z}) add(v, 100);
        for (float v : {r.x, r.y, r.z, r.w}) add(r.w < 0 ? -v : v, 1000);
    }
    std::string hex() const {
        char buf[20];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return buf;
    }
};

std::string fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GoldenRaceTest : public test::PlayerTruckTest {
protected:
    void SetUp() override {
        test::registerGameComponents();
        PlayerTruckTest::SetUp();
        oldContent_ = eng::Resources::contentRoot();
        eng::Resources::setContentRoot(kContent);
        eng::Resources::clearCache();
    }
    void TearDown() override {
        PlayerTruckTest::TearDown();
        eng::Resources::setContentRoot(oldContent_);
        eng::Resources::clearCache();
    }

    /// Runs one race of `type` to the player's end and returns its lines of the golden file.
    std::string race(RaceType type) {
        reset();
        eng::log::Capture log;  // a fixture that no longer fits the components shows as errors
        eng::Store::openInMemory();
        eng::physics::PhysicsSystem::get().reset();
        VehicleCamera::raceCompleted = false;
        eng::Random::seed(20);
        useBackend(std::make_unique<test::Autopilot>());
        eng::Store::setString("PlayerVehicle", "Player");
        eng::Store::setString("RaceType", std::string(toString(type)));
        eng::Store::setInt("Laps", kLaps);
        eng::Store::setInt("Opponents", 2);
        eng::Store::setString("AiDifficulty", "Meduim");
        const std::string scene = readFile(kContent + "/scenes/GoldenTrack.scene.json");
        if (scene.empty() || !loadScene(scene, "GoldenTrack")) return "no golden track scene in " + kContent + "\n";
        RaceManager* rm = RaceManager::instance.get();
        if (!rm) return "no race manager\n";
        if (DataLoader* dl = rm->getComponent<DataLoader>()) dl->LoadRacePreferences();
        frames(1, kDt);
        rm->startSequence(rm->Countdown(rm->countdownDelay));
        Statistics* player = nullptr;
        if (eng::GameObject* p = eng::findWithTag("Player")) player = p->getComponent<Statistics>();
        int steps = 0;
        const auto ended = [&] { return rm->raceCompleted || (player && player->knockedOut); };
        for (; steps < static_cast<int>(kLongestRace / kDt) && !ended(); ++steps) frames(1, kDt);

        std::vector<Statistics*> racers = eng::findObjectsOfType<Statistics>();
        std::sort(racers.begin(), racers.end(), [](const Statistics* a, const Statistics* b) {
            return a->rank != b->rank ? a->rank < b->rank : a->racerDetails.racerName < b->racerDetails.racerName;
        });
        std::ostringstream out;
        const std::string name(toString(type));
        out << name << ": " << (ended() ? "ended" : "still running") << " at " << fixed(steps * kDt, 2) << " s, "
            << racers.size() << " racers, " << log.errors() << " errors logged\n";
        PoseHash all;
        for (Statistics* s : racers) {
            PoseHash pose;
            pose.add(s->transform());
            all.add(s->transform());
            out << name << ":   " << s->rank << " " << s->racerDetails.racerName << (s->isPlayer() ? " (player)" : "")
                << (s->finishedRace ? " finished" : s->knockedOut ? " knocked out" : " racing") << ", lap " << s->lap
                << ", laps";
            for (float t : s->lapTimes) out << " " << fixed(t, 2);
            out << ", pose " << pose.hex() << "\n";
        }
        out << name << ": poses " << all.hex() << "\n";
        return out.str();
    }

private:
    std::string oldContent_;
};

TEST_F(GoldenRaceTest, EveryRaceTypePlaysOutAsTheGoldenFileSays) {
    std::string got;
    for (RaceType t : kRaceTypes) got += race(t);
    if (std::getenv("TRUCKRACE_WRITE_GOLDEN")) {
        std::ofstream f(kGoldenFile);
        f << "# The golden race (tests/race/golden/golden_race_test.cpp): one race of each race type on the\n"
             "# frozen test track, player by the autopilot, seed 20, 50 Hz. Written by\n"
             "# ./scripts/regenerate-golden-race.sh; commit it with the change that altered the race and a\n"
             "# one-line reason in the message.\n"
          << got;
        GTEST_SKIP() << "wrote " << kGoldenFile;
    }
    std::string expected;
    {
        std::istringstream in(readFile(kGoldenFile));
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') expected += line + "\n";
    }
    ASSERT_FALSE(expected.empty()) << kGoldenFile << " is missing; write it with ./scripts/regenerate-golden-race.sh";
    if (got == expected) return;
    std::istringstream e(expected), g(got);
    std::ostringstream diff;
    for (std::string a, b; e.good() || g.good();) {
        if (!std::getline(e, a)) a = "(nothing)";
        if (!std::getline(g, b)) b = "(nothing)";
        if (a != b) diff << "  golden: " << a << "\n  now:    " << b << "\n";
    }
    ADD_FAILURE() << "the race plays out differently from " << kGoldenFile << ":\n"
                  << diff.str()
                  << "If the change is meant, run ./scripts/regenerate-golden-race.sh and commit the file with a "
                     "one-line reason.";
}

}  // namespace
