// Mesh files written by the content tools: what the writer puts out reads back the same, bad
// files are refused with the reason, and a ".mesh" content path loads as a mesh asset.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/render/mesh_file.h"
#include "platform/log.h"
#include "platform/mesh_builder.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "tests/support/engine_fixture.h"

namespace {

using eng::render::MeshData;

// Filling slots 0 and 2 gives three sub-meshes with an empty one in the middle, so the tests also
// cover a sub-mesh that has no indices.
MeshData sample() {
    MeshData m;
    m.appendToSlot(eng::render::mesh::box({1, 2, 3}), 0);
    m.appendToSlot(eng::render::mesh::cylinder(0.5f, 1.0f, 8), 2);  // slot 1 stays empty
    return m;
}

// The sample with a colour on every vertex (prop models carry their paint in them).
MeshData painted() {
    MeshData m = sample();
    m.colors.resize(m.positions.size());
    // The channels follow different patterns, so swapped channels or shifted vertices would show
    // up. The casts wrap at 256: vertex 100 gets 100, 155, 7 and 300 - 256 = 44.
    for (size_t i = 0; i < m.colors.size(); ++i)
        m.colors[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, static_cast<uint8_t>(i * 3)};
    return m;
}

TEST(MeshFile, WhatIsWrittenReadsBackTheSame) {
  for (const MeshData& m : {sample(), painted()}) {
    const std::vector<uint8_t> bytes = eng::render::meshFileBytes(m);
    MeshData back;
    std::string err;
    ASSERT_TRUE(eng::render::parseMeshFile(bytes.data(), bytes.size(), back, err)) << err;
    EXPECT_EQ(back.colors, m.colors);
    EXPECT_EQ(back.positions.size(), m.positions.size());
    EXPECT_EQ(back.indices, m.indices);
    // Stops the test before sub-meshes 1 and 2 are read if the count is wrong.
    ASSERT_EQ(back.subMeshCount(), 3);
    EXPECT_EQ(back.subMesh(1).indexCount, 0u);
    EXPECT_EQ(back.subMesh(2).indexCount, m.subMesh(2).indexCount);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        EXPECT_EQ(back.positions[i], m.positions[i]);
        EXPECT_EQ(back.normals[i], m.normals[i]);
        EXPECT_EQ(back.uvs[i], m.uvs[i]);
    }
  }
}

TEST(MeshFile, BadFilesAreRefusedWithTheReason) {
    const std::vector<uint8_t> good = eng::render::meshFileBytes(sample());
    // Overwrites four bytes in place, so the file keeps its length and the parser has to object to
    // the value itself.
    auto u32At = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    };
    // Counted back from the end of the file: the indices come last at 2 bytes each, and before
    // them the three table entries of 8 bytes each.
    const size_t subs = good.size() - sample().indices.size() * 2 - 3 * 8;  // the sub-mesh table
    // Each entry damages one thing and names a fragment of the expected message. Offsets 8, 12 and
    // 20 hold the vertex count, index count and flags, and the positions start at 24. Seven
    // indices are not a multiple of 3, four 0xff bytes make a float NaN, and subs + 8 is the start
    // of sub-mesh 1's entry. The final byte is the high half of the last index, so 0x7f lifts it
    // to at least 32512, far past the sample's vertices.
    const Case cases[] = {
        {"header", [](auto& b) { b[0] = 'X'; }, "not a mesh file"},
        {"cut short", [](auto& b) { b.pop_back(); }, "its counts need"},
        {"trailing bytes", [](auto& b) { b.push_back(0); }, "its counts need"},
        {"no vertices", [&](auto& b) { u32At(b, 8, 0); }, "vertex count 0"},
        {"ragged triangles", [&](auto& b) { u32At(b, 12, 7); }, "not whole triangles"},
        {"unknown flag", [&](auto& b) { u32At(b, 20, 64 | 7); }, "unknown flags"},
        {"position NaN", [](auto& b) { std::memset(&b[24], 0xff, 4); }, "position 0 is not finite"},
        {"sub-mesh gap", [&](auto& b) { u32At(b, subs + 8, 3); }, "sub-mesh 1"},
        {"index out of range", [](auto& b) { b[b.size() - 1] = 0x7f; }, "beyond the"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that damage never adds up and the reason belongs to this
        // case alone.
        std::vector<uint8_t> b = good;
        c.damage(b);
        MeshData out;
        std::string err;
        EXPECT_FALSE(eng::render::parseMeshFile(b.data(), b.size(), out, err)) << c.what;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
        // A refused file must leave no half-read mesh in the output.
        EXPECT_TRUE(out.positions.empty()) << c.what;
    }
}

class MeshFileAsset : public test::EngineTest {};

TEST_F(MeshFileAsset, ContentPathLoadsAndAMissingFileIsLogged) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("mesh-file-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir / "meshes");
    const std::vector<uint8_t> bytes = eng::render::meshFileBytes(sample());
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before it is loaded.
    std::ofstream(dir / "meshes/part.mesh", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The content root is shared by the whole process, so the old one is kept here and put back at
    // the end for later tests.
    const std::string before = eng::Resources::contentRoot();
    eng::Resources::setContentRoot(dir.string());
    eng::registerRenderComponents();
    auto mesh = eng::Assets::load<eng::Mesh>("meshes/part.mesh");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->subMeshCount(), 3);
    // A missing model shows a magenta stand-in, with one line naming the file.
    eng::log::Capture log;
    // The log capture starts after the good load, so the single line counted below can only come
    // from this one.
    auto absent = eng::Assets::load<eng::Mesh>("meshes/absent.mesh");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->vertices().empty());
    ASSERT_EQ(absent->colors32().size(), absent->vertices().size());
    EXPECT_EQ(absent->colors32()[0], 0xffff00ffu) << "magenta";
    EXPECT_NE(log.text().find("meshes/absent.mesh"), std::string::npos) << log.text();
    EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1) << log.text();
    eng::Resources::setContentRoot(before);
    fs::remove_all(dir);
}

}  // namespace
