// Wheels on listed surfaces: material match (per-object copies included), penalty flag and
// skid-mark permission kept after leaving every listed surface, skid marks only where
// allowed, the off-road emission threshold, and the dominant terrain layer.
#include "vehicles/wheels.h"

#include <gtest/gtest.h>

#include "tests/vehicles/ai_truck_fixture.h"
#include "vehicles/opponent_control.h"
#include "vehicles/skidmark.h"

namespace {

// street: road with marks; grass: off-road without marks; pit: a penalty surface.
const std::string kSurfaces = R"(, {"name": "Surfaces", "components": [{"type": "SurfaceManager", "physicMaterialSurface": [
    {"surfaceName": "street", "surfaceType": "OnRoad", "physicMaterial": "street", "skidParticle": "Props/SkidSmoke",
     "allowSkidmark": true, "isPenaltySurface": false},
    {"surfaceName": "grass", "surfaceType": "OffRoad", "physicMaterial": "grass", "skidParticle": "Props/SkidDust",
     "allowSkidmark": false, "isPenaltySurface": false},
    {"surfaceName": "pit", "surfaceType": "OnRoad", "physicMaterial": "pit", "skidParticle": "Props/SkidSmoke",
     "allowSkidmark": true, "isPenaltySurface": true}]}]},
    {"name": "Skidmarks", "components": [{"type": "Skidmark"}]})";

class WheelsTest : public test::AiTruckTest {
protected:
    Car_Controller* car = nullptr;
    Skidmark* marks = nullptr;
    void load(const std::string& material) {
        reset();
        eng::physics::PhysicsSystem::get().reset();
        car = spawn("Ranger", {0, 1.2f, 0}, 0, kSurfaces, material);
        ASSERT_NE(car, nullptr);
        car->getComponent<OpponentControl>()->setEnabled(false);
        marks = eng::findObjectOfType<Skidmark>();
        run(0.5f);
    }
    Wheels& wheel(int i) { return *car->wheelsComponent[i]; }
    /// Full throttle, then a hard handbrake turn: the rear wheels slide.
    void skid() {
        car->motorInput = 1;
        run(4.0f);
        car->motorInput = 0;
        car->handbrakeInput = 1;
        car->steerInput = 1;
        run(1.5f);
    }
};

TEST_F(WheelsTest, MaterialMatchSetsPenaltyAndMarksIncludingPerObjectCopies) {
    for (const char* ground : {"pit", "pit (Instance)"}) {
        SCOPED_TRACE(ground);
        load(ground);
        EXPECT_TRUE(wheel(3).wheelOnPenaltySurface);
        EXPECT_TRUE(wheel(3).useSkidmarks);
        EXPECT_TRUE(car->onPenaltySurface);
        EXPECT_EQ(wheel(0).wheelParticleChildren.size(), 2u) << "one instance per template, not per surface";
    }
    // A ground that is not listed keeps whatever was matched last (here: nothing yet).
    load("concrete");
    EXPECT_FALSE(car->onPenaltySurface);
    EXPECT_EQ(wheel(0).currentPhysicMaterial, "concrete");
}

TEST_F(WheelsTest, SkidMarksOnlyWhereTheSurfaceAllowsThem) {
    load("street");
    skid();
    EXPECT_GT(marks->markIndex, 2) << "the sliding rear wheels lay marks";
    load("grass");
    skid();
    EXPECT_EQ(marks->markIndex, 0);
    EXPECT_EQ(wheel(2).lastSkid, -1);
}

TEST_F(WheelsTest, OffRoadForcesEmissionOnlyAboveFiveMetresPerSecond) {
    load("grass");
    Wheels& w = wheel(2);
    for (float v : {5.0f, 5.05f}) {
        w.shouldEmit = false;
        car->rigid->setVelocity({0, 0, v});
        w.onFrame();
        EXPECT_EQ(w.shouldEmit, v > 5) << v;
    }
}

TEST_F(WheelsTest, DominantTerrainLayer) {
    eng::TerrainGrid g;
    g.size = {100, 10, 100};
    g.alphaWidth = 2;
    g.alphaHeight = 2;
    g.textures = {"grass", "sand", "road"};
    // cells (x, z): (0,0) equal grass/sand; (1,0) road; (0,1) all zero; (1,1) sand.
    g.weights = {0.5f, 0.5f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    const eng::Vec3 corner{-50, 0, -50};
    EXPECT_EQ(Wheels::DominantLayer(g, corner, {-40, 0, -40}), 0) << "equal weights: the lower layer";
    EXPECT_EQ(Wheels::DominantLayer(g, corner, {10, 0, -40}), 2);
    EXPECT_EQ(Wheels::DominantLayer(g, corner, {-40, 0, 10}), 0) << "all zero: layer 0";
    EXPECT_EQ(Wheels::DominantLayer(g, corner, {50, 0, 50}), 1) << "the far edge reads the last cell";
    EXPECT_EQ(Wheels::DominantLayer(g, corner, {80, 0, -80}), 2) << "outside: the nearest cell";
    g.weights.pop_back();
    EXPECT_EQ(Wheels::DominantLayer(g, corner, {50, 0, 50}), 0) << "weights that do not fit the map: layer 0";
}

}  // namespace
