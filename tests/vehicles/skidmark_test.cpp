#include "vehicles/skidmark.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace {

class SkidmarkTest : public test::EngineTest {
protected:
    Skidmark* marks = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        marks = eng::createObject("Skidmarks")->addComponent<Skidmark>();
        frames(1);
    }
    static constexpr eng::Vec3 up{0, 1, 0};
};

TEST_F(SkidmarkTest, StreakJoinsSectionsIntoQuadsAndSkipsCloseOnes) {
    int a = marks->AddSkidMark({0, 0, 0}, up, 0.5f, -1);
    EXPECT_EQ(a, 0);
    // Starting a streak writes a section but no quad.
    EXPECT_FALSE(marks->updated);
    // Closer than 1 m: the streak goes on from the same section, nothing added.
    EXPECT_EQ(marks->AddSkidMark({0, 0, 0.9f}, up, 0.5f, a), a);
    EXPECT_EQ(marks->markIndex, 1);
    int b = marks->AddSkidMark({0, 0, 2}, up, 0.5f, a);
    ASSERT_EQ(b, 1);
    EXPECT_TRUE(marks->updated);

    const MarkSection& s0 = marks->skidmarks[0];
    const MarkSection& s1 = marks->skidmarks[1];
    EXPECT_FLOAT_EQ(s1.Pos.y, 0.02f);
    EXPECT_EQ(s1.LastIndex, 0);
    EXPECT_EQ(s1.Intensity, 127);
    // Driving along +z with the normal up: side = cross(dir, up) points to -x... of the
    // left-handed frame, so Posl and Posr lie 0.175 either side of the centre line.
    EXPECT_NEAR(std::fabs(s1.Posl.x - s1.Posr.x), 0.35f, 1e-5f);
    // The first section of a streak takes the second's side and tangent.
    EXPECT_EQ(s0.Tangent, s1.Tangent);
    EXPECT_FLOAT_EQ(s0.Tangent.w, 1);

    // Quad of section 1: previous edges then own edges; two triangles.
    EXPECT_EQ(marks->vertices[4], s0.Posl);
    EXPECT_EQ(marks->vertices[5], s0.Posr);
    EXPECT_EQ(marks->vertices[6], s1.Posl);
    EXPECT_EQ(marks->vertices[7], s1.Posr);
    EXPECT_EQ(marks->colors[6].a, 127);
    EXPECT_EQ(marks->uvs[7], (eng::Vec2{1, 1}));
    std::vector<uint32_t> tri(marks->triangles.begin() + 6, marks->triangles.begin() + 12);
    EXPECT_EQ(tri, (std::vector<uint32_t>{4, 6, 5, 6, 7, 5}));

    // The mesh is refilled once after the frame, not again without changes.
    frames(2);
    EXPECT_EQ(marks->meshUploads, 1);
    EXPECT_FALSE(marks->updated);
}

// The mesh takes only what changed each frame; whatever happened, it shows the buffers.
TEST_F(SkidmarkTest, MeshMatchesTheBuffersAfterPartialFillsAndAClear) {
    auto matches = [&] {
        const eng::Mesh& m = *marks->marksMesh;
        ASSERT_EQ(m.subMeshCount(), 1);
        EXPECT_EQ(m.vertices(), marks->vertices);
        EXPECT_EQ(m.normals(), marks->normals);
        EXPECT_EQ(m.tangents(), marks->tangents);
        EXPECT_EQ(m.uv(), marks->uvs);
        EXPECT_EQ(m.subMeshes()[0], marks->triangles);
        ASSERT_EQ(m.colors32().size(), marks->colors.size());
        for (size_t i = 0; i < marks->colors.size(); ++i)
            ASSERT_EQ(m.colors32()[i] >> 24, marks->colors[i].a) << "vertex " << i;
    };
    int streak = -1;
    for (int frame = 0; frame < 6; ++frame) {
        for (int i = 0; i < 3; ++i) streak = marks->AddSkidMark({float(frame), 0, float(frame * 3 + i) * 2}, up, 0.2f * float(i + 1), streak);
        const uint64_t before = marks->marksMesh->version();
        frames(1);
        EXPECT_GT(marks->marksMesh->version(), before) << "frame " << frame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        matches();
    }
    marks->ClearSkidmarks();
    streak = marks->AddSkidMark({9, 0, 0}, up, 1, -1);
    marks->AddSkidMark({9, 0, 4}, up, 1, streak);
    frames(1);
    SCOPED_TRACE("after a clear");
    matches();
}

TEST_F(SkidmarkTest, IntensityIsClampedAndNegativeAddsNothing) {
    EXPECT_EQ(marks->skidmarks[marks->AddSkidMark({0, 0, 0}, up, 2.0f, -1)].Intensity, 255);
    EXPECT_EQ(marks->AddSkidMark({5, 0, 0}, up, -0.1f, -1), -1);
    EXPECT_EQ(marks->markIndex, 1);
}

TEST_F(SkidmarkTest, RingOverwritesTheOldestSection) {
    int last = -1;
    for (int i = 0; i < Skidmark::MAX_MARKS; ++i) last = marks->AddSkidMark({0, 0, float(i) * 2}, up, 0.5f, last);
    EXPECT_EQ(last, Skidmark::MAX_MARKS - 1);
    EXPECT_EQ(marks->markIndex, 0);
    int wrapped = marks->AddSkidMark({0, 0, 5000}, up, 0.5f, last);
    EXPECT_EQ(wrapped, 0);
    EXPECT_EQ(marks->skidmarks[0].LastIndex, Skidmark::MAX_MARKS - 1);
    EXPECT_EQ(marks->triangles[0], 0u);
    EXPECT_EQ(marks->triangles[1], 2u);
}

TEST_F(SkidmarkTest, ClearEmptiesTheBuffersButKeepsTheRing) {
    int a = marks->AddSkidMark({0, 0, 0}, up, 0.5f, -1);
    marks->AddSkidMark({0, 0, 3}, up, 0.5f, a);
    marks->ClearSkidmarks();
    EXPECT_EQ(marks->vertices[4], eng::Vec3{});
    EXPECT_EQ(marks->vertices.size(), 4096u);
    EXPECT_EQ(marks->triangles.size(), 6144u);
    EXPECT_EQ(marks->markIndex, 2);
    EXPECT_EQ(marks->skidmarks[1].LastIndex, 0);
}

}  // namespace
