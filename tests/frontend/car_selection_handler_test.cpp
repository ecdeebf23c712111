// The selection flow ("Menu" -> "GameMode" -> "CarSelection" -> "LevelSelection" -> race) as
// a player goes through it: by clicks and the back key, on the shipped scenes.
#include <gtest/gtest.h>

#include "frontend/car_selection_handler.h"
#include "frontend/game_mode_handler.h"
#include "frontend/level_selection_handler.h"
#include "frontend/menu_manager.h"
#include "state/player_data.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/ui_audit.h"

namespace fetest {
namespace {

// Plays the selection pages by input events and checks each step in three places: the active
// scene, the widgets shown, and the saved keys and statics in which a choice is left for the race.
// Most tests begin with toTrucks, which walks to the truck picker, and go on from there by clicks
// or the back key. truckShown and truckCount read CarSelectionHandler::Instance, so they may be
// called only while the "CarSelection" scene is loaded. Statics outlive both scenes and tests, so
// the fixture resets them around each test.
class FlowTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // These statics survive from test to test. The cached player data has to go as well, or
        // currency from an earlier test would upset the sums that start from a fresh install. A
        // LvlNo of 0 then means that no level has been chosen yet.
        GameModeHandler::chosenRaceType.reset();
        PlayerData::resetCache();
        MenuManager::LvlNo = 0;
        MenuManager::LvlReward = 0;
    }
    void TearDown() override {
        FrontendTest::TearDown();
        // Cleared again so that a level chosen here does not leak into other suites run in the
        // same process.
        MenuManager::LvlNo = 0;
        MenuManager::LvlReward = 0;
    }
    /// From the flow's hub to the truck picker in `mode` ("CircuitBtn", ...).
    void toTrucks(const std::string& mode = "CircuitBtn") {
        // A failed ASSERT leaves only this helper, and the calling test carries on. That is why
        // every step here waits for its scene by name before the next click.
        ASSERT_TRUE(eng::SceneRuntime::loadNow("Menu"));
        frames(2, kDt);
        click("Canvas/PlayBtn");
        ASSERT_TRUE(waitFor([] { return inScene("GameMode"); }, 1));
        frames(2, kDt);
        click("Canvas/" + mode);
        ASSERT_TRUE(waitFor([] { return inScene("CarSelection"); }, 1));
        frames(2, kDt);
    }
    static std::string textOf(const std::string& path) {
        eng::GameObject* g = object(path);
        auto* t = g ? g->getComponent<eng::Text>() : nullptr;
        // A wrong path and an object without text both give this marker, which keeps them apart
        // from a label that is really empty, as Canvas/Price is for an owned truck.
        return t ? t->text : "<no text>";
    }
    /// The catalogue index of the one truck shown in the showroom; -1 unless exactly one is.
    static int truckShown() {
        int shownAt = -1, count = 0;
        const auto& trucks = CarSelectionHandler::Instance->menuVehicles;
        // Entries without a vehicle are skipped. Activity is taken through the hierarchy, so a
        // truck under a hidden parent does not count as shown.
        for (size_t i = 0; i < trucks.size(); ++i)
            if (trucks[i].vehicle && trucks[i].vehicle->gameObject().activeInHierarchy()) shownAt = static_cast<int>(i), ++count;
        // The count catches an arrow that shows the next truck without hiding the last: with
        // trucks 0 and 1 both active, shownAt ends at 1 but count is 2, so the result is -1.
        return count == 1 ? shownAt : -1;
    }
    static int truckCount() { return static_cast<int>(CarSelectionHandler::Instance->menuVehicles.size()); }
};

TEST_F(FlowTest, ALockedModeSaysHowItOpensAndStays) {
    ASSERT_TRUE(eng::SceneRuntime::loadNow("GameMode"));
    frames(2, kDt);
    EXPECT_TRUE(shown("Canvas/TimeTrialBtn/Lock"));
    EXPECT_TRUE(shown("Canvas/EliminationBtn/Lock"));
    EXPECT_FALSE(shown("Canvas/CircuitBtn/Lock"));
    click("Canvas/TimeTrialBtn");
    frames(2, kDt);
    EXPECT_TRUE(inScene("GameMode"));
    EXPECT_TRUE(shown("Canvas/LockedHint"));
    // Long enough for the hint to go away by itself; no input is sent meanwhile.
    run(3);
    EXPECT_FALSE(shown("Canvas/LockedHint"));
    // Opened in the main game, the mode can be picked here too.
    eng::Store::setInt("TimeTrialUnlocked", 1);
    // The scene is loaded anew after the key is written, so the page meets the unlocked mode on
    // arrival.
    ASSERT_TRUE(eng::SceneRuntime::loadNow("GameMode"));
    frames(2, kDt);
    EXPECT_FALSE(shown("Canvas/TimeTrialBtn/Lock"));
    click("Canvas/TimeTrialBtn");
    EXPECT_TRUE(waitFor([] { return inScene("CarSelection"); }, 1));
}

TEST_F(FlowTest, TheArrowsWrapAndEachVisitAddsTenThousand) {
    toTrucks();
    EXPECT_EQ(PlayerData::currency, 110000) << "a fresh install's 100000, plus this visit";
    EXPECT_EQ(textOf("Canvas/Currency/Amount"), "$ 110,000");
    EXPECT_EQ(truckShown(), 0);
    EXPECT_EQ(textOf("Canvas/Stats/Name"), "Ranger");
    EXPECT_TRUE(shown("Canvas/SelectBtn")) << "the first truck is owned";
    click("Canvas/PrevBtn");
    EXPECT_EQ(truckShown(), truckCount() - 1) << "back from the first truck: the last";
    EXPECT_FALSE(shown("Canvas/SelectBtn")) << "not owned: no select";
    // The lock is judged by its Image being enabled, not by shown(), which looks only at whether
    // the object is active.
    EXPECT_TRUE(object("Canvas/Locked")->getComponent<eng::Image>()->enabled()) << "the lock shows";
    EXPECT_EQ(textOf("Canvas/Price"), eng::formatN0(CarSelectionHandler::Instance->menuVehicles.back().price))
        << "priced in coins";
    EXPECT_TRUE(shown("Canvas/PriceCoin"));
    click("Canvas/NextBtn");
    EXPECT_EQ(truckShown(), 0) << "on from the last truck: the first";
    EXPECT_FALSE(object("Canvas/Locked")->getComponent<eng::Image>()->enabled());
    EXPECT_EQ(textOf("Canvas/Price"), "");
    EXPECT_FALSE(shown("Canvas/PriceCoin"));
    click("Canvas/NextBtn");
    EXPECT_EQ(truckShown(), 1);
    // The bar moves to its value over time, so it is read only after two seconds, and with a small
    // tolerance.
    run(2);
    const float bar = object("Canvas/Stats/Speed/Track/Fill")->getComponent<eng::Image>()->fillAmount;
    EXPECT_NEAR(bar, CarSelectionHandler::Instance->menuVehicles[1].speed, 0.02f) << "the bar has moved to truck 2's speed";
    // A second visit adds again.
    press("back");
    ASSERT_TRUE(waitFor([] { return inScene("GameMode"); }, 1));
    frames(2, kDt);
    click("Canvas/CircuitBtn");
    ASSERT_TRUE(waitFor([] { return inScene("CarSelection"); }, 1));
    frames(2, kDt);
    EXPECT_EQ(PlayerData::currency, 120000);
    // The stored amount must agree with the one in memory: 100000 and two visits of 10000 make
    // 120000.
    EXPECT_EQ(eng::Store::getInt("Currency", 0), 120000);
}

TEST_F(FlowTest, ALevelChosenInTheFlowRacesThatLevelInThatMode) {
    eng::Store::setInt("ElimiationUnlocked", 1);
    // A count of 12 opens levels 1 to 12, so 12 and 13 are the two sides of the boundary checked
    // below.
    eng::Store::setInt("LevelsUnlcoked_LapKnockOut", 12);
    toTrucks("EliminationBtn");
    click("Canvas/SelectBtn");
    EXPECT_EQ(eng::Store::getString("PlayerVehicle", ""), "Ranger");
    EXPECT_TRUE(shown("Canvas/Loading")) << "the loading panel covers the load";
    ASSERT_TRUE(waitFor([] { return inScene("LevelSelection"); }, 2));
    frames(2, kDt);
    EXPECT_EQ(textOf("Canvas/Mode/Name"), "ELIMINATION");
    EXPECT_FALSE(shown("Canvas/Tiles/Level12/Lock"));
    EXPECT_TRUE(shown("Canvas/Tiles/Level13/Lock"));
    click("Canvas/Tiles/Level13");
    frames(2, kDt);
    EXPECT_TRUE(inScene("LevelSelection")) << "a locked level stays locked";
    // Still the 0 from SetUp: the click on the locked tile has written no level.
    EXPECT_EQ(MenuManager::LvlNo, 0);
    click("Canvas/Tiles/Level12");
    EXPECT_EQ(eng::Store::getString("RaceType", ""), "LapKnockout");
    EXPECT_EQ(eng::Store::getInt("Opponents", 0), 3) << "Elimination levels 11-20 race three";
    EXPECT_EQ(MenuManager::LvlNo, 12);
    // The reward is 100 per level plus 100: 100 * 12 + 100 = 1300.
    EXPECT_EQ(MenuManager::LvlReward, 1300);
    EXPECT_TRUE(shown("Canvas/Loading"));
    // rfind with position 0 can match only at the start, so this accepts whichever scene name
    // begins with "Track".
    ASSERT_TRUE(waitFor([] { return eng::SceneManager::activeSceneName().rfind("Track", 0) == 0; }, 5));
}

TEST_F(FlowTest, TheFirstLevelOfCircuitWritesWhatTheRaceReads) {
    toTrucks();
    click("Canvas/SelectBtn");
    ASSERT_TRUE(waitFor([] { return inScene("LevelSelection"); }, 2));
    frames(2, kDt);
    // A copy, not a reference: the wait at the end still reads level.sceneName once the race scene
    // has replaced this page and its handler.
    const MenuTrack level = LevelSelectionHandler::Instance->menuTracks.at(0);
    EXPECT_EQ(textOf("Canvas/Details"), "Level 1: " + level.name + " - " + std::to_string(level.laps) +
                                            (level.laps == 1 ? " lap" : " laps") + ", 200 coins to win");
    click("Canvas/Tiles/Level01");
    EXPECT_EQ(eng::Store::getString("RaceType", ""), "Circuit");
    EXPECT_EQ(eng::Store::getString("AiDifficulty", ""), std::string(toString(level.aiDifficulty)));
    EXPECT_EQ(eng::Store::getInt("Laps", 0), level.laps);
    // Circuit takes the opponents from the level's own aiCount, unlike Elimination, where the
    // level number decides.
    EXPECT_EQ(eng::Store::getInt("Opponents", 0), level.aiCount);
    EXPECT_EQ(MenuManager::LvlNo, 1);
    EXPECT_EQ(MenuManager::LvlReward, 200);
    ASSERT_TRUE(waitFor([&] { return inScene(level.sceneName); }, 5));
}

TEST_F(FlowTest, TheBackKeyWalksTheFlowBackToTheMainMenu) {
    toTrucks();
    click("Canvas/SelectBtn");
    ASSERT_TRUE(waitFor([] { return inScene("LevelSelection"); }, 2));
    frames(2, kDt);
    // The order matters, as each press starts from the scene the previous one reached, beginning
    // at "LevelSelection".
    for (const char* scene : {"CarSelection", "GameMode", "Menu", "MainMenu"}) {
        press("back");
        ASSERT_TRUE(waitFor([&] { return inScene(scene); }, 2)) << "back to " << scene;
        frames(2, kDt);
    }
}

TEST_F(FlowTest, ASceneMissingFromTheBuildLeavesThePickerUsable) {
    toTrucks();
    std::vector<std::string> list = eng::SceneManager::buildList();
    std::erase(list, "LevelSelection");
    // The build list is shared by the whole process, so the shortened one stays in force until
    // loadBuildList below restores it.
    eng::SceneRuntime::setBuildList(list);
    // Capturing starts after the walk to the picker, so the text searched comes from the click and
    // what follows it.
    eng::log::Capture cap;
    click("Canvas/SelectBtn");
    frames(3, kDt);
    EXPECT_NE(cap.text().find("\"LevelSelection\", which is not in content/build.json"), std::string::npos) << cap.text();
    EXPECT_TRUE(inScene("CarSelection"));
    EXPECT_FALSE(shown("Canvas/Loading")) << "no cover left over the page";
    click("Canvas/NextBtn");
    EXPECT_EQ(truckShown(), 1) << "the page still answers";
    // Must be reached even when a check above fails, or later tests would lack the scene. The
    // checks since the list was changed are EXPECTs, which do not end the test.
    eng::SceneRuntime::loadBuildList();
}

TEST_F(FlowTest, TheFlowPagesPassTheAudit) {
    for (const char* scene : {"Menu", "GameMode", "CarSelection", "LevelSelection"}) {
        // Each page is loaded directly, without the choices that normally lead to it. A scene that
        // fails to load ends the test, while a failed audit still lets the remaining pages be
        // audited.
        ASSERT_TRUE(eng::SceneRuntime::loadNow(scene));
        frames(3, kDt);
        test::UiAudit a = test::auditUi();
        EXPECT_TRUE(a.ok()) << scene << ":\n" << a.report();
    }
}

}  // namespace
}  // namespace fetest
