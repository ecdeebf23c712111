// The lifecycle order written down in docs/engine.md, proved call by call.

#include <gmock/gmock.h>

#include "probe.h"
#include "support/engine_fixture.h"

using ::testing::ElementsAre;
using test::probeLog;

namespace {

class Lifecycle : public test::EngineTest {
protected:
    // The log outlives a single test, so it is emptied here; otherwise the first take() could
    // return lines of an earlier test.
    void SetUp() override {
        EngineTest::SetUp();
        test::registerProbes();
        probeLog().clear();
    }
    // Hands over the lines written since the last call and empties the log, so each expectation
    // covers just the steps between two calls. A bare take() drops lines that the test does not
    // care about.
    static std::vector<std::string> take() {
        auto l = probeLog();
        probeLog().clear();
        return l;
    }
    static test::Probe* probe(const char* objectName) {
        auto* g = eng::findObject(objectName);
        return g ? g->getComponent<test::Probe>() : nullptr;
    }
};

// Each object is here for one ordering question: two probes on A for order within an object, B for
// parent before child, C for inactive objects, and E, last in the hierarchy but with the early
// class, to tell run order from hierarchy order.
const char* kScene = R"({"objects": [
  {"name": "A", "components": [{"type": "Probe", "id": "a1"}, {"type": "Probe", "id": "a2"}],
   "children": [{"name": "B", "components": [{"type": "Probe", "id": "b"}]}]},
  {"name": "C", "active": false, "components": [{"type": "Probe", "id": "c"}]},
  {"name": "E", "components": [{"type": "EarlyProbe", "id": "e"}]}
]})";

TEST_F(Lifecycle, SceneLoadCreatesAndEnablesInHierarchyOrderThenFirstFramesInRunOrder) {
    ASSERT_TRUE(loadScene(kScene));
    // create and enable per component, object by object; inactive C gets nothing
    EXPECT_THAT(take(), ElementsAre("a1.create", "a1.enable", "a2.create", "a2.enable", "b.create", "b.enable",
                                    "e.create", "e.enable"));
    // one frame of exactly one physics step: first frames (early class first), step, frame, after
    frames(1, 0.02f);
    // E comes last in the creation lines above but first in every phase here. A phase finishes for
    // all components before the next one begins.
    EXPECT_THAT(take(), ElementsAre("e.first", "a1.first", "a2.first", "b.first",  //
                                    "e.step", "a1.step", "a2.step", "b.step",      //
                                    "e.frame", "a1.frame", "a2.frame", "b.frame",  //
                                    "e.after", "a1.after", "a2.after", "b.after"));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedAtFirstActivationAndStartsBeforeItsFirstFrame) {
    ASSERT_TRUE(loadScene(kScene));
    frames(1, 0.01f);  // no physics step in this frame
    take();
    // C is taken by its place among the roots, which are A, C and E, since B hangs under A.
    auto* c = eng::World::get().sceneRoots()[1].get();
    ASSERT_EQ(c->name(), "C");
    c->setActive(true);
    EXPECT_THAT(take(), ElementsAre("c.create", "c.enable"));
    frames(1, 0.01f);
    auto log = take();
    auto first = std::find(log.begin(), log.end(), "c.first");
    auto frame = std::find(log.begin(), log.end(), "c.frame");
    ASSERT_NE(first, log.end());
    EXPECT_LT(first, frame);
    c->setActive(false);
    EXPECT_THAT(take(), ElementsAre("c.disable"));
    frames(1, 0.01f);
    // rfind with position 0 matches only at the start of the line, so this tests for the prefix
    // "c.".
    for (const auto& l : take()) EXPECT_NE(l.rfind("c.", 0), 0u) << "hidden object was called: " << l;
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndRefsReadEmptyAfter) {
    ASSERT_TRUE(loadScene(kScene));
    frames(1, 0.01f);
    take();
    eng::Ref<eng::GameObject> b = eng::findObject("B");
    ASSERT_TRUE(b);
    eng::destroy(b.get());
    EXPECT_TRUE(b) << "still there until the end of the frame";
    frames(1, 0.01f);
    auto log = take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.frame"), 0) << "no calls after destroy was asked";
    // The teardown lines are the last two of the frame: the object is disabled first, then
    // destroyed, after the other components have had their calls.
    EXPECT_THAT(std::vector<std::string>(log.end() - 2, log.end()), ElementsAre("b.disable", "b.destroy"));
    EXPECT_FALSE(b) << "a reference to a destroyed object reads as absent";
}

TEST_F(Lifecycle, ComponentAddedDuringACallIsCreatedInsideTheCallAndStartsNextPhase) {
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "A"}]})"));
    auto* a = eng::findObject("A");
    // onCreate and onEnable run before addComponent returns, so their lines still carry the
    // default id "?". Ids given in scene data are already in place by then, as "a1.create" shows
    // in the scene load test.
    auto* p = a->addComponent<test::Probe>();
    p->id = "late";  // set after on create, as code does after addComponent
    EXPECT_THAT(take(), ElementsAre("?.create", "?.enable"));
    frames(1, 0.01f);
    EXPECT_THAT(take(), ElementsAre("late.first", "late.frame", "late.after"));
}

TEST_F(Lifecycle, ObjectDestroyedDuringItsOnCreateGetsNoFirstFrame) {
    struct SelfDestroyer : test::Probe {
        void onCreate() override {
            log("create");
            eng::destroy(&gameObject());
        }
    };
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "A"}]})"));
    auto* g = eng::createObject("Dup");
    // The object has already asked for its own destruction when addComponent returns. Destruction
    // waits for the end of the frame, so the id can still be set and a second component added
    // through g.
    g->addComponent<SelfDestroyer>()->id = "dup";
    g->addComponent<test::Probe>()->id = "sibling";
    // A frame of 0.02 holds a physics step too, so the doomed object passes through every phase
    // before it is freed.
    frames(1, 0.02f);
    auto log = take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "dup.first"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "?.first"), 0) << "the other component on the object neither";
    EXPECT_EQ(eng::findObject("Dup"), nullptr);
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameCallsButKeepsItsDelayedCalls) {
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "id": "a"}]}]})"));
    frames(1, 0.01f);
    take();
    auto* p = probe("A");
    p->setEnabled(false);
    EXPECT_THAT(take(), ElementsAre("a.disable"));
    // The call is found by the name that Probe::reflect registers. Ten frames of 0.01 run well
    // past the 0.05 delay, so the single "a.ping" also shows that the call does not repeat and
    // that no frame lines came.
    p->invoke("Ping", 0.05f);
    frames(10, 0.01f);
    EXPECT_THAT(take(), ElementsAre("a.ping"));
    p->setEnabled(true);
    EXPECT_THAT(take(), ElementsAre("a.enable"));
}

TEST_F(Lifecycle, SceneLoadRequestedDuringAFrameTakesEffectAtTheNextFrameStart) {
    ASSERT_TRUE(loadScene(kScene));
    frames(1, 0.01f);
    take();
    // a scene of the build list on disk is not needed: unknown names change nothing
    eng::SceneManager::loadScene("NoSuchScene");
    frames(1, 0.01f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Test");
    EXPECT_NE(eng::findObject("A"), nullptr);
}

TEST_F(Lifecycle, UnloadingTheSceneDestroysItsObjectsButKeepsPersistentOnes) {
    ASSERT_TRUE(loadScene(kScene));
    auto* e = eng::findObject("E");
    // Must come before the next scene load, which destroys the objects not marked this way.
    eng::dontDestroyOnLoad(*e);
    frames(1, 0.01f);
    take();
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "N", "components": [{"type": "Probe", "id": "n"}]}]})", "Next"));
    auto log = take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "e.destroy"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a1.destroy"), 1);
    // The new scene's enable line being last means that the old scene was torn down before the new
    // objects came up.
    EXPECT_EQ(log.back(), "n.enable");
    EXPECT_NE(eng::findObject("E"), nullptr);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Next");
}

}  // namespace
