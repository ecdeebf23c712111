// Each track scene loads without error lines and holds what a race needs: the route in order,
// the grid behind the line on the road, the line and its approach, checkpoints of both kinds,
// nitro triggers, brake zones before the tight bends, and the built ground on "Track".

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_runtime.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "race/checkpoint.h"
#include "race/register_race.h"
#include "tests/support/race_game_setup.h"
#include "race/track/track_builder.h"
#include "race/track/track_components.h"
#include "race/waypoint_circuit.h"
#include "support/engine_fixture.h"
#include "vehicles/brakezone.h"
#include "vehicles/vehicles_registry.h"

namespace {

using eng::Vec3;

// Loads one shipped track scene per parameter and compares the objects in it with the track data
// its builder read. SetUp loads the scene, steps two frames and keeps the builder together with a
// pointer to its data, so the tests below it measure against the same points, widths and tags the
// ground was built from. Most positions are checked by asking the track for the nearest route
// point: its index gives the place along the lap, and the lateral value gives the distance from
// the centre line. A second fixture at the end covers a builder whose track file does not exist.
class TrackScene : public test::EngineTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::registerGameComponents();  // the track scenes hold the whole race
        eng::Resources::setContentRoot(TRUCKRACE_CONTENT_DIR);
        // The capture has to exist before the load, so that error lines from loading and from the
        // first two frames are both counted.
        eng::log::Capture log;
        ASSERT_TRUE(eng::SceneRuntime::loadNow(GetParam()));
        frames(2);
        EXPECT_EQ(log.errors(), 0) << log.text();
        builder = eng::findObjectOfType<race::TrackBuilder>();
        ASSERT_TRUE(builder && builder->data());
        // Points into the builder's own data rather than a copy, so it is valid only while the
        // loaded scene's builder lives.
        t = builder->data();
    }
    eng::Transform& object(const char* name) {
        eng::GameObject* g = eng::findObject(name);
        EXPECT_TRUE(g) << name;
        return g->transform();
    }
    race::TrackBuilder* builder = nullptr;
    const race::TrackData* t = nullptr;
};

// The circuit's list and the children of "Route" must be the same transforms in the same order.
// Each waypoint is then mapped to its nearest track point, and those indices must strictly rise,
// so two waypoints sharing one nearest point fail as well as swapped ones.
TEST_P(TrackScene, RouteWaypointsRunInOrderRoundTheClosedLoop) {
    eng::Transform& route = object("Route");
    auto* circuit = route.gameObject().getComponent<WaypointCircuit>();
    ASSERT_TRUE(circuit);
    ASSERT_GE(route.childCount(), 8);
    ASSERT_EQ(circuit->waypointList.items.size(), static_cast<size_t>(route.childCount()));
    // Starts below the first valid index, so a first waypoint standing at point 0 still counts as
    // rising.
    int prev = -1;
    for (int k = 0; k < route.childCount(); ++k) {
        EXPECT_EQ(circuit->waypointList.items[static_cast<size_t>(k)].get(), route.child(k)) << "item " << k;
        float lateral = 0;
        int i = t->nearest(route.child(k)->position(), &lateral);
        EXPECT_GT(i, prev) << "waypoint " << k << " out of route order";
        EXPECT_LT(std::fabs(lateral), 1.0f);
        if (k > 0) {
            EXPECT_LE(eng::distance(route.child(k)->position(), route.child(k - 1)->position()), 26.0f);
        }
        prev = i;
    }
    // Closed: the last waypoint leads back to the first across the line.
    EXPECT_LE(eng::distance(route.child(route.childCount() - 1)->position(), route.child(0)->position()), 26.0f);
}

TEST_P(TrackScene, GridSlotsStandBehindTheLineOnTheRoadFacingTheRoute) {
    eng::Transform& grid = object("SpawnPoints");
    ASSERT_GE(grid.childCount(), 6);
    // Point 0 is at the line, so places just behind it have the highest indices. With points 2 m
    // apart, 80 m is 40 points, and on a route of 500 points a slot must map to index 460 or more.
    const int behind = static_cast<int>(80 / t->spacing);
    for (int k = 0; k < grid.childCount(); ++k) {
        eng::Transform* s = grid.child(k);
        float lateral = 0;
        int i = t->nearest(s->position(), &lateral);
        EXPECT_GE(i, t->size() - behind) << "slot " << k + 1 << " is not just behind the line";
        // The 1.5 m keeps room for the truck's side and not just its centre: on a 16 m road a slot
        // may be at most 6.5 m from the centre line.
        EXPECT_LE(std::fabs(lateral) + 1.5f, t->roadWidth * 0.5f) << "slot " << k + 1 << " is off the asphalt";
        // A dot product of 0.98 between unit vectors is an angle of about 11 degrees.
        EXPECT_GT(eng::dot(s->forward(), t->direction(i)), 0.98f) << "slot " << k + 1 << " faces away from the route";
        EXPECT_GT(s->position().y, t->points[static_cast<size_t>(i)].y);
    }
    // Slots go back from the line in order.
    for (int k = 1; k < grid.childCount(); ++k)
        EXPECT_LT(t->nearest(grid.child(k)->position()), t->nearest(grid.child(k - 1)->position()));
}

TEST_P(TrackScene, TimingNitroAndBrakeObjectsCarryTheirTags) {
    eng::GameObject* line = eng::findWithTag("FinishLine");
    ASSERT_TRUE(line);
    auto* box = line->getComponent<eng::BoxCollider>();
    ASSERT_TRUE(box && box->isTrigger());
    EXPECT_GE(box->size().x, t->roadWidth);
    EXPECT_EQ(t->nearest(line->transform().position()), 0);
    eng::GameObject* approach = eng::findWithTag("FinishPoint");
    ASSERT_TRUE(approach);
    // On a closed loop every point is both before and after the line, so "before" is taken as the
    // second half of the indices.
    EXPECT_GT(t->nearest(approach->transform().position()), t->size() / 2) << "the approach lies before the line";
    EXPECT_GE(eng::findObjectsWithTag("NitroTrigger").size(), 1u);
    EXPECT_TRUE(eng::findObject("TimeTrialStart"));

    eng::GameObject* cps = eng::findObject("Checkpoints");
    ASSERT_TRUE(cps && cps->getComponent<CheckpointContainer>());
    int time = 0, traps = 0;
    for (auto* c : cps->getComponentsInChildren<Checkpoint>()) {
        (c->checkpointType == CheckpointType::TimeCheckpoint ? time : traps)++;
        // Checkpoints of any other type count as traps and need no time bonus.
        if (c->checkpointType == CheckpointType::TimeCheckpoint) {
            EXPECT_GT(c->timeToAdd, 0.0f);
        }
    }
    EXPECT_GE(time, 3);
    EXPECT_GE(traps, 1);

    // Brake zones where the AI trucks must slow down, capping the speed below their top speed,
    // and slowest at the tight bends (tighter than 60 m: under 70 mph).
    auto zones = eng::findObjectsOfType<Brakezone>();
    EXPECT_GE(zones.size(), 1u);
    // Starts far above any real speed, so a scene without zones also fails the final check on the
    // slowest one.
    float slowest = 1e9f;
    for (Brakezone* z : zones) {
        EXPECT_GT(z->targetSpeed, 20.0f);
        EXPECT_LT(z->targetSpeed, 130.0f);
        slowest = std::min(slowest, z->targetSpeed);
    }
    EXPECT_LT(slowest, 70.0f);
}

TEST_P(TrackScene, GroundSurfacesSitOnTheTrackLayerWithTheirTags) {
    const int track = eng::Layers::nameToLayer("Track");
    ASSERT_GE(track, 0);
    ASSERT_NE(track, eng::Layers::nameToLayer("Default"));
    struct Expect {
        const char* name;
        std::string tag;
    };
    std::vector<Expect> parts = {{"Road", t->roadTag}, {"Verge", t->vergeTag}, {"Runoff", t->runoffTag}};
    // The main road surface is already listed as "Road". Each further surface gets a null name,
    // which the loop turns into "Road_" plus its tag: "gravel" would be looked up as
    // "Road_gravel".
    for (const std::string& surface : t->roadSurfaces)
        if (surface != t->roadTag) parts.push_back({nullptr, surface});
    for (Expect& e : parts) {
        const std::string name = e.name ? e.name : "Road_" + e.tag;
        e.name = nullptr;
        // Adds the part's name to any failure below, since the same checks run for every part.
        SCOPED_TRACE(name);
        eng::Transform* s = builder->transform().find(name);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->gameObject().layer(), track);
        EXPECT_EQ(s->gameObject().tag(), e.tag);
        auto* collider = s->gameObject().getComponent<eng::MeshCollider>();
        ASSERT_TRUE(collider && collider->mesh());
        EXPECT_GT(collider->mesh()->indices.size(), 0u);
        EXPECT_EQ(collider->material().name, e.tag);
        // The grip on the collider must be the one the track data gives for that tag, so the tag,
        // the material name and the grip cannot drift apart.
        EXPECT_FLOAT_EQ(collider->material().wheelGrip, t->gripOf(e.tag)) << "each surface has its own grip";
    }
    // The land beyond the barriers is drawn, tagged, and collides with nothing.
    eng::Transform* ground = builder->transform().find("Ground");
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->gameObject().tag(), t->vergeTag);
    EXPECT_EQ(ground->gameObject().getComponent<eng::Collider>(), nullptr);
    EXPECT_GT(ground->childCount(), 0) << "drawn in pieces";
    // Asphalt is the reference grip of 1, and the verge must be below it.
    EXPECT_FLOAT_EQ(t->gripOf("asphalt"), 1.0f);
    EXPECT_LT(t->gripOf(t->vergeTag), 1.0f) << "off the road the trucks lose grip";
    // The barriers are drawn from their mesh and collide as tall boxes on the same layer.
    eng::Transform* drawn = builder->transform().find("Barriers");
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->gameObject().layer(), track);
    eng::Transform* walls = builder->transform().find("BarrierWalls");
    ASSERT_TRUE(walls);
    ASSERT_GT(walls->childCount(), 2);
    for (int k = 0; k < walls->childCount(); ++k) {
        eng::GameObject& w = walls->child(k)->gameObject();
        EXPECT_EQ(w.layer(), track);
        auto* box = w.getComponent<eng::BoxCollider>();
        ASSERT_TRUE(box) << w.name();
        // The drawn barrier's height is only the lower limit for the collider: a box of exactly
        // that height fails.
        EXPECT_GT(box->size().y, t->barrierHeight) << "taller than the drawn wall";
    }
    EXPECT_NEAR(builder->lapLength, t->length, 0.01f);
}

// Runs each test once per scene name. The lambda uses that name as the test's suffix, so scene
// names must be unique and hold only letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Tracks, TrackScene, ::testing::ValuesIn(test::trackScenes()),
                         [](const auto& i) { return i.param; });

// Kept apart from TrackScene, whose SetUp demands a scene that loads without errors and a builder
// that has data.
class TrackBuilderErrors : public test::EngineTest {};

// The scene itself must still load. The missing file may cost exactly one error line, which names
// it, and leaves the builder in place with null data and no children, so no half-built ground
// remains.
TEST_F(TrackBuilderErrors, MissingTrackFileIsAnErrorLineNotACrash) {
    eng::registerPhysicsComponents();
    race::registerTrackComponents();
    eng::Resources::setContentRoot(TRUCKRACE_CONTENT_DIR);
    eng::log::Capture log;
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Track", "components": [
        {"type": "TrackBuilder", "trackFile": "tracks/Missing.track.json"}]}]})"));
    EXPECT_EQ(log.errors(), 1) << log.text();
    EXPECT_TRUE(log.contains("Missing.track.json"));
    auto* b = eng::findObjectOfType<race::TrackBuilder>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->data(), nullptr);
    EXPECT_EQ(b->transform().childCount(), 0);
}

}  // namespace
