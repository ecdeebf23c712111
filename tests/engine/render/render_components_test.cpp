// The scene's rendering components reach the renderer: what the headless back end was asked
// to draw after the render system synced the scene.

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/headless_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_data.h"
#include "platform/render.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "tests/support/engine_fixture.h"

namespace {

using eng::render::HeadlessBackend;
using eng::render::RenderSystem;

class RenderComponentsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::registerRenderComponents();
        RenderSystem::get().attach(nullptr, eng::render::Renderer::createHeadless(640, 360));
        auto* cam = eng::createObject("cam");
        cam->transform().setPosition({0, 2, -8});
        cam->addComponent<eng::Camera>();
    }
    void TearDown() override {
        RenderSystem::get().detach();
        EngineTest::TearDown();
    }
    eng::MeshRenderer* box(const char* name, const std::string& material) {
        auto* g = eng::createObject(name);
        auto* mr = g->addComponent<eng::MeshRenderer>();
        mr->mesh = {"mesh:box", eng::Assets::load<eng::Mesh>("mesh:box")};
        mr->materials = {{material, eng::Assets::load<eng::Material>(material)}};
        return mr;
    }
    const eng::render::FramePlan& draw() {
        RenderSystem::get().render();
        return static_cast<HeadlessBackend&>(RenderSystem::get().renderer()->backend()).lastFrame();
    }
};

TEST_F(RenderComponentsTest, MeshRenderersDrawUntilHiddenOrDestroyed) {
    auto* solid = box("solid", "material:Standard?r=1&g=0&b=0");
    box("ghost", "material:Transparent?a=0.4");
    const auto& f = draw();
    ASSERT_EQ(f.views.size(), 1u);
    EXPECT_EQ(f.views[0].opaque.size(), 1u);
    EXPECT_EQ(f.views[0].blended.size(), 1u);
    EXPECT_FLOAT_EQ(f.views[0].opaque[0].material->color.g, 0.0f);

    solid->setEnabled(false);
    EXPECT_TRUE(draw().views[0].opaque.empty());
    solid->setEnabled(true);
    eng::destroy(&solid->gameObject());
    frames(1);
    EXPECT_TRUE(draw().views[0].opaque.empty());
    EXPECT_EQ(draw().views[0].blended.size(), 1u);
}

// A scene load frees the old scene's renderers and makes the new one's before the next frame:
// a new renderer at a dead one's address must not leave the dead one drawn where it stood.
TEST_F(RenderComponentsTest, ARendererMadeWhereADeadOneWasDoesNotKeepItDrawn) {
    eng::MeshRenderer* old = box("old", "material:Standard");
    ASSERT_EQ(draw().views[0].opaque.size(), 1u);
    const void* at = old;
    eng::destroy(&old->gameObject());
    frames(1);
    size_t made = 0;
    bool reused = false;
    while (made < 64 && !reused) {  // the allocator hands the freed block out again soon
        reused = box("new", "material:Standard") == at;
        ++made;
    }
    if (!reused) GTEST_SKIP() << "no renderer was made at the freed address";
    EXPECT_EQ(draw().views[0].opaque.size(), made) << "only the live renderers are drawn";
}

// isVisible tells the frame's logic what the last frame drawn showed.
TEST_F(RenderComponentsTest, RenderersKnowWhetherTheLastFrameDrewThem) {
    auto* mr = box("box", "material:Standard");
    EXPECT_FALSE(mr->isVisible()) << "nothing drawn yet";
    draw();
    EXPECT_TRUE(mr->isVisible());
    mr->transform().setPosition({0, 2, -20});  // behind the camera
    draw();
    EXPECT_FALSE(mr->isVisible());
    mr->transform().setPosition({0, 0, 0});
    draw();
    EXPECT_TRUE(mr->isVisible());
    mr->setEnabled(false);
    draw();
    EXPECT_FALSE(mr->isVisible());
}

// Draws that share a shader and texture come in the order their materials were first listed,
// not by where the materials happen to lie in memory, so a frame is the same in every run.
TEST_F(RenderComponentsTest, OpaqueDrawsKeepTheListingOrderOfTheirMaterials) {
    const std::string red = "material:Standard?r=1&g=0&b=0", blue = "material:Standard?r=0&g=0&b=1";
    // The blue material reaches the renderer first (usually the lower address), then its
    // object goes and a red one takes its place at the head of the listing.
    eng::MeshRenderer* early = box("early", blue);
    draw();
    box("red 1", red);
    draw();
    eng::destroy(&early->gameObject());
    frames(1);
    draw();
    box("red 2", red);
    box("blue", blue);
    const auto& f = draw();
    ASSERT_EQ(f.views.size(), 1u);
    ASSERT_EQ(f.views[0].opaque.size(), 3u);
    EXPECT_FLOAT_EQ(f.views[0].opaque[0].material->color.r, 1);
    EXPECT_FLOAT_EQ(f.views[0].opaque[1].material->color.r, 1) << "the same material stays together";
    EXPECT_FLOAT_EQ(f.views[0].opaque[2].material->color.b, 1);
}

TEST_F(RenderComponentsTest, RendererMaterialIsItsOwnCopy) {
    auto* a = box("a", "material:Standard");
    auto* b = box("b", "material:Standard");
    a->material()->color = {0, 1, 0, 1};
    EXPECT_EQ(a->sharedMaterial()->color.g, 1.0f);
    EXPECT_EQ(b->sharedMaterial()->color.r, 1.0f);
    EXPECT_EQ(b->sharedMaterial()->color.b, 1.0f) << "the shared asset must stay white";

    // A copy of the object (the time trial's ghost of a painted truck) shares the original's
    // own material until it edits it: the edit is the copy's alone.
    eng::GameObject* clone = eng::instantiate(a->gameObject(), {}, {});
    auto* c = clone->getComponent<eng::MeshRenderer>();
    c->material()->color.a = 0.25f;
    EXPECT_EQ(a->material()->color.a, 1.0f) << "the original keeps its look";
    EXPECT_EQ(a->material()->color.g, 1.0f);
    EXPECT_EQ(c->material()->color.g, 1.0f) << "the copy starts from the original's own material";
    EXPECT_EQ(c->material()->color.a, 0.25f) << "and keeps its edit";
}

TEST_F(RenderComponentsTest, ParticleControlsAndCameraBlur) {
    auto* g = eng::createObject("dust");
    auto* ps = g->addComponent<eng::ParticleSystem>();
    ps->playOnAwake = false;
    EXPECT_FALSE(ps->isPlaying());
    ps->emit(5);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->play();
    EXPECT_TRUE(ps->isPlaying());
    ps->stop();
    EXPECT_FALSE(ps->isPlaying());

    auto* cam = eng::findObject("cam");
    auto* blur = cam->addComponent<eng::RadialBlur>();
    EXPECT_TRUE(draw().views[0].radialBlur.enabled);
    blur->setEnabled(false);
    EXPECT_FALSE(draw().views[0].radialBlur.enabled);
}

TEST_F(RenderComponentsTest, BadAssetNamesLogAndRecover) {
    eng::log::Capture capture;
    EXPECT_EQ(eng::Assets::load<eng::Mesh>("mesh:dodecahedron"), nullptr);
    EXPECT_TRUE(capture.contains("unknown generated mesh"));
    eng::log::Capture texLog;
    auto tex = eng::Assets::load<eng::Texture>("textures/missing.png");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 64) << "a missing texture shows the checker";
    EXPECT_EQ(tex->rgba[0], 255) << "magenta";
    EXPECT_EQ(tex->rgba[1], 0);
    EXPECT_TRUE(texLog.contains("textures/missing.png"));
    EXPECT_EQ(std::count(texLog.text().begin(), texLog.text().end(), '\n'), 1) << "one line: " << texLog.text();
}

// A model and a texture file that are there but broken: the object still draws, as the stand-in
// cube with the magenta checker, and each file is named once in the log.
TEST_F(RenderComponentsTest, BrokenModelAndTextureFilesDrawAsVisibleStandIns) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "broken_asset_test";
    std::filesystem::create_directories(dir / "meshes");
    std::filesystem::create_directories(dir / "textures");
    for (const char* f : {"meshes/crate.mesh", "textures/crate.png"}) std::ofstream(dir / f) << "not what the name says";
    const std::string before = eng::Resources::contentRoot();
    eng::Resources::setContentRoot(dir.string());
    eng::log::Capture capture;
    auto* g = eng::createObject("crate");
    auto* mr = g->addComponent<eng::MeshRenderer>();
    mr->mesh = {"meshes/crate.mesh", eng::Assets::load<eng::Mesh>("meshes/crate.mesh")};
    const std::string material = "material:Standard?texture=textures/crate.png";
    mr->materials = {{material, eng::Assets::load<eng::Material>(material)}};
    const auto& f = draw();
    eng::Resources::setContentRoot(before);
    std::filesystem::remove_all(dir);

    ASSERT_EQ(f.views.size(), 1u);
    ASSERT_EQ(f.views[0].opaque.size(), 1u) << "the stand-in is drawn";
    EXPECT_GT(f.views[0].opaque[0].indexCount, 0u);
    const auto& tex = mr->materials[0].asset->mainTexture;
    ASSERT_TRUE(tex && tex->rgba.size() >= 4);
    EXPECT_EQ(tex->rgba[0], 255) << "the magenta checker";
    EXPECT_EQ(tex->rgba[1], 0);
    EXPECT_NE(f.views[0].opaque[0].textureSlot, 0u) << "drawn with it, not plain white";
    const std::string& log = capture.text();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_TRUE(capture.contains("meshes/crate.mesh")) << log;
    EXPECT_TRUE(capture.contains("textures/crate.png")) << log;
}

// Shipped scenery picks a variant by where it stands, and beyond the template's far distance
// (scaled by the level's detail distance) draws that variant's far version, with fewer facets.
TEST_F(RenderComponentsTest, SceneryDrawsItsVariantsFarVersionFarAway) {
    eng::log::Capture raceComponents;  // the template's TrackProp is the race's, not registered here
    eng::TemplateRef tree = eng::Resources::loadTemplate("Props/Tree");
    ASSERT_TRUE(tree);
    auto* nearTree = eng::instantiate(tree, {1, 0, 10}, eng::Quat::identity());
    auto* farTree = eng::instantiate(tree, {-3, 0, 150}, eng::Quat::identity());
    frames(1);  // the variants are picked on the first frame
    auto indices = [](const eng::AssetRef<eng::Mesh>& m) {
        return m.asset && m.asset->subMeshCount() > 0 ? static_cast<uint32_t>(m.asset->subMeshes()[0].size()) : 0u;
    };
    auto* nearMr = nearTree->getComponent<eng::MeshRenderer>();
    auto* farMr = farTree->getComponent<eng::MeshRenderer>();
    ASSERT_GT(indices(farMr->farMesh), 0u);
    EXPECT_LT(indices(farMr->farMesh) * 3, indices(farMr->mesh) * 2) << "the far version has at most two thirds";

    auto drawn = [&](int level) {
        RenderSystem::get().renderer()->setQualityLevel(level);
        auto items = draw().views.at(0).opaque;
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.viewDepth < b.viewDepth; });
        std::vector<uint32_t> counts;
        for (const auto& d : items) counts.push_back(d.indexCount);
        return counts;
    };
    const std::vector<uint32_t> high{indices(nearMr->mesh), indices(farMr->farMesh)};
    EXPECT_EQ(drawn(2), high);
    // Low draws far versions from 0.6 of the distance: a tree 40 m away is far there only.
    farTree->transform().setPosition({-3, 0, 40});
    EXPECT_EQ(drawn(2), (std::vector<uint32_t>{indices(nearMr->mesh), indices(farMr->mesh)}));
    EXPECT_EQ(drawn(0), high);
}

// The bytes of a PNG file with each chunk of type `type` changed by `spoil`; `fixCrc` writes
// the chunk's CRC again afterwards, so only the contents are wrong.
std::vector<uint8_t> spoiledPng(std::vector<uint8_t> png, const char* type, bool fixCrc) {
    auto be32 = [&](size_t at) {
        return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 | uint32_t{png[at + 2]} << 8 | uint32_t{png[at + 3]};
    };
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = be32(at);
        if (std::memcmp(&png[at + 4], type, 4) == 0) {
            for (uint32_t i = 0; i < length; ++i) png[at + 8 + i] = 0xff;
            if (fixCrc) {
                const uint32_t crc = static_cast<uint32_t>(crc32(0, &png[at + 4], length + 4));
                for (int k = 0; k < 4; ++k) png[at + 8 + length + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
            }
        }
        at += length + 12;
    }
    return png;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A headless run that draws nothing reads each texture file's header and checks its chunks (a
// missing, cut or damaged file is still reported) but keeps only its size; its materials draw
// as the checker without complaint.
TEST_F(RenderComponentsTest, ARunThatDrawsNothingKeepsTextureSizesButNotPixels) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "texture_pixels_test";
    std::filesystem::create_directories(dir);
    const std::string dropped = (dir / "dropped.png").string(), kept = (dir / "kept.png").string();
    const std::string damaged = (dir / "damaged.png").string(), cut = (dir / "cut.png").string();
    const auto image = eng::render::TextureData::solid(8, 4, {0.2f, 0.4f, 0.6f, 1});
    ASSERT_TRUE(eng::render::savePng(dropped, image) && eng::render::savePng(kept, image));
    writeBytes(damaged, spoiledPng(fileBytes(dropped), "IDAT", false));
    std::vector<uint8_t> part = fileBytes(dropped);
    part.resize(part.size() - 6);
    writeBytes(cut, part);

    eng::render::setTexturePixelsKept(false);
    eng::log::Capture capture;
    auto tex = eng::Assets::load<eng::Texture>(dropped);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 8);
    EXPECT_EQ(tex->height, 4);
    EXPECT_TRUE(tex->pixelsLeftOut);
    EXPECT_TRUE(tex->rgba.empty());
    for (const std::string& bad : {(dir / "missing.png").string(), damaged, cut}) {
        eng::Assets::load<eng::Texture>(bad);
        const std::string file = std::filesystem::path(bad).filename().string();
        EXPECT_TRUE(capture.contains(file)) << file << " is reported as ever:\n" << capture.text();
    }
    EXPECT_TRUE(capture.contains("IDAT")) << "the damaged chunk is named";
    box("crate", "material:Standard?texture=" + dropped);
    draw();
    EXPECT_FALSE(capture.contains("does not match its size")) << capture.text();

    eng::render::setTexturePixelsKept(true);
    auto full = eng::Assets::load<eng::Texture>(kept);
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->pixelsLeftOut);
    EXPECT_EQ(full->pixels().size(), 8u * 4u * 4u);
    std::filesystem::remove_all(dir);
}

// A texture's pixels come from a loader thread: the size is there at once, the pixels are the
// file's when the renderer asks, and a file whose header is sound but whose pixel data is not
// is logged then and drawn as the magenta checker.
TEST_F(RenderComponentsTest, TexturePixelsDecodedLaterAreTheFilesOrTheChecker) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "texture_loader_test";
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.png").string(), bad = (dir / "bad_pixels.png").string();
    auto image = eng::render::TextureData::noise(32, 16, {0.5f, 0.3f, 0.2f, 1}, 0.3f, 7);
    image.at(3, 2) = {255, 0, 0, 128};
    ASSERT_TRUE(eng::render::savePng(good, image));
    writeBytes(bad, spoiledPng(fileBytes(good), "IDAT", true));

    eng::log::Capture capture;
    auto t = eng::Assets::load<eng::Texture>(good);
    auto b = eng::Assets::load<eng::Texture>(bad);
    ASSERT_TRUE(t && b);
    EXPECT_EQ(t->width, 32);
    EXPECT_EQ(t->height, 16);
    EXPECT_EQ(b->width, 32) << "the header's size until the pixels come in";
    EXPECT_EQ(capture.errors(), 0) << capture.text();

    const std::vector<uint8_t>& px = t->pixels();
    ASSERT_EQ(px.size(), image.pixels.size() * 4);
    EXPECT_EQ(std::memcmp(px.data(), image.pixels.data(), px.size()), 0);

    box("good", "material:Standard?texture=" + good);
    box("bad", "material:Standard?texture=" + bad);
    draw();
    EXPECT_TRUE(capture.contains("bad_pixels.png")) << capture.text();
    EXPECT_TRUE(capture.contains("magenta checker")) << capture.text();
    EXPECT_EQ(b->width, 64);
    EXPECT_EQ(b->pixels().size(), 64u * 64u * 4u);
    std::filesystem::remove_all(dir);
}

}  // namespace
