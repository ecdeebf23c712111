// Scenes and resources from files: the build list, loads by name and index, asynchronous
// loads with progress, templates, text, and paths that may not leave the content folder.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "probe.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own small content folder on disk and points eng::Resources at it, so a test
// can rewrite, break or add files without touching the project's content.
class FileContent : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::registerProbes();
        // The process id keeps test processes that run side by side out of each other's folder.
        // Tests within one process share the path, so TearDown has to remove it.
        root = fs::temp_directory_path() / ("truckrace_content_" + std::to_string(::getpid()));
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "resources" / "Trucks");
        // The order in this list sets the scene indices the tests rely on: First is 0 and Second
        // is 1.
        write("build.json", R"({"scenes": ["First", "Second"]})");
        write("scenes/First.scene.json", R"({"objects": [{"name": "One", "components": [{"type": "Probe", "id": "one"}]}]})");
        // Second sets counter to 9 where its template says 1, and leaves out the id, so a test can
        // tell which of the two files a field's value came from.
        write("scenes/Second.scene.json",
              R"({"objects": [{"name": "Two", "template": "Trucks/Small", "components": [{"type": "Probe", "counter": 9}]}]})");
        write("resources/Trucks/Small.template.json",
              R"({"root": {"name": "Small", "components": [{"type": "Probe", "id": "truck", "counter": 1}],
                 "children": [{"name": "Wheel"}]}})");
        write("resources/RacerNames.txt", "Ann\nBo\n");
        // The root has to be set before loadBuildList, which would otherwise look for build.json
        // in the content folder used before. A failed ASSERT here keeps the test body from
        // running, but TearDown still cleans up.
        eng::Resources::setContentRoot(root.string());
        ASSERT_TRUE(eng::SceneRuntime::loadBuildList());
    }
    void TearDown() override {
        // The engine goes down first, while the files still exist. The root is then put back,
        // because it is set for the whole process and would otherwise point later tests at a
        // deleted folder.
        EngineTest::TearDown();
        eng::Resources::setContentRoot(TRUCKRACE_CONTENT_DIR);
        fs::remove_all(root);
    }
    void write(const std::string& rel, const std::string& text) {
        // An ofstream does not create missing folders, so the parent is made first. The stream is
        // a temporary that closes at the end of its statement, so the text is on disk when write
        // returns; an existing file is replaced.
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    fs::path root;
};

TEST_F(FileContent, LoadsByNameAndIndexAtTheNextFrame) {
    // loadNow swaps the scene before it returns, as the index check right after it shows, while
    // loadScene below only queues the change.
    ASSERT_TRUE(eng::SceneRuntime::loadNow("First"));
    EXPECT_EQ(eng::SceneManager::activeSceneIndex(), 0);
    eng::SceneManager::loadScene(1);
    EXPECT_NE(eng::findObject("One"), nullptr) << "takes effect at the start of the next frame";
    frames(1);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Second");
    EXPECT_EQ(eng::findObject("One"), nullptr);
    // the scene's entry overrides the template's component; the template's child came along
    auto* two = eng::findObject("Two");
    ASSERT_NE(two, nullptr);
    // One Probe, not two: the scene's entry is merged into the template's component of the same
    // type. The counter 9 comes from the scene, and the id "truck", which the scene leaves out,
    // from the template.
    EXPECT_EQ(two->getComponents<test::Probe>().size(), 1u);
    EXPECT_EQ(two->getComponent<test::Probe>()->counter, 9);
    EXPECT_EQ(two->getComponent<test::Probe>()->id, "truck");
    EXPECT_NE(two->transform().find("Wheel"), nullptr);
    eng::SceneManager::reloadActiveScene();
    frames(1);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Second");
}

TEST_F(FileContent, AsyncLoadReportsProgressThenReplacesTheScene) {
    ASSERT_TRUE(eng::SceneRuntime::loadNow("First"));
    auto load = eng::SceneManager::loadSceneAsync("Second");
    EXPECT_FALSE(load->isDone());
    float last = load->progress();
    int framesTaken = 0;
    // Each frame may leave progress where it was but never lower it. The cap of 10 frames turns a
    // load that never finishes into a failed check instead of an endless loop.
    while (!load->isDone() && framesTaken < 10) {
        frames(1);
        EXPECT_GE(load->progress(), last);
        last = load->progress();
        ++framesTaken;
    }
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_GT(framesTaken, 1) << "spread over frames so a loading bar can move";
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Second");
}

// A preload builds the scene's objects at once but creates, enables and shows none of them:
// the old scene runs on untouched until the load, which is then only the swap, in one frame.
TEST_F(FileContent, APreloadedSceneStaysOutOfTheWorldUntilItsLoadSwapsItInAtOnce) {
    ASSERT_TRUE(eng::SceneRuntime::loadNow("First"));
    // Counts log entries that begin with "truck.", the id the template gives to Second's Probe.
    // First's Probe has the id "one", so its entries are not counted.
    const auto truckCalls = [] {
        return std::count_if(test::probeLog().begin(), test::probeLog().end(), [](const std::string& e) { return e.rfind("truck.", 0) == 0; });
    };
    test::probeLog().clear();
    eng::SceneManager::preload("Second");
    frames(2);
    EXPECT_EQ(truckCalls(), 0) << "nothing of the preloaded scene is created or called before its load";
    EXPECT_EQ(eng::findObject("Two"), nullptr);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "First");
    auto load = eng::SceneManager::loadSceneAsync("Second");
    // One frame is enough here because the objects are already built; without a preload the same
    // scene takes more than one, as the test above checks.
    frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Second");
    ASSERT_NE(eng::findObject("Two"), nullptr);
    EXPECT_EQ(eng::findObject("Two")->getComponent<test::Probe>()->counter, 9);
    EXPECT_GT(truckCalls(), 0) << "created by the load";
    // Used up: the next load builds from the file again, over frames.
    auto again = eng::SceneManager::loadSceneAsync("First");
    frames(1);
    EXPECT_FALSE(again->isDone());
}

TEST_F(FileContent, APreloadedSceneIsBuiltFromTheFileAsItWasUnlessTheFileChanged) {
    ASSERT_TRUE(eng::SceneRuntime::loadNow("First"));
    const fs::path second = root / "scenes" / "Second.scene.json";
    // Gives -1 when there is no object "Two". No scene file here uses that counter, so a missing
    // object fails the comparison instead of dereferencing null.
    const auto counterOfTwo = [] {
        auto* two = eng::findObject("Two");
        return two ? two->getComponent<test::Probe>()->counter : -1;
    };
    // Kept: rewritten in place with its old time, the scene still comes from the preloaded copy.
    eng::SceneManager::preload("Second");
    // Writing the file moves its time forward, so the old time is saved first and put back
    // afterwards. The file then holds counter 5 but looks unchanged, and reading 9 proves the
    // preloaded copy was used.
    const auto then = fs::last_write_time(second);
    write("scenes/Second.scene.json", R"({"objects": [{"name": "Two", "components": [{"type": "Probe", "counter": 5}]}]})");
    fs::last_write_time(second, then);
    eng::SceneManager::loadScene("Second");
    frames(1);
    EXPECT_EQ(counterOfTwo(), 9);
    // Used up by that load: the next one reads the file.
    eng::SceneManager::reloadActiveScene();
    frames(1);
    EXPECT_EQ(counterOfTwo(), 5);
    // Changed after the preload: read afresh, by an asynchronous load too.
    eng::SceneManager::preload("Second");
    write("scenes/Second.scene.json", R"({"objects": [{"name": "Two", "components": [{"type": "Probe", "counter": 6}]}]})");
    // The time is set a clear 5 seconds later because two quick writes could get the same time on
    // a file system with coarse timestamps, and the change would go unnoticed.
    fs::last_write_time(second, then + std::chrono::seconds(5));
    auto load = eng::SceneManager::loadSceneAsync("Second");
    for (int i = 0; i < 5 && !load->isDone(); ++i) frames(1);
    EXPECT_EQ(counterOfTwo(), 6);
    eng::log::Capture cap;
    eng::SceneManager::preload("Nowhere");
    EXPECT_TRUE(cap.contains("\"Nowhere\" is not in the build list; not preloaded")) << cap.text();
}

TEST_F(FileContent, BadRequestsChangeNothingAndSayWhy) {
    ASSERT_TRUE(eng::SceneRuntime::loadNow("First"));
    eng::log::Capture cap;
    eng::SceneManager::loadScene(7);
    eng::SceneManager::loadScene("../First");
    // Even for an unknown scene a load object comes back, so the caller learns of the failure
    // through failed() and need not test for null.
    auto load = eng::SceneManager::loadSceneAsync("Nowhere");
    // Frames have to pass before the checks, since a wrongly accepted request would only take
    // effect at a frame's start.
    frames(2);
    EXPECT_TRUE(load->failed());
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "First");
    EXPECT_TRUE(cap.contains("scene index 7")) << cap.text();
    EXPECT_TRUE(cap.contains("\"Nowhere\"")) << cap.text();
}

TEST_F(FileContent, TemplatesTextAndSafePaths) {
    ASSERT_TRUE(eng::SceneRuntime::loadNow("First"));
    auto t = eng::Resources::loadTemplate("Trucks/Small");
    ASSERT_TRUE(t);
    EXPECT_EQ(eng::Resources::loadTemplate("Trucks/Small"), t) << "loaded once and cached";
    auto* g = eng::instantiate(t, {1, 2, 3}, eng::Quat::euler(0, 90, 0));
    EXPECT_EQ(g->name(), "Small(Clone)");
    EXPECT_FALSE(t->root().activeInHierarchy()) << "the template itself never runs";
    // Names carry no extension, so the kind follows from the file found: Small.template.json is a
    // template, RacerNames.txt is text, and a name with neither is Missing.
    EXPECT_EQ(eng::Resources::kindOf("Trucks/Small"), eng::Resources::Kind::Template);
    EXPECT_EQ(eng::Resources::kindOf("RacerNames"), eng::Resources::Kind::Text);
    EXPECT_EQ(eng::Resources::kindOf("Trucks/Big"), eng::Resources::Kind::Missing);
    EXPECT_EQ(eng::Resources::loadText("RacerNames").value_or(""), "Ann\nBo\n");
    // These climb out at the start, are absolute, climb out from inside (one folder down, two up),
    // use a backslash, or are empty. Each loader must refuse them itself, not just isSafePath.
    for (const char* bad : {"../build", "/etc/passwd", "Trucks/../../x", "a\\b", ""}) {
        EXPECT_FALSE(eng::Resources::isSafePath(bad)) << bad;
        EXPECT_FALSE(eng::Resources::loadText(bad).has_value()) << bad;
        EXPECT_EQ(eng::Resources::loadTemplate(bad), nullptr) << bad;
        // A fresh string for each path, so the message cannot be left over from the path before.
        std::string why;
        EXPECT_FALSE(eng::Resources::loadData(bad, why).has_value()) << bad;
        EXPECT_THAT(why, ::testing::HasSubstr("not a safe relative path")) << bad;
    }
}

TEST_F(FileContent, DataFilesParseOrSayWhereTheyFail) {
    // loadData takes paths from the content root with their extension, unlike templates and text,
    // which are named from the resources folder without one.
    write("catalogues/ok.json", R"({"trucks": [{"name": "Ranger"}]})");
    write("catalogues/broken.json", "{\n \"trucks\": [\n}");
    std::string why;
    auto v = eng::Resources::loadData("catalogues/ok.json", why);
    ASSERT_TRUE(v.has_value()) << why;
    ASSERT_TRUE(v->find("trucks") && v->find("trucks")->isArray());
    EXPECT_EQ(v->find("trucks")->asArray()[0].find("name")->asString(), "Ranger");
    EXPECT_FALSE(eng::Resources::loadData("catalogues/broken.json", why).has_value());
    EXPECT_THAT(why, ::testing::HasSubstr("broken.json"));
    EXPECT_THAT(why, ::testing::HasSubstr("line 3"));
    // The same string is reused after a failure, so finding "none.json" in it shows that each
    // failing call writes its own message.
    EXPECT_FALSE(eng::Resources::loadData("catalogues/none.json", why).has_value());
    EXPECT_THAT(why, ::testing::HasSubstr("none.json"));
}

}  // namespace
