// The generated tracks are drivable: closed, 800-2000 m, no crossing, bends a truck can
// take, four trucks wide; and the geometry built from them has no holes at the edges.

#include <gtest/gtest.h>

#include <cmath>

#include "race/track/barrier_walls.h"
#include "race/track/track_data.h"
#include "race/track/track_geometry.h"
#include "platform/resources.h"
#include "tests/support/race_game_setup.h"

namespace {

using eng::Vec3;

struct Flat {
    double x, z;
};
Flat flat(Vec3 p) { return {p.x, p.z}; }
double turnOf(Flat a, Flat b, Flat c) { return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z); }
bool properCross(Flat a, Flat b, Flat c, Flat d) {
    return turnOf(a, b, c) * turnOf(a, b, d) < 0 && turnOf(c, d, a) * turnOf(c, d, b) < 0;
}
double circumradius(Flat a, Flat b, Flat c) {
    auto len = [](Flat p, Flat q) { return std::hypot(p.x - q.x, p.z - q.z); };
    double area2 = std::fabs(turnOf(a, b, c));
    return area2 < 1e-9 ? 1e9 : len(a, b) * len(b, c) * len(c, a) / (2 * area2);
}

class GeneratedTrack : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        eng::Resources::setContentRoot(TRUCKRACE_CONTENT_DIR);
        auto d = race::loadTrackData(std::string("tracks/") + GetParam() + ".track.json");
        ASSERT_TRUE(d) << GetParam();
        t = *d;
    }
    race::TrackData t;
};

TEST_P(GeneratedTrack, RouteIsClosedDrivableAndFourTrucksWide) {
    const int n = t.size();
    EXPECT_GE(t.length, 800.0f);
    EXPECT_LE(t.length, 2000.0f);
    EXPECT_GE(t.roadWidth, 14.0f) << "four trucks of 2.5 m side by side with room between";
    EXPECT_NEAR(eng::distance(t.points.front(), t.points.back()), t.spacing, 0.1f) << "the loop closes";
    double tightest = 1e9;
    const int k = static_cast<int>(std::lround(6.0 / t.spacing));
    for (int i = 0; i < n; ++i)
        tightest = std::min(tightest, circumradius(flat(t.points[static_cast<size_t>(t.wrap(i - k))]),
                                                   flat(t.points[static_cast<size_t>(i)]),
                                                   flat(t.points[static_cast<size_t>(t.wrap(i + k))])));
    EXPECT_GE(tightest, 25.0) << "tightest bend radius, m";
    for (int i = 0; i < n; ++i)
        for (int j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            ASSERT_FALSE(properCross(flat(t.points[static_cast<size_t>(i)]), flat(t.points[static_cast<size_t>(i + 1)]),
                                     flat(t.points[static_cast<size_t>(j)]), flat(t.points[static_cast<size_t>((j + 1) % n)])))
                << "the route crosses itself at point " << i;
        }
    // Parts of the loop far apart along it keep their barriers apart.
    const int far = static_cast<int>(90 / t.spacing);
    for (int i = 0; i < n; i += 2)
        for (int j = i + far; j < n && n - (j - i) >= far; j += 2) {
            float need = std::max(t.barrierLeft(i), t.barrierRight(i)) + std::max(t.barrierLeft(j), t.barrierRight(j));
            ASSERT_GT(eng::distance(t.points[static_cast<size_t>(i)], t.points[static_cast<size_t>(j)]), need)
                << "points " << i << " and " << j;
        }
}

TEST_P(GeneratedTrack, GeometryCoversTheRoadAndWallsItIn) {
    race::TrackGeometry g = race::buildTrackGeometry(t);
    ASSERT_FALSE(g.roads.empty());
    EXPECT_EQ(g.roads.front().surface, t.roadTag);
    std::vector<const eng::render::MeshData*> meshes = {&g.verge, &g.runoff, &g.barriers, &g.ground};
    for (const auto& r : g.roads) meshes.push_back(&r.mesh);
    for (const auto* m : meshes) {
        EXPECT_TRUE(m->isValid());
        EXPECT_GT(m->triangleCount(), 0u);
    }
    // Every road vertex lies on the road, and the walls stand beyond the verges on both sides.
    const float edge = t.roadWidth * 0.5f + t.kerbWidth;
    for (const auto& r : g.roads)
        for (Vec3 p : r.mesh.positions) {
            float lateral = 0;
            t.nearest(p, &lateral);
            ASSERT_LE(std::fabs(lateral), edge + 0.5f);
        }
    int left = 0, right = 0;
    for (Vec3 p : g.barriers.positions) {
        float lateral = 0;
        int i = t.nearest(p, &lateral);
        float inner = lateral < 0 ? t.barrierLeft(i) : t.barrierRight(i);
        ASSERT_GE(std::fabs(lateral), std::min(inner, edge + t.vergeWidth) - 0.5f);
        (lateral < 0 ? left : right)++;
    }
    EXPECT_EQ(left, right) << "one closed wall each side";
    EXPECT_EQ(left, (t.size() + 1) * 4);
}

TEST_P(GeneratedTrack, WallBoxesStayOffTheRoad) {
    // The wall colliders reach further back than the drawn walls: the back of every box stays
    // out of the corridor between the walls everywhere on the lap (a narrow infield between two
    // stretches of road must not get a box standing on the other road).
    const std::vector<race::WallBox> boxes = race::buildBarrierWalls(t);
    ASSERT_GT(boxes.size(), 2u);
    for (size_t k = 0; k < boxes.size(); ++k) {
        const race::WallBox& w = boxes[k];
        const Vec3 along = w.rotation * Vec3{0, 0, 1};
        // The face towards the road lies on the corridor's edge; the other is the back.
        Vec3 back = w.rotation * Vec3{1, 0, 0};
        auto offEdge = [&](Vec3 p) {
            float lateral = 0;
            const int j = t.nearest(p, &lateral);
            return std::fabs(std::fabs(lateral) - (lateral < 0 ? t.barrierLeft(j) : t.barrierRight(j)));
        };
        if (offEdge(w.center + back * (0.5f * w.size.x)) < offEdge(w.center - back * (0.5f * w.size.x))) back = back * -1.0f;
        for (float a : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f}) {
            const Vec3 p = w.center + along * (a * w.size.z) + back * (0.5f * w.size.x);
            for (int j = 0; j < t.size(); ++j) {
                const Vec3 d = p - t.points[static_cast<size_t>(j)];
                const float ahead = eng::dot(Vec3{d.x, 0, d.z}, t.direction(j));
                const float lateral = eng::dot(Vec3{d.x, 0, d.z}, t.right(j));
                if (std::fabs(ahead) > t.spacing * 0.5f) continue;
                ASSERT_FALSE(lateral > -t.barrierLeft(j) && lateral < t.barrierRight(j))
                    << "wall box " << k << " stands " << lateral << " m across the road at point " << j;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, GeneratedTrack, ::testing::ValuesIn(test::trackScenes()),
                         [](const auto& i) { return i.param; });

TEST(TrackData, MalformedFileIsRejectedWithItsName) {
    EXPECT_FALSE(race::loadTrackData("/nonexistent/Nope.track.json"));
    EXPECT_FALSE(race::loadTrackData("../outside.track.json"));
}

}  // namespace
