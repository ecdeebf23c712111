// A headless run that draws nothing still has the UI record into the canvas every frame; the
// recording must start afresh each frame (the soak test saw a two-hour race grow to gigabytes).

#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_fixture.h"

namespace {

using eng::render::RenderSystem;

class HeadlessCanvasTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderSystem::get().attach(nullptr, eng::render::Renderer::createHeadless(320, 240));
        RenderSystem::get().setDrawScene(false);
    }
    void TearDown() override {
        RenderSystem::get().detach();
        EngineTest::TearDown();
    }
};

TEST_F(HeadlessCanvasTest, RecordingDoesNotOutliveItsFrame) {
    auto& canvas = RenderSystem::get().renderer()->canvas();
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 10; ++i) canvas.drawRect({float(i), 0, 5, 5}, eng::Color::white());
        ASSERT_FALSE(canvas.vertices().empty());
        RenderSystem::get().render();
        EXPECT_TRUE(canvas.vertices().empty()) << "frame " << frame;
        EXPECT_EQ(canvas.drawCallCount(), 0) << "frame " << frame;
    }
}

}  // namespace
