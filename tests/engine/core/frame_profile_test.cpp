// The frame profile books each call's time on its component type or system, and each of
// those on the area it belongs to; the first frame (spawning) is left out.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/frame_profile.h"
#include "support/engine_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

void spin(std::chrono::microseconds d) {
    const auto end = Clock::now() + d;
    while (Clock::now() < end) {
    }
}

class BusyProbe : public eng::Component {
    ENG_COMPONENT(BusyProbe)
public:
    void onFrame() override { spin(std::chrono::microseconds(300)); }
    static void reflect(eng::FieldList<BusyProbe>&) {}
};

}  // namespace

namespace eng::audio::profile_test {
// An engine system of the "audio" area by its namespace.
class BusySystem : public System {
public:
    void render() override { spin(std::chrono::microseconds(200)); }
};
// One that waits (as a main thread waits for a core, or for the GL) instead of working.
class WaitingSystem : public System {
public:
    void render() override { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
};
}  // namespace eng::audio::profile_test

namespace {

class FrameProfileTest : public test::EngineTest {
protected:
    void TearDown() override {
        eng::World::get().removeSystem(&system_);
        eng::FrameProfile::reset();
        EngineTest::TearDown();
    }
    eng::audio::profile_test::BusySystem system_;
};

TEST_F(FrameProfileTest, BooksCallsOnTheirTypeSystemAndAreaFromTheSecondFrameOn) {
    eng::registerComponent<BusyProbe>();
    eng::FrameProfile::claimTypes("race");
    eng::World::get().addSystem(&system_);
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "A", "components": [{"type": "BusyProbe"}]}]})"));
    eng::FrameProfile::start();
    frames(5);

    const auto p = nlohmann::json::parse(eng::FrameProfile::json());
    EXPECT_EQ(p["frames"], 4);
    const double busy = p["types"]["BusyProbe"], sys = p["systems"]["eng::audio::profile_test::BusySystem"];
    EXPECT_GE(busy, 4 * 300e-6);
    EXPECT_GE(sys, 4 * 200e-6);
    EXPECT_DOUBLE_EQ(p["areas"]["race"].get<double>(), busy);
    EXPECT_DOUBLE_EQ(p["areas"]["audio"].get<double>(), sys);
    double sum = 0;
    for (const auto& [area, s] : p["areas"].items()) sum += s.get<double>();
    EXPECT_NEAR(sum, p["seconds"].get<double>(), 1e-9);
    EXPECT_LT(busy + sys, p["seconds"].get<double>());
}

TEST_F(FrameProfileTest, TheCpuClockOfSystemsLeavesOutTheirWaitsAndIsOnlyKeptWhenAskedFor) {
    eng::audio::profile_test::WaitingSystem waiting;
    eng::World::get().addSystem(&system_);
    eng::World::get().addSystem(&waiting);
    eng::FrameProfile::start(true);
    frames(5);
    auto p = nlohmann::json::parse(eng::FrameProfile::json());
    const char* kBusy = "eng::audio::profile_test::BusySystem";
    const char* kWaiting = "eng::audio::profile_test::WaitingSystem";
    ASSERT_TRUE(p.contains("systemsCpu"));
    EXPECT_GE(p["systemsCpu"][kBusy].get<double>(), 4 * 50e-6);  // spinning is CPU (less what preemption took)
    EXPECT_GE(p["systems"][kWaiting].get<double>(), 4 * 2e-3);
    EXPECT_LT(p["systemsCpu"][kWaiting].get<double>(), p["systems"][kWaiting].get<double>() / 4);
    eng::World::get().removeSystem(&waiting);

    eng::FrameProfile::reset();
    eng::FrameProfile::start();
    frames(3);
    p = nlohmann::json::parse(eng::FrameProfile::json());
    EXPECT_FALSE(p.contains("systemsCpu"));
}

TEST_F(FrameProfileTest, CountsNothingUntilStarted) {
    eng::registerComponent<BusyProbe>();
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "A", "components": [{"type": "BusyProbe"}]}]})"));
    frames(3);
    EXPECT_EQ(nlohmann::json::parse(eng::FrameProfile::json())["frames"], 0);
}

}  // namespace
