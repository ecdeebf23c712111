// The time-trial ghost: a copy drives its lap from frame 1 to the last but one and goes; the
// kept lap is only replaced by a faster one; the best lap is kept on disk beside the saved
// game and races the next time the level is run; a damaged or foreign ghost file is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/store.h"
#include "race/ghost_file.h"
#include "race/ghost_vehicle.h"
#include "race/level_number.h"
#include "race/race_manager.h"
#include "race/statistics.h"
#include "tests/vehicles/player/autopilot.h"
#include "tests/vehicles/player/player_fixture.h"

namespace {

namespace fs = std::filesystem;

// A lap of `n` frames moving 1 m along x a frame, tagged in the throttle so laps tell apart.
ReplayFrames lap(int n, float tag = 0.5f) {
    ReplayFrames f;
    for (int i = 0; i < n; ++i) {
        VehicleState s;
        s.Position = {static_cast<float>(i), 5, 0};
        s.Throttle = tag;
        f.push_back(s);
    }
    return f;
}

class GhostTest : public test::PlayerTruckTest {
protected:
    fs::path dir;
    void SetUp() override {
        PlayerTruckTest::SetUp();
        dir = fs::temp_directory_path() / ("truckrace_ghost_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        raceLevelNumber = [] { return 4; };
    }
    void TearDown() override {
        PlayerTruckTest::TearDown();
        raceLevelNumber = [] { return MenuManager::LvlNo; };
        eng::Store::openInMemory();
        fs::remove_all(dir);
    }
    // A bare body driven by a ghost (no gravity: the frames alone place it).
    static GhostVehicle* ghostBody() {
        if (!loadScene(R"({"objects": [{"name": "Ghost", "components": [{"type": "Rigidbody", "useGravity": false},
            {"type": "BoxCollider"}, {"type": "GhostVehicle", "keepOnDisk": false}]}]})"))
            return nullptr;
        return eng::findObjectOfType<GhostVehicle>();
    }
};

TEST_F(GhostTest, AGhostOfA600FrameLapDrivesFrames1To598AndGoes) {
    GhostVehicle* g = ghostBody();
    ASSERT_TRUE(g);
    g->vehicleState = lap(600);
    g->StartGhost();
    eng::Rigidbody* body = g->getComponent<eng::Rigidbody>();
    std::vector<int> shown;
    for (int f = 0; f < 620 && eng::findObject("Ghost"); ++f) {
        run(0.02f);
        if (eng::findObject("Ghost")) shown.push_back(static_cast<int>(std::lround(body->position().x)));
    }
    EXPECT_FALSE(eng::findObject("Ghost")) << "gone at the end of its lap";
    ASSERT_EQ(shown.size(), 598u);
    EXPECT_EQ(shown.front(), 1);
    EXPECT_EQ(shown.back(), 598);
}

TEST_F(GhostTest, AGhostWithNoFramesEndsAtOnce) {
    GhostVehicle* g = ghostBody();
    ASSERT_TRUE(g);
    g->StartGhost();
    run(0.04f);
    EXPECT_FALSE(eng::findObject("Ghost"));
}

TEST_F(GhostTest, ASlowerLapKeepsTheOldGhostAndAFasterOneReplacesIt) {
    GhostVehicle* g = ghostBody();
    ASSERT_TRUE(g);
    struct Step {
        float seconds, tag;
        bool kept;
        float drives;  // tag of the lap the next ghost drives
    };
    for (Step s : {Step{60, 0.2f, true, 0.2f}, Step{65, 0.4f, false, 0.2f}, Step{55, 0.6f, true, 0.6f}, Step{55, 0.8f, false, 0.6f}}) {
        g->vehicleState = lap(100, s.tag);
        EXPECT_EQ(g->LapDriven(s.seconds), s.kept) << s.seconds;
        EXPECT_NEAR(g->vehicleState[10].Throttle, s.drives, 0.01f) << s.seconds;
        EXPECT_NEAR(g->vehicleStateCache[10].Throttle, s.drives, 0.01f);
    }
    EXPECT_EQ(g->cachedLapTime, 55);
}

TEST_F(GhostTest, GhostFilesRoundTripAndBadOnesAreRefused) {
    ghost_file::Lap good{ghost_file::keyFor(RaceType::TimeTrial, 4, "Track01"), 40.0f, 0.02f, lap(2000)};
    const std::string bytes = ghost_file::serialize(good);
    std::string why;
    std::optional<ghost_file::Lap> back = ghost_file::parse(bytes, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->key, good.key);
    EXPECT_EQ(back->frames.size(), 2000u);
    EXPECT_EQ(back->frames[1234].Position.x, 1234);
    EXPECT_EQ(ghost_file::serialize(*back), bytes) << "a ghost the game wrote must load to the very same lap";

    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x10;
    std::string wrongVersion = bytes;
    wrongVersion[4] = 2;
    std::string random(bytes.size(), '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
    ghost_file::Lap badValue = good;
    badValue.frames = lap(10);
    VehicleState nan;
    nan.Position.x = std::numeric_limits<float>::quiet_NaN();
    badValue.frames.push_back(nan);
    badValue.seconds = 0.22f;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "too short"},
        {"truncated", bytes.substr(0, bytes.size() - 57), "bytes, not"},
        {"oversized", bytes + std::string(56, '\0'), "bytes, not"},
        {"random", random, "not a ghost file"},
        {"a byte changed", flipped, "check sum"},
        {"another version", wrongVersion, "version 2"},
        {"a value no truck has", ghost_file::serialize(badValue), "values no truck"},
    };
    for (const Case& c : cases) {
        why.clear();
        EXPECT_FALSE(ghost_file::parse(c.bytes, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }

    // From disk: a foreign file (another level) and one of another step rate are ignored with
    // a warning; a missing one silently.
    fs::create_directories(dir);
    const std::string path = (dir / "x.ghost").string();
    ASSERT_TRUE(ghost_file::save(path, good));
    eng::log::Capture log;
    EXPECT_TRUE(ghost_file::load(path, good.key, 0.02f));
    EXPECT_FALSE(ghost_file::load(path, ghost_file::keyFor(RaceType::TimeTrial, 5, "Track01"), 0.02f));
    EXPECT_FALSE(ghost_file::load(path, good.key, 0.01f));
    EXPECT_FALSE(ghost_file::load((dir / "none.ghost").string(), good.key, 0.02f));
    size_t ignored = 0;
    for (size_t at = 0; (at = log.text().find("is ignored", at)) != std::string::npos; ++at) ++ignored;
    EXPECT_EQ(ignored, 2u) << log.text();
}

// The player drives time-trial laps on Track01 with the test driver: after the first lap the
// ghost copy drives it beside the truck, translucent and out of the race, and the lap is kept
// on disk. Run again after a restart (a fresh store and scene), the kept lap races from the
// first timed lap.
TEST_F(GhostTest, TheBestLapIsKeptOnDiskAndRacesAfterARestart) {
    ASSERT_TRUE(eng::Store::open(dir.string()));
    useBackend(std::make_unique<test::Autopilot>());
    VehicleControl* v = startTrackRace("Track01", "Ranger", 3, 0, "TimeTrial");
    ASSERT_TRUE(v);
    RaceManager* rm = RaceManager::instance.get();
    Statistics* s = v->getComponent<Statistics>();
    ASSERT_TRUE(runUntil([&] { return rm->raceStarted; }, 30)) << "the player drives to the line";
    EXPECT_FALSE(rm->activeGhostCar) << "no lap kept yet";
    ASSERT_TRUE(runUntil([&] { return s->lap == 2; }, 120));
    eng::GameObject* ghost = rm->activeGhostCar.get();
    ASSERT_TRUE(ghost);
    GhostVehicle* g = ghost->getComponent<GhostVehicle>();
    ASSERT_TRUE(g && g->play);
    EXPECT_GT(g->vehicleState.size(), 1000u) << "the lap just driven";
    EXPECT_FALSE(ghost->getComponent<Statistics>());
    for (eng::MeshRenderer* r : ghost->getComponentsInChildren<eng::MeshRenderer>(true))
        for (eng::Material* m : r->materialArray())
            if (m) {
                EXPECT_LT(m->color.a, 0.5f) << r->name();
            }
    // Out of the race means out of everyone's way: none of the ghost's colliders can touch the
    // truck's (the copy used to keep the body's box on its root, which the layer change does
    // not move, and rode into the truck at every lap start).
    const std::vector<eng::Collider*> own = v->getComponentsInChildren<eng::Collider>();
    ASSERT_FALSE(own.empty());
    for (eng::Collider* c : ghost->getComponentsInChildren<eng::Collider>())
        for (eng::Collider* mine : own)
            EXPECT_TRUE(eng::Physics::getIgnoreLayerCollision(c->gameObject().layer(), mine->gameObject().layer()))
                << "the ghost's collider on \"" << c->gameObject().name() << "\" meets the truck's on \"" << mine->gameObject().name() << "\"";
    // The ghost starts its lap where the truck is: the truck drives on level through it.
    float pitch = 0;
    for (int f = 0; f < 50; ++f) {
        frames(1, kDt);
        pitch = std::max(pitch, std::fabs(v->transform().forward().y));
    }
    EXPECT_LT(pitch, 0.1f) << "the truck's nose rose as the ghost appeared";
    run(2);
    const float apart = eng::distance(ghost->transform().position(), v->transform().position());
    EXPECT_LT(apart, 60) << "the ghost drives the lap beside the truck";
    const std::string file = ghost_file::pathFor(RaceType::TimeTrial, 4);
    ASSERT_TRUE(fs::exists(file));
    const float kept = v->getComponent<GhostVehicle>()->cachedLapTime;
    EXPECT_NEAR(kept, s->bestLapCounter, 0.01f);

    // A restart: the store closed and opened again, the level loaded afresh.
    eng::Store::close();
    eng::World::get().clearAll();
    ASSERT_TRUE(eng::Store::open(dir.string()));
    useBackend(std::make_unique<test::Autopilot>());
    v = startTrackRace("Track01", "Ranger", 3, 0, "TimeTrial");
    ASSERT_TRUE(v);
    rm = RaceManager::instance.get();
    run(0.1f);
    EXPECT_NEAR(v->getComponent<GhostVehicle>()->cachedLapTime, kept, 1e-4f) << "read from disk";
    ASSERT_TRUE(runUntil([&] { return rm->raceStarted; }, 30));
    run(0.1f);
    ASSERT_TRUE(rm->activeGhostCar) << "the kept lap races from the first timed lap";

    // A damaged file is ignored, with a log line, and the next lap replaces it.
    eng::Store::close();
    eng::World::get().clearAll();
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x7f');
    }
    ASSERT_TRUE(eng::Store::open(dir.string()));
    eng::log::Capture log;
    useBackend(std::make_unique<test::Autopilot>());
    v = startTrackRace("Track01", "Ranger", 3, 0, "TimeTrial");
    run(0.1f);
    EXPECT_NE(log.text().find("is ignored"), std::string::npos) << log.text();
    EXPECT_EQ(v->getComponent<GhostVehicle>()->cachedLapTime, 0);
    s = v->getComponent<Statistics>();
    ASSERT_TRUE(runUntil([&] { return s->lap == 2; }, 150));
    EXPECT_TRUE(ghost_file::load(file, ghost_file::keyFor(RaceType::TimeTrial, 4, "Track01"), eng::Time::stepTime()));
}

}  // namespace
