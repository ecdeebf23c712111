// Bad data meets the menu: catalogue entries naming a truck template or a scene that does
// not exist, fields of the wrong type, and saved counts, indices and flags out of range or of
// the wrong type. Each is logged naming what is at fault and shown as unavailable or kept
// within range; nothing crashes, nothing loads that cannot, and nothing saved is changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/store.h"
#include "tests/frontend/car_menu_fixture.h"

namespace fs = std::filesystem;

namespace fetest {
namespace {

/// Every log line from construction on.
struct LogCapture {
    LogCapture() {
        // The listener holds this object's address, so a LogCapture must stay where it was built
        // and must not be copied; the destructor unregisters it before the text goes away.
        id = eng::log::addListener([this](eng::log::Level, const std::string& l) { text += l + "\n"; });
    }
    ~LogCapture() { eng::log::removeListener(id); }
    // Matches any part of the collected text, so a test can leave out prefixes and the end of a
    // line.
    bool has(const std::string& s) const { return text.find(s) != std::string::npos; }
    std::string text;
    int id;
};

// Lets a test run the menu on catalogues of its own. Call useCatalogues before openMenu, since the
// menu reads its catalogues as it opens.
class CarMenuBadData : public CarMenuTest {
protected:
    /// A content folder that is the game's, but with catalogues of the test's own.
    void useCatalogues(const std::string& trucks, const std::string& levels) {
        // The process id keeps test processes running side by side out of each other's folder.
        root_ = fs::temp_directory_path() / ("carmenu_content_" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same id may have left; create_symlink throws if
        // the name already exists.
        fs::remove_all(root_);
        fs::create_directories(root_ / "catalogues");
        // Everything but the catalogues is linked rather than copied. That folder has to be a real
        // one: through a link, the writes below would land in the game's own files. The content
        // path should be absolute, because a relative link target is resolved from the folder that
        // holds the link.
        for (const auto& e : fs::directory_iterator(TRUCKRACE_CONTENT_DIR))
            if (e.path().filename() != "catalogues") fs::create_symlink(e.path(), root_ / e.path().filename());
        const fs::path real = fs::path(TRUCKRACE_CONTENT_DIR) / "catalogues";
        fs::copy_file(real / "customisation.json", root_ / "catalogues/customisation.json");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the content root changes.
        std::ofstream(root_ / "catalogues/trucks.json") << trucks;
        std::ofstream(root_ / "catalogues/levels.json") << levels;
        eng::Resources::setContentRoot(root_.string());
    }
    void TearDown() override {
        CarMenuTest::TearDown();
        // The content root outlives the test, so it is set back here, before the folder it pointed
        // to is deleted.
        eng::Resources::setContentRoot(TRUCKRACE_CONTENT_DIR);
        // Empty when the test never called useCatalogues. remove_all deletes the links themselves
        // and does not follow them into the game's content.
        if (!root_.empty()) fs::remove_all(root_);
    }
    fs::path root_;
};

// Ranger is the sound entry that the pages can work with. Ghost names a template that does not
// exist, and Hornet has a price of the wrong type and a speed outside 0..1.
const char* kTrucks = R"({"trucks": [
  {"name": "Ranger", "resourceName": "Ranger", "price": 0, "speed": 0.5},
  {"name": "Ghost", "resourceName": "NoSuchTruck", "price": 100},
  {"name": "Hornet", "resourceName": "Hornet", "price": "cheap", "speed": 4}]})";
// Only Canyon Run is sound. Nowhere names an unknown scene; Ridge has laps of the wrong type, a
// negative count and a field that is not known.
const char* kLevels = R"({"levels": [
  {"name": "Canyon Run", "sceneName": "Track01", "laps": 2, "aiCount": 2},
  {"name": "Nowhere", "sceneName": "Track99", "laps": 2, "aiCount": 2},
  {"name": "Ridge", "sceneName": "Track03", "laps": "many", "aiCount": -3, "colour": "red"}]})";

TEST_F(CarMenuBadData, EntriesNamingMissingContentAreLoggedShownUnavailableAndNeverLoaded) {
    LogCapture log;
    useCatalogues(kTrucks, kLevels);
    // Unlocks all three levels, so that level 2 can only be held back by its missing scene and not
    // by a lock.
    eng::Store::setInt("LevelsUnlcoked_Circuit", 3);
    eng::Store::setInt("TimeTrialUnlocked", 1);  // no mode popup over the page
    eng::Store::setInt("ElimiationUnlocked", 1);
    ASSERT_TRUE(openMenu());
    // Log lines count entries from 1, while menuVehicles and menuTracks count from 0: "truck 3" is
    // menuVehicles[2].
    EXPECT_TRUE(log.has("truck 2 \"Ghost\": field \"resourceName\": no truck template \"PlayerVehicles/NoSuchTruck\"")) << log.text;
    EXPECT_TRUE(log.has("level 2 \"Nowhere\": field \"sceneName\": \"Track99\" is not a scene of the build list")) << log.text;
    EXPECT_TRUE(log.has("truck 3 \"Hornet\": field \"price\"")) << log.text;
    EXPECT_TRUE(log.has("truck 3 \"Hornet\": field \"speed\": 4 is outside 0..1")) << log.text;
    EXPECT_TRUE(log.has("level 3 \"Ridge\": field \"laps\"")) << log.text;
    EXPECT_TRUE(log.has("level 3 \"Ridge\": field \"colour\": unknown field")) << log.text;
    EXPECT_EQ(menu().menuTracks[2].aiCount, 0) << "a negative count is taken as 0";
    // Hornet's speed of 4 is brought down to the top of its range.
    EXPECT_EQ(menu().menuVehicles[2].speed, 1.0f);

    // The missing truck: its slot in the showroom stays empty, it cannot be bought or chosen.
    tap("ModeCircuit");
    settle();
    tap("VehicleSelectPanel/NextBtn");
    settle(0.6f);
    ASSERT_EQ(menu().vehicleIndex, 1);
    EXPECT_EQ(object("VehicleSelectPanel/PriceTag/Price")->getComponent<eng::Text>()->text, "UNAVAILABLE");
    EXPECT_FALSE(shown("VehicleSelectPanel/BuyBtn"));
    EXPECT_FALSE(shown("VehicleSelectPanel/SelectBtn"));
    EXPECT_FALSE(shown("VehicleSelectPanel/VideoTruckBtn"));
    // Ten times Ghost's price of 100, so a refused purchase cannot be put down to lack of money.
    // The methods are called directly because their buttons are hidden.
    StoreManager::AddCoins(1000);
    menu().Buy();
    menu().ChooseVehicle();
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(page(), MenuManager::State::VehicleSelect);

    // The missing scene: its tile says so, its race button is hidden, and nothing loads it.
    tap("VehicleSelectPanel/PrevBtn");
    settle(0.6f);
    tap("VehicleSelectPanel/SelectBtn");
    settle();
    tap("TrackSelectPanel/PrevBtn");
    settle(0.6f);
    EXPECT_TRUE(shown("Level02/Unavailable"));
    EXPECT_FALSE(shown("Level02/RaceBtn"));
    EXPECT_FALSE(shown("Level02/LockBtn"));
    // Level numbers start at 1 here. 2 is the entry without a scene; 0 and 31 lie on either side
    // of the three-entry list. None may leave the page or set LvlNo.
    menu().SelectLevel(2);
    menu().SelectLevel(0);
    menu().SelectLevel(31);
    EXPECT_EQ(page(), MenuManager::State::TrackSelect);
    EXPECT_EQ(MenuManager::LvlNo, 0);
    // Gives a load that was started by mistake time to show before the scene is checked.
    run(4);
    EXPECT_TRUE(inScene("CarMenu"));
}

// The two files fail in different ways: trucks.json breaks off in the middle and cannot be parsed,
// while levels.json parses but holds a number where the list belongs. Both lists end up empty, so
// the calls below must cope with having no entry to index.
TEST_F(CarMenuBadData, CataloguesThatCannotBeReadLeaveAnEmptyMenuThatStillWorks) {
    LogCapture log;
    useCatalogues("{\"trucks\": [", "{\"levels\": 7}");
    ASSERT_TRUE(openMenu());
    EXPECT_TRUE(log.has("trucks.json: line")) << log.text;
    EXPECT_TRUE(log.has("levels.json: expected a list \"levels\"")) << log.text;
    EXPECT_TRUE(menu().menuVehicles.empty());
    EXPECT_TRUE(menu().menuTracks.empty());
    menu().GameModeClick(0);
    menu().NextArrow();
    menu().ChooseVehicle();
    menu().Buy();
    menu().SelectLevel(1);
    key("back");
    key("back");
    // Two back presses may leave the menu altogether, so either scene is accepted.
    EXPECT_TRUE(inScene("CarMenu") || inScene("MainMenu"));
}

// One saved value and the log text it must cause. The field what also becomes the test's name, so
// it has to differ between cases; write is a plain function pointer, so its lambda cannot capture
// anything.
struct StoredCase {
    const char* what;
    const char* key;
    void (*write)();
    const char* logged;
};

/// What the store holds under `key`, whatever its type, as text.
std::string saved(const char* key) {
    auto& b = eng::Store::backend();
    // The type goes in front so that a change of type shows up as well as a change of value: 15
    // gives "int 15", "Titan" gives "string Titan".
    if (auto i = b.getInt(key)) return "int " + std::to_string(*i);
    if (auto f = b.getFloat(key)) return "float " + std::to_string(*f);
    if (auto s = b.getString(key)) return "string " + *s;
    return "absent";
}

class CarMenuStoredValues : public CarMenuTest, public ::testing::WithParamInterface<StoredCase> {};

// The order matters: the value is stored first, its text noted next, and only then is the menu
// opened, so the comparison covers whatever opening the menu does to the store.
TEST_P(CarMenuStoredValues, AreIgnoredOrKeptInRangeWithALogLineAndLeftAsSaved) {
    const StoredCase c = GetParam();
    c.write();
    eng::Store::setInt("TimeTrialUnlocked", 1);  // no mode popup over the page
    eng::Store::setInt("ElimiationUnlocked", 1);
    const std::string before = saved(c.key);
    LogCapture log;
    ASSERT_TRUE(openMenu());
    EXPECT_TRUE(log.has(c.logged)) << c.what << "\n" << log.text;
    EXPECT_EQ(saved(c.key), before) << "what was saved is kept as it was";
    MenuManager& m = menu();
    EXPECT_GE(m.vehicleIndex, 0);
    EXPECT_LT(m.vehicleIndex, static_cast<int>(m.menuVehicles.size()));
    // The pages all still work on what was read.
    tap("ModeCircuit");
    settle();
    // Checked again because opening the truck page may choose a truck anew.
    EXPECT_LT(m.vehicleIndex, static_cast<int>(m.menuVehicles.size()));
    tap("VehicleSelectPanel/SelectBtn");
    settle();
    EXPECT_GE(m.trackIndex, 0);
    EXPECT_LT(m.trackIndex, static_cast<int>(m.menuTracks.size()));
    // Tile names carry a two-digit number counted from 1: index 0 gives Level01, 8 gives Level09
    // and 9 gives Level10.
    tap(std::string("Level") + (m.trackIndex < 9 ? "0" : "") + std::to_string(m.trackIndex + 1) + "/RaceBtn");
    EXPECT_EQ(page(), MenuManager::State::Loading);
}

// These cases run on the game's own catalogues, so the ranges in the expected texts, such as
// 1..30, must agree with what the menu logs for that content.
INSTANTIATE_TEST_SUITE_P(
    Saved, CarMenuStoredValues,
    ::testing::Values(
        StoredCase{"SelectedVehicle past the catalogue", "SelectedVehicle", [] { eng::Store::setInt("SelectedVehicle", 15); },
                   "saved \"SelectedVehicle\" 15 is not a truck"},
        StoredCase{"SelectedVehicle negative", "SelectedVehicle", [] { eng::Store::setInt("SelectedVehicle", -1); },
                   "saved \"SelectedVehicle\" -1 is not a truck"},
        StoredCase{"SelectedVehicle of the wrong type", "SelectedVehicle", [] { eng::Store::setString("SelectedVehicle", "Titan"); },
                   "saved \"SelectedVehicle\" is not a whole number"},
        StoredCase{"level count past the catalogue", "LevelsUnlcoked_Circuit", [] { eng::Store::setInt("LevelsUnlcoked_Circuit", 99); },
                   "saved \"LevelsUnlcoked_Circuit\" = 99 is outside 1..30"},
        StoredCase{"level count below 1", "LevelsUnlcoked_Circuit", [] { eng::Store::setInt("LevelsUnlcoked_Circuit", -4); },
                   "saved \"LevelsUnlcoked_Circuit\" = -4 is outside 1..30"},
        StoredCase{"level count of the wrong type", "LevelsUnlcoked_Circuit", [] { eng::Store::setFloat("LevelsUnlcoked_Circuit", 2.5f); },
                   "saved \"LevelsUnlcoked_Circuit\" is not a whole number"},
        StoredCase{"applied colour past the list", "CurrentBodyColorRanger", [] { eng::Store::setInt("CurrentBodyColorRanger", 42); },
                   "saved \"CurrentBodyColorRanger\" = 42 is not an item"},
        StoredCase{"applied rim of the wrong type", "CurrentRimRanger", [] { eng::Store::setString("CurrentRimRanger", "gold"); },
                   "saved \"CurrentRimRanger\" is not a whole number"},
        StoredCase{"volume out of range", "MasterVolume", [] { eng::Store::setFloat("MasterVolume", 7.5f); },
                   "saved \"MasterVolume\" 7.5 is outside 0..1"},
        StoredCase{"quality level out of range", "GraphicLevel", [] { eng::Store::setInt("GraphicLevel", 12); },
                   "saved \"GraphicLevel\" 12 is not a quality level"}),
    [](const auto& p) {
        std::string n = p.param.what;
        // GoogleTest takes only letters, digits and underscores in a parameter name, so "level
        // count below 1" becomes level_count_below_1. The cast is needed because isalnum is
        // undefined for negative char values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(CarMenuBadData, OwnedFlagsBeyondTheCatalogueAreIgnored) {
    eng::Store::setInt("CarsUnlcoked_12", 1);  // past TotalCars
    // Flags count from 1 and vehicleIndex from 0, so this is the truck at index 2. If flag 12 were
    // taken as well, it would be the newest and the page would not open on this one.
    eng::Store::setInt("CarsUnlcoked_3", 1);
    ASSERT_TRUE(openMenu());
    tap("ModeCircuit");
    settle();
    EXPECT_EQ(menu().vehicleIndex, 2) << "the newest owned truck the catalogue has";
    EXPECT_EQ(eng::Store::getInt("CarsUnlcoked_12", 0), 1) << "kept as saved";
}

}  // namespace
}  // namespace fetest
