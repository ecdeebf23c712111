// The quality level as the game's settings menu sees it (eng::Quality), and the level a GL
// renderer starts the game at.

#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "platform/render.h"

namespace {

using eng::Quality;
using eng::render::RenderSystem;

struct DetachAfter {
    ~DetachAfter() { RenderSystem::get().detach(); }
};

TEST(QualitySetting, NamesSetAndCurrentWithAndWithoutARenderer) {
    DetachAfter cleanup;
    ASSERT_EQ(Quality::levelCount(), 3);
    EXPECT_EQ(Quality::name(0), "Low");
    EXPECT_EQ(Quality::name(2), "High");
    EXPECT_EQ(Quality::name(-1), "");
    EXPECT_EQ(Quality::name(3), "");

    // Set before the renderer starts (a saved "GraphicLevel" read at launch): kept, then applied.
    RenderSystem::get().detach();
    EXPECT_EQ(Quality::current(), 2) << "nothing set: the richest";
    Quality::set(1);
    EXPECT_EQ(Quality::current(), 1);
    RenderSystem::get().attach(nullptr, eng::render::Renderer::createHeadless(64, 64));
    EXPECT_EQ(RenderSystem::get().renderer()->quality().name, "Medium");
    EXPECT_EQ(RenderSystem::get().requestedQualityLevel(), -1) << "applied once, not again";

    // Set with a renderer: at once, clamped.
    Quality::set(0);
    EXPECT_EQ(RenderSystem::get().renderer()->qualityLevel(), 0);
    Quality::set(7);
    EXPECT_EQ(Quality::current(), 2);
    Quality::set(-4, false);
    EXPECT_EQ(Quality::current(), 0);
}

TEST(QualitySetting, SoftwareGlStartsAtLowAndAGpuAtTheRichestLevel) {
    struct Case {
        const char* glRenderer;
        int level;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 0},
        {"softpipe", 0},
        {"Mesa X11 SWRast", 0},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 2},
        {"Mali-G52", 2},
        {"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glRenderer);
        eng::render::StartQuality q = eng::render::startQuality(c.glRenderer);
        EXPECT_EQ(q.level, c.level);
        EXPECT_NE(q.reason.find(c.glRenderer), std::string::npos) << "the reason names the renderer";
    }
}

}  // namespace
