// The content check: the shipped content passes, and broken copies of a track and a truck
// are refused with the rule and the place named; a truck template missing a wheel or a mesh
// is also shown as unavailable by the truck catalogue.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/core/json_value.h"
#include "frontend/menu_catalogue.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "tools/content_check/catalogue_check.h"
#include "tools/content_check/track_check.h"
#include "tools/content_check/truck_check.h"

namespace fs = std::filesystem;

namespace {

// Runs the content checkers over the real content, and over copies of one track and one truck that
// are each broken in a single way. A table case pairs an edit with a fragment of the fault text it
// must cause. The test reads the real JSON, applies the edit, writes the result into a temporary
// content root and runs the checker on it by name. The content root is shared through
// eng::Resources, so the fixture sets it before a test and puts it back afterwards. The JSON
// helpers return pointers into the document being edited, so a change made through them is what
// gets written out.
std::string joined(const std::vector<std::string>& faults) {
    std::string s;
    for (const std::string& f : faults) s += f + "\n";
    return s;
}

// An unreadable file records a non-fatal failure with the reader's message and yields a default
// Value, so the caller carries on from here.
eng::Value read(const fs::path& file) {
    std::string error;
    auto v = eng::readJsonFile(file.string(), error);
    EXPECT_TRUE(v) << error;
    return v ? *v : eng::Value();
}

// find() gives a const pointer, but `v` is mutable here, so the cast lets the edits write into the
// tree. A missing key gives null: named() tests for that, while the edits dereference at once and
// so need the key to exist.
eng::Value* member(eng::Value& v, const std::string& key) { return const_cast<eng::Value*>(v.find(key)); }

// The object named `name` anywhere under `v`.
eng::Value* named(eng::Value& v, const std::string& name) {
    // The object itself is tested before its descendants, so with duplicate names the first one
    // met going down the tree wins. A "name" that is not a string is passed over.
    if (const eng::Value* n = v.find("name"); n && n->isString() && n->asString() == name) return &v;
    // Both list names are tried at each level, so the same search serves a whole scene and a truck
    // template's root.
    for (const char* list : {"objects", "children"})
        if (eng::Value* l = member(v, list); l && l->isArray())
            for (eng::Value& c : l->asArray())
                if (eng::Value* hit = named(c, name)) return hit;
    return nullptr;
}

// Looks at the object's own components only, not at its children's, and returns the first of that
// type, or null. The object must have a "components" array whose entries all carry a "type".
eng::Value* componentOf(eng::Value& object, const std::string& type) {
    for (eng::Value& c : member(object, "components")->asArray())
        if (c.find("type")->asString() == type) return &c;
    return nullptr;
}

/// A content folder of the test's own: the real one linked in, with the files it writes.
class ContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("content_check_" + std::to_string(::getpid()));
        // A folder left by an earlier run with the same process id would make create_symlink below
        // fail, because the links would already exist.
        fs::remove_all(root_);
        // These are real folders because the tests write into them. They come before the links,
        // which need "resources" to exist as their parent.
        for (const char* d : {"scenes", "tracks", "resources/PlayerVehicles", "catalogues"}) fs::create_directories(root_ / d);
        const fs::path real = TRUCKRACE_CONTENT_DIR;
        // Linked rather than copied, so mesh paths in the edited files still resolve. Nothing may
        // be written under these, since it would land in the real content.
        for (const char* d : {"meshes", "textures", "resources/AITrucks", "resources/Props"}) fs::create_symlink(real / d, root_ / d);
        eng::Resources::setContentRoot(root_.string());
    }
    void TearDown() override {
        eng::Resources::setContentRoot(TRUCKRACE_CONTENT_DIR);
        // Drops what was loaded from the temporary root, so that a later test cannot be handed a
        // broken document from the cache.
        eng::Resources::clearCache();
        // remove_all deletes the symbolic links themselves and does not follow them, so the real
        // content stays.
        fs::remove_all(root_);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a checker opens it.
    void write(const std::string& rel, const eng::Value& v) { std::ofstream(root_ / rel) << eng::toJson(v); }
    fs::path root_;
};

TEST(ContentCheck, ShippedContentHasNoFaults) {
    // This test does not use the fixture, so it has to choose the content root itself.
    eng::Resources::setContentRoot(TRUCKRACE_CONTENT_DIR);
    const content_check::Catalogues cat = content_check::checkCatalogues(CONTENT_CHECK_MEASURED);
    EXPECT_EQ(joined(cat.faults), "");
    EXPECT_EQ(cat.sceneOpponents.size(), 30u);
    for (const auto& [scene, opponents] : cat.sceneOpponents) EXPECT_EQ(joined(content_check::checkTrack(scene, opponents)), "");
    ASSERT_EQ(cat.truckTemplates.size(), 10u);
    for (const std::string& t : cat.truckTemplates) {
        EXPECT_EQ(joined(content_check::checkTruck(t)), "");
        std::string ai = t;
        // Swaps the folder before the slash and keeps the truck's name: "PlayerVehicles/Ranger"
        // becomes "AITrucks/Ranger". Each player truck must therefore have an AI template of the
        // same name.
        ai.replace(0, ai.find('/'), "AITrucks");
        EXPECT_EQ(joined(content_check::checkTruck(ai)), "");
    }
}

// `expected` is only a part of the fault text, so a case still passes when its edit causes further
// faults as well.
struct TrackBreak {
    const char* what;
    std::function<void(eng::Value& scene, eng::Value& track)> edit;
    const char* expected;
};

TEST_F(ContentCheckTest, BrokenTracksAreRefusedNamingRuleAndPlace) {
    const fs::path real = TRUCKRACE_CONTENT_DIR;
    // Returns a reference into the track, which lets the crossing case overwrite point 150 with
    // the coordinates of point 400, so that the route passes one place twice.
    auto point = [](eng::Value& track, size_t i) -> eng::Value::Array& { return member(track, "points")->asArray()[i].asArray(); };
    auto move = [](eng::Value* object, double dx) {
        eng::Value& z = member(*object, "position")->asArray()[2];  // across the road where these stand
        z = z.asDouble() + dx;
    };
    const std::vector<TrackBreak> cases = {
        {"open lap",
         [](eng::Value&, eng::Value& t) {
             // Taken before the loop, because "points" is itself one of the arrays that get cut.
             const size_t n = member(t, "points")->asArray().size();
             // Arrays as long as "points" are cut by the same 20 entries, so their lengths still
             // agree and the fault is the gap in the lap. "waypoints" is left whole even if its
             // length happens to match.
             for (auto& [key, v] : t.asObject())
                 if (v.isArray() && v.asArray().size() == n && key != "waypoints")
                     v.asArray().resize(v.asArray().size() - 20);
         },
         "the lap is not closed"},
        {"crossing", [&](eng::Value&, eng::Value& t) { point(t, 150) = point(t, 400); }, "the route crosses itself at"},
        {"narrow road", [](eng::Value&, eng::Value& t) { *member(t, "roadWidth") = 10.0; }, "field \"roadWidth\": 10 m"},
        {"grid slot off the road", [&](eng::Value& s, eng::Value&) { move(named(s, "SpawnPoint3"), 40); }, "grid slot \"SpawnPoint3\" at"},
        {"checkpoint off the route", [&](eng::Value& s, eng::Value&) { move(named(s, "Checkpoint02"), 60); }, "checkpoint \"Checkpoint02\" at"},
        {"trigger off the route", [&](eng::Value& s, eng::Value&) { move(named(s, "NitroTrigger01"), 60); }, "trigger \"NitroTrigger01\" at"},
        {"no brake zones", [](eng::Value& s, eng::Value&) { member(*named(s, "BrakeZones"), "children")->asArray().clear(); },
         "no brake zone slows them"},
        {"brake zone too late",
         [](eng::Value& s, eng::Value&) {
             // The first zone suddenly asks for a crawl: there is no room to brake for it.
             eng::Value& first = member(*named(s, "BrakeZones"), "children")->asArray().front();
             for (eng::Value& b : member(first, "children")->asArray()) *member(*componentOf(b, "Brakezone"), "targetSpeed") = 20.0;
         },
         "the brake zones start too late"},
        {"barrier gap", [](eng::Value&, eng::Value& t) { member(t, "runoffRight")->asArray()[200] = 40.0; }, "the right barrier breaks at point 199"},
        {"barrier in the verge", [](eng::Value&, eng::Value& t) { member(t, "runoffLeft")->asArray()[90] = -3.0; },
         "the left barrier at point 90"},
    };
    for (const TrackBreak& c : cases) {
        SCOPED_TRACE(c.what);
        // Read afresh for each case, so that one case's edit does not carry over into the next.
        eng::Value scene = read(real / "scenes/Track01.scene.json"), track = read(real / "tracks/Track01.track.json");
        c.edit(scene, track);
        // Both files are written even when only one was edited, because "scenes" and "tracks"
        // start empty in the temporary root.
        write("scenes/Track01.scene.json", scene);
        write("tracks/Track01.track.json", track);
        const std::string faults = joined(content_check::checkTrack("Track01", 2));
        EXPECT_NE(faults.find(c.expected), std::string::npos) << faults;
    }
}

// When `unavailable` is set, `expected` must also appear word for word in the menu's log, directly
// before "; shown as unavailable".
struct TruckBreak {
    const char* what;
    std::function<void(eng::Value& root)> edit;
    const char* expected;
    bool unavailable;  // the menu refuses it too (a part is missing)
};

TEST_F(ContentCheckTest, BrokenTrucksAreRefusedAndTheMenuShowsThemUnavailable) {
    const std::vector<TruckBreak> cases = {
        {"wheel missing",
         [](eng::Value& r) {
             // Follows the path that the expected fault spells out, then replaces the wheel's
             // entry with a default Value instead of removing the key.
             eng::Value* w = member(*member(*member(*componentOf(r, "VehicleControl"), "carWheels"), "wheels"), "frontRight");
             *w = eng::Value();
         },
         "VehicleControl.carWheels.wheels.frontRight is not set", true},
        {"wheel mesh missing",
         [](eng::Value& r) { *member(*componentOf(*named(r, "BL2_Wheel"), "MeshRenderer"), "mesh") = "meshes/trucks/Nothing_wheel.mesh"; },
         "wheels.backLeft2: object \"BL2_Wheel\": MeshRenderer.mesh: no file meshes/trucks/Nothing_wheel.mesh", true},
        {"body mesh missing", [](eng::Value& r) { member(*named(r, "Body"), "components")->asArray().clear(); },
         "object \"Body\": no MeshRenderer", true},
        {"wheel in the air", [](eng::Value& r) { member(*named(r, "FL_Wheel"), "position")->asArray()[1] = 0.6; },
         "wheels.frontLeft: the wheel hangs 0.60 m above the ground", false},
        {"body on the ground", [](eng::Value& r) { member(*componentOf(*named(r, "BodyCollider"), "BoxCollider"), "center")->asArray()[1] = 0.3; },
         "BoxCollider: the body's bottom", false},
        {"centre of mass behind the truck",
         [](eng::Value& r) { member(*member(*componentOf(r, "VehicleControl"), "carSetting"), "shiftCentre")->asArray()[2] = -6.0; },
         "VehicleControl.carSetting.shiftCentre (0.00, -0.36, -6.00) is outside the truck", false},
    };
    const fs::path real = fs::path(TRUCKRACE_CONTENT_DIR) / "resources/PlayerVehicles/Ranger.template.json";
    std::string trucks = "{\"trucks\": [";
    // The index ties everything together: case 1 becomes the file Broken1.template.json, the
    // catalogue entry "Broken1" and menu.vehicles[1]. The order must stay the same in all three.
    for (size_t i = 0; i < cases.size(); ++i) {
        eng::Value t = read(real);
        // The edits start from the template's "root" object, not from the whole document.
        cases[i].edit(*member(t, "root"));
        write("resources/PlayerVehicles/Broken" + std::to_string(i) + ".template.json", t);
        trucks += std::string(i ? ", " : "") + "{\"name\": \"Broken" + std::to_string(i) + "\", \"resourceName\": \"Broken" + std::to_string(i) + "\"}";
    }
    std::ofstream(root_ / "catalogues/trucks.json") << trucks << "]}";
    std::ofstream(root_ / "catalogues/levels.json") << "{\"levels\": []}";
    // Must exist before the catalogue is loaded, since the messages checked at the end are logged
    // during that load.
    eng::log::Capture log;
    const MenuCatalogue menu = MenuCatalogue::load("catalogues/trucks.json", "catalogues/levels.json", "catalogues/none.json", 10, 30);
    // Fatal on a mismatch, because the loop below indexes menu.vehicles by case number.
    ASSERT_EQ(menu.vehicles.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string faults = joined(content_check::checkTruck("PlayerVehicles/Broken" + std::to_string(i)));
        EXPECT_NE(faults.find("resources/PlayerVehicles/Broken" + std::to_string(i) + ".template.json: "), std::string::npos) << faults;
        EXPECT_NE(faults.find(cases[i].expected), std::string::npos) << faults;
        // A badly placed wheel, collider or centre of mass is a fault to the checker, yet the menu
        // still offers that truck. Only a missing part takes it off.
        EXPECT_EQ(menu.vehicles[i].available, !cases[i].unavailable);
        if (cases[i].unavailable) {
            EXPECT_TRUE(log.contains(std::string(cases[i].expected) + "; shown as unavailable")) << log.text();
        }
    }
}

}  // namespace
