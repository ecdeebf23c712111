// Tween:: on scene objects, driven by the frame loop.
#include <gtest/gtest.h>

#include "engine/tween/tween_system.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "tests/support/engine_fixture.h"

namespace {

// Receives valueTo updates through reflection: the `onupdate` string is matched to the method
// registered under that name. The start value of -1 lies outside the tweened 0 to 1, so a missing
// callback shows up.
class FillTarget : public eng::Component {
    ENG_COMPONENT(FillTarget)

public:
    float amount = -1;
    void FillAmount(float v) { amount = v; }
    static void reflect(eng::FieldList<FillTarget>& r) { r.method("FillAmount", &FillTarget::FillAmount); }
};

class TweenObjectTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::registerComponent<FillTarget>();
        eng::World::get().addSystem(&system);
        // The runner is reached through a static accessor and outlives a single test, so leftover
        // tweens are cleared.
        eng::tween::TweenSystem::runner().stopAll();
    }
    void TearDown() override {
        // The world holds a pointer to this fixture's member, so it must be removed before the
        // fixture goes away.
        eng::World::get().removeSystem(&system);
        EngineTest::TearDown();
    }
    eng::tween::TweenSystem system;
};

TEST_F(TweenObjectTest, PanelTweensMoveScaleAndCallBackOnScaledTime) {
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Page"}]})"));
    frames(1);
    eng::GameObject* page = eng::findObject("Page");
    ASSERT_TRUE(page);
    auto* fill = page->addComponent<FillTarget>();
    eng::Tween::stop(*page);
    eng::Tween::moveFrom(*page, {.x = -1300, .time = 0.5f, .islocal = true, .easetype = eng::Ease::linear});
    eng::Tween::valueTo(*page, {.time = 0.5f, .easetype = eng::Ease::linear, .from = 0, .to = 1, .onupdate = "FillAmount"});
    EXPECT_EQ(page->transform().localPosition().x, -1300);
    // Halfway through 0.5 s: x has gone from -1300 to -650 and the fill from 0 to 0.5.
    frames(15, 1.0f / 60.0f);  // 0.25 s
    EXPECT_NEAR(page->transform().localPosition().x, -650, 1.0f);
    EXPECT_NEAR(fill->amount, 0.5f, 0.01f);
    // At scale zero frames still run, but the tween must not move.
    eng::Time::setScale(0);
    frames(30);
    EXPECT_NEAR(page->transform().localPosition().x, -650, 1.0f);
    eng::Time::setScale(1);
    frames(20);
    EXPECT_EQ(page->transform().localPosition().x, 0);
    EXPECT_EQ(fill->amount, 1.0f);
    EXPECT_EQ(eng::Tween::count(*page), 0);
}

}  // namespace
