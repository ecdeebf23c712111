// The generator rejects descriptions it cannot turn into a drivable track, with a message
// that names the fault, and the committed scenes are what the descriptions produce.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/json_value.h"
#include "tools/trackgen/generator.h"
#include "tools/trackgen/scene_writer.h"
#include "tools/trackgen/track_checks.h"
#include "tools/trackgen/track_preview.h"

namespace {

// Runs the track generator on descriptions held in the test, on the committed ones, and through
// its executable. Bad descriptions go through parsing and generation with one shared error list,
// whose joined text is searched for the expected fault. The committed descriptions are generated
// again, and the scene, track data and preview picture are compared with the files in the content
// directory. Any change to the generator's output therefore fails here until those files are
// regenerated.
std::string messages(const std::vector<std::string>& errors) {
    std::string s;
    for (const auto& e : errors) s += e + "\n";
    return s;
}

// Parses and generates; returns the joined errors ("" when the track is valid).
std::string reject(const std::string& json) {
    // Both stages append to this list. Generation runs only if parsing returned a description, so
    // faults of shape, such as a crossing, are reported only for input whose fields were accepted.
    std::vector<std::string> errors;
    std::string err;
    auto doc = eng::parseJson(json, err);
    if (!doc) return "bad JSON: " + err;
    auto d = trackgen::parseDescription(*doc, "Test.json", errors);
    if (d) trackgen::generate(*d, errors);
    return messages(errors);
}

// Binary mode keeps line endings and PNG bytes unchanged for exact comparison. A file that cannot
// be opened gives empty text instead of an exception.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(Trackgen, BadDescriptionsAreRejectedWithTheirFault) {
    // A square with 300 m sides, about 1200 m round and so inside the 800 to 2000 m limit. It
    // serves as the valid description at the end of the test; the "too short" case is the same
    // shape with 120 m sides, only about 480 m.
    const std::string ring = R"("controlPoints": [[0,0],[300,0],[300,-300],[0,-300]])";
    struct Case {
        const char* what;
        std::string json;
        const char* expected;
    };
    // The first cases break single fields, the later ones the shape. The figure of eight passes
    // its middle twice, half a metre apart; the hairpin joins two straights 40 m apart, leaving a
    // radius of about 20 m; the last loop has two legs only 60 m apart.
    const Case cases[] = {
        {"not an object", "[1, 2]", "must be an object"},
        {"no name", R"({"level": 1, "roadWidth": 16, "seed": 3})", "\"name\""},
        {"bad name", R"({"name": "../x", "level": 1, "roadWidth": 16, "seed": 3})", "letters, digits"},
        {"level out of range", R"({"name": "T", "level": 31, "roadWidth": 16, "seed": 3})", "\"level\""},
        {"road too narrow", R"({"name": "T", "level": 1, "roadWidth": 12, "seed": 3})", "four trucks"},
        {"road width a string", R"({"name": "T", "level": 1, "roadWidth": "wide", "seed": 3})", "must be a number"},
        {"no shape at all", R"({"name": "T", "level": 1, "roadWidth": 16})", "\"controlPoints\" is needed"},
        {"too few points", R"({"name": "T", "level": 1, "roadWidth": 16, "controlPoints": [[0,0],[100,0],[0,100]]})",
         "at least 4"},
        {"point not a pair", R"({"name": "T", "level": 1, "roadWidth": 16, "controlPoints": [[0,0],[1],[5,5],[9,9]]})",
         "controlPoints[1]"},
        {"unknown field", R"({"name": "T", "level": 1, "roadWidth": 16, "seed": 3, "bankign": 2})", "\"bankign\""},
        {"figure of eight",
         R"({"name": "T", "level": 1, "roadWidth": 16, "controlPoints": [[0,0],[250,250],[500,0],[250,-250],[0,0.5],[-250,250],[-500,0],[-250,-250]]})",
         "crosses itself"},
        {"hairpin too tight",
         R"({"name": "T", "level": 1, "roadWidth": 16, "controlPoints": [[0,0],[400,0],[420,-20],[400,-40],[0,-40],[-20,-20]]})",
         "radius"},
        {"too short", R"({"name": "T", "level": 1, "roadWidth": 16, "controlPoints": [[0,0],[120,0],[120,-120],[0,-120]]})",
         "800 to 2000"},
        {"loop passes too close to itself",
         R"({"name": "T", "level": 1, "roadWidth": 16, "controlPoints": [[0,0],[500,0],[500,-400],[290,-400],[290,-60],[280,-30],[240,-30],[230,-60],[230,-400],[0,-400]]})",
         "of itself"},
    };
    for (const Case& c : cases) {
        std::string got = reject(c.json);
        // Looks for a fragment anywhere in the joined messages, so the wording around it may
        // change and other faults may be reported beside it.
        EXPECT_NE(got.find(c.expected), std::string::npos) << c.what << ": got\n" << got;
    }
    // Shows that a sound description gives no message at all; without it, a generator that
    // rejected everything could pass the cases above.
    EXPECT_EQ(reject(std::string(R"({"name": "T", "level": 1, "roadWidth": 16, )") + ring + "}"), "");
}

TEST(Trackgen, SegmentCrossingCountsTouchesButNotNeighbours) {
    using trackgen::P2;
    EXPECT_TRUE(trackgen::segmentsCross({0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_TRUE(trackgen::segmentsCross({0, 0}, {10, 0}, {5, 0}, {5, 5}));  // touching
    EXPECT_FALSE(trackgen::segmentsCross({0, 0}, {10, 0}, {0, 1}, {10, 1}));
    // The second segment would meet the first one's line at (11, 0), but the first ends at x = 10,
    // so the extent matters and not just the direction.
    EXPECT_FALSE(trackgen::segmentsCross({0, 0}, {10, 0}, {11, -5}, {11, 5}));
}

TEST(Trackgen, SameDescriptionGivesTheSameCommittedScene) {
    trackgen::EmitOptions emit;
    std::vector<std::string> errors;
    ASSERT_TRUE(trackgen::loadEmitOptions(TRACKGEN_DIR "/scene_sections.json", emit, errors)) << messages(errors);
    // Every entry is read as a description, so a file here that is not one stops the test.
    for (const auto& entry : std::filesystem::directory_iterator(TRACKGEN_DIR "/tracks")) {
        auto d = trackgen::loadDescription(entry.path().string(), errors);
        ASSERT_TRUE(d) << messages(errors);
        auto t = trackgen::generate(*d, errors);
        ASSERT_TRUE(t) << messages(errors);
        const std::string scene = std::string(TRUCKRACE_CONTENT_DIR "/scenes/") + d->name + ".scene.json";
        const std::string track = std::string(TRUCKRACE_CONTENT_DIR "/tracks/") + d->name + ".track.json";
        // Compares the formatted text exactly, so a change in number formatting or key order
        // counts as stale too.
        EXPECT_EQ(trackgen::formatJson(trackgen::sceneValue(*t, emit)), readFile(scene))
            << scene << " is stale: run the regenerate_tracks target";
        EXPECT_EQ(trackgen::formatJson(trackgen::trackValue(*t)), readFile(track)) << track << " is stale";
#if defined(__SANITIZE_ADDRESS__)
        // Comes after the two text comparisons, so those still run for every track and only the
        // picture is skipped.
        if (d->name != "Track01") continue;  // the pictures cost the sanitizer build half a minute
#endif
        const auto preview = std::filesystem::temp_directory_path() / (d->name + "_preview_test.png");
        std::string error;
        ASSERT_TRUE(trackgen::drawPreview(*t, preview.string(), error)) << error;
        const std::string committed = std::string(TRUCKRACE_CONTENT_DIR "/textures/levels/") + d->name + ".png";
        // Compared inside EXPECT_TRUE so that a mismatch does not print the bytes of two PNG
        // files.
        EXPECT_TRUE(readFile(preview.string()) == readFile(committed)) << committed << " is stale";
        std::filesystem::remove(preview);
    }
}

TEST(Trackgen, ExecutableExitsNonZeroOnABadFile) {
    auto dir = std::filesystem::temp_directory_path() / "trackgen_test";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the command reads it.
    std::ofstream(dir / "Bad.json") << "{\"name\": \"Bad\", \"level\": 1, \"roadWidth\": 16, \"seed\": ";  // truncated
    std::string cmd = std::string(TRACKGEN_EXE) + " --check " + (dir / "Bad.json").string() + " 2> " + (dir / "err.txt").string();
    int rc = std::system(cmd.c_str());
    // The value std::system returns differs between platforms, so only zero or non-zero is relied
    // on. A shell that cannot start the program also gives non-zero, which is why the error text
    // must name the bad file as well.
    EXPECT_NE(rc, 0);
    EXPECT_NE(readFile((dir / "err.txt").string()).find("Bad.json"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
