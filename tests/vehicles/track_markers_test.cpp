/*
 * Tests the breadcrumb generator and the start and finish markers on small scenes loaded from
 * JSON. The component types have to be registered before a scene naming them is loaded, which the
 * fixture does. The scenes then reach their components through static Instance pointers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/resources.h"
#include "tests/support/engine_fixture.h"
#include "vehicles/level_handler.h"
#include "vehicles/vehicles_registry.h"
#include "vehicles/way_point_generator.h"

namespace {

class TrackMarkersTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Without this the loader could not create WayPointGenerator or LevelHandler from their
        // type names.
        registerVehicleComponents();
    }
};

// Breadcrumbs follow the player from half an interval after the countdown; a zero interval
// is raised to the minimum instead of one breadcrumb per frame.
TEST_F(TrackMarkersTest, BreadcrumbIntervals) {
    // A throwaway content folder with a one-object template, so the test does not depend on game
    // content. The content root is global and is put back at the end.
    const std::string dir = ::testing::TempDir() + "/breadcrumb_content";
    std::filesystem::create_directories(dir + "/resources");
    std::ofstream(dir + "/resources/Crumb.template.json") << R"({"root": {"name": "Crumb"}})";
    const std::string oldRoot = eng::Resources::contentRoot();
    eng::Resources::setContentRoot(dir);
    // With an interval of 1 s crumbs fall at 0.5, 1.5 and 2.5 s: three in 3.2 s. An interval of 0
    // becomes 0.1 s, giving 0.05 to 0.95 s: ten in 1.02 s.
    struct Case {
        float delay, seconds;
        size_t expected;
    } cases[] = {{1.0f, 3.2f, 3}, {0.0f, 1.02f, 10}};
    for (const Case& c : cases) {
        reset();
        eng::Resources::clearCache();
        ASSERT_TRUE(loadScene(R"({"objects": [
            {"name": "Truck", "tag": "Player", "position": [3, 0, 4]},
            {"name": "Generator", "components": [{"type": "WayPointGenerator", "WayPointObject": "Crumb",
                                                  "delayTime": )" + std::to_string(c.delay) + "}]}]}"));
        ASSERT_TRUE(WayPointGenerator::Instance);
        // Frames before the start signal must leave no crumbs, or the count would be too high.
        frames(10, 0.01f);
        WayPointGenerator::Instance->StartGeneratePoints();
        frames(static_cast<int>(c.seconds * 100 + 0.5f), 0.01f);
        size_t count = 0;
        for (eng::GameObject* g : eng::allActiveObjects())
            if (g->name() == "Crumb(Clone)") {
                ++count;
                // Crumbs lie 0.3 above the player's position.
                EXPECT_EQ(g->transform().position(), (eng::Vec3{3, 0.3f, 4}));
            }
        EXPECT_EQ(count, c.expected) << "delayTime " << c.delay;
    }
    eng::Resources::setContentRoot(oldRoot);
}

TEST_F(TrackMarkersTest, LevelHandlerHidesFinishAndShowsStartOnCreate) {
    ASSERT_TRUE(loadScene(R"({"objects": [
        {"id": "finish", "name": "Finish"}, {"id": "start", "name": "Start", "active": false},
        {"name": "Level", "components": [{"type": "LevelHandler", "FinishObj": {"ref": "finish"},
                                          "StartObj": {"ref": "start"}}]}]})"));
    ASSERT_TRUE(LevelHandler::Instance);
    // findObject returns nothing for an inactive object, so it serves here as a visibility check.
    EXPECT_FALSE(eng::findObject("Finish"));
    EXPECT_TRUE(eng::findObject("Start"));
    LevelHandler::Instance->ShowFinishObj();
    EXPECT_TRUE(eng::findObject("Finish"));
}

}  // namespace
