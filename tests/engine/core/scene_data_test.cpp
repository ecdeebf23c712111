// Scene data: references, template copies and what bad data does.

#include <gmock/gmock.h>

#include "engine/core/scene_dump.h"
#include "platform/log.h"
#include "probe.h"
#include "support/engine_fixture.h"

namespace {

// Registers the probes before a test loads its scene, because a component type that is not
// registered is reported as unknown and the tests would find no Probe to inspect.
class SceneData : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::registerProbes();
    }
};

TEST_F(SceneData, ReferencesResolveByIdAndPath) {
    // A names "B/Child" before B has been read, so references can only be resolved once all
    // objects exist. One is a path of object names, the other the id "a", which differs in case
    // from the name "A".
    ASSERT_TRUE(loadScene(R"({"objects": [
      {"id": "a", "name": "A", "components": [{"type": "Probe", "other": {"ref": "B/Child"}}]},
      {"name": "B", "components": [{"type": "Probe", "other": {"ref": "a"}, "numbers": [1, 2, 3]}],
       "children": [{"name": "Child"}]}]})"));
    auto* a = eng::findObject("A")->getComponent<test::Probe>();
    auto* b = eng::findObject("B")->getComponent<test::Probe>();
    EXPECT_EQ(a->other.get(), eng::findObject("Child"));
    EXPECT_EQ(b->other.get(), eng::findObject("A"));
    EXPECT_THAT(b->numbers, ::testing::ElementsAre(1, 2, 3));
}

TEST_F(SceneData, CloneCopiesCurrentValuesAndPointsInnerReferencesIntoTheCopy) {
    ASSERT_TRUE(loadScene(R"({"objects": [
      {"name": "Outside"},
      {"name": "Truck", "components": [{"type": "Probe", "id": "t", "other": {"ref": "Truck/Wheel"}}],
       "children": [{"name": "Wheel", "components": [{"type": "Probe", "id": "w", "other": {"ref": "Outside"}}]}]}]})"));
    auto* truck = eng::findObject("Truck");
    truck->getComponent<test::Probe>()->counter = 42;  // a live value, not the scene's
    // Cleared after the scene load, so the log checked below holds only what instantiate itself
    // causes.
    test::probeLog().clear();
    auto* copy = eng::instantiate(*truck, {5, 0, 0}, eng::Quat::identity());
    EXPECT_EQ(copy->name(), "Truck(Clone)");
    auto* cp = copy->getComponent<test::Probe>();
    EXPECT_EQ(cp->counter, 42);
    EXPECT_EQ(cp->other.get(), copy->children()[0].get()) << "inner reference points into the copy";
    // A reference to something outside the copied tree keeps its target; only those within the
    // tree are redirected.
    EXPECT_EQ(copy->children()[0]->getComponent<test::Probe>()->other.get(), eng::findObject("Outside"));
    // The order is parent before child, and each object is created and enabled before the next one
    // starts.
    EXPECT_THAT(test::probeLog(), ::testing::ElementsAre("t.create", "t.enable", "w.create", "w.enable"));
    EXPECT_FLOAT_EQ(copy->transform().position().x, 5);
}

// One faulty scene and what must come of it. The name becomes part of the test's name, so it has
// to be unique and made of letters and digits.
struct BadCase {
    const char* name;
    const char* json;
    // Whether the scene still loads despite the fault; the fault must be reported either way.
    bool loads;
    // Pieces of text that must all appear, in the parser's message when the JSON is malformed and
    // in the log otherwise.
    std::vector<const char*> inError;
};

class BadSceneData : public SceneData, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneData, IsReportedWithFileObjectAndField) {
    const BadCase& c = GetParam();
    eng::log::Capture cap;
    std::string err;
    auto v = eng::parseJson(c.json, err);
    // A failed parse leaves v empty, and the && then keeps it from being dereferenced.
    bool ok = v && eng::SceneRuntime::loadFromValue(*v, "Bad", "bad.scene.json");
    if (!v) {
        // malformed JSON never reaches the loader: the message carries the position
        EXPECT_FALSE(c.loads);
        for (const char* s : c.inError) EXPECT_THAT(err, ::testing::HasSubstr(s));
        return;
    }
    EXPECT_EQ(ok, c.loads);
    // Even a scene that loads must log an error, so a mistake in the data is not passed over
    // silently.
    EXPECT_GE(cap.errors(), 1);
    for (const char* s : c.inError) EXPECT_TRUE(cap.contains(s)) << "missing \"" << s << "\" in:\n" << cap.text();
}

// A fault within one component costs only that component or field, so the scene loads. A duplicate
// id or a missing "objects" array stops the whole load. WrongType puts its object under a parent
// to show that the report gives the full path "P/A".
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneData,
    ::testing::Values(
        BadCase{"SyntaxError", R"({"objects": [ {"name": "A",, } ]})", false, {"line 1", "column"}},
        BadCase{"UnknownComponent", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", true,
                {"bad.scene.json", "object \"A\"", "component \"Nope\"", "unknown component type"}},
        BadCase{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 3}]}]})",
                true, {"object \"A\"", "component \"Probe\"", "field \"speed\""}},
        BadCase{"WrongType",
                R"({"objects": [{"name": "P", "children": [{"name": "A", "components": [{"type": "Probe", "counter": "x"}]}]}]})",
                true, {"object \"P/A\"", "field \"counter\"", "expected int, got string"}},
        BadCase{"DanglingReference",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": {"ref": "ghost"}}]}]})", true,
                {"field \"other\"", "dangling reference \"ghost\""}},
        BadCase{"DuplicateId", R"({"objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})", false,
                {"object \"B\"", "duplicate id \"x\"", "load failed"}},
        BadCase{"NotAnArray", R"({"things": []})", false, {"bad.scene.json", "\"objects\""}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SceneData, WrongTypeKeepsTheDefaultAndAFailedLoadKeepsTheOldScene) {
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Old"}]})", "Old"));
    std::string err;
    auto v = eng::parseJson(R"({"objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})", err);
    // The JSON itself is well formed, so v holds a value; it is the loader that refuses the
    // repeated id "x", and it must do so before the old scene is given up.
    EXPECT_FALSE(eng::SceneRuntime::loadFromValue(*v, "New", "new.scene.json"));
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Old");
    EXPECT_NE(eng::findObject("Old"), nullptr);
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "counter": "x"}]}]})"));
    // The string "x" is not converted or stored: the counter stays at its default 0 while the rest
    // of the scene loads.
    EXPECT_EQ(eng::findObject("A")->getComponent<test::Probe>()->counter, 0);
}

TEST_F(SceneData, DumpListsObjectsAndFieldsDeterministically) {
    const char* scene = R"({"objects": [{"name": "A", "position": [1, 2, 3], "components": [{"type": "Probe", "counter": 7}]}]})";
    ASSERT_TRUE(loadScene(scene));
    std::string first = eng::toJson(eng::dumpScene());
    EXPECT_THAT(first, ::testing::HasSubstr("\"counter\": 7"));
    // The same scene is loaded a second time after a reset, so the texts match only if the dump
    // holds nothing that changes from load to load, such as an address or a running number.
    reset();
    ASSERT_TRUE(loadScene(scene));
    EXPECT_EQ(eng::toJson(eng::dumpScene()), first);
}

}  // namespace
