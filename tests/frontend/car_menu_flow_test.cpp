// The way through "CarMenu" a player takes, by clicks at three screen sizes: a game mode, a
// truck, a level; the level's race scene starts with the preferences the catalogue gives; the
// race won through its results pays the level's coins once and opens the next level of that
// mode only, which the level page shows open after Home.

#include <gtest/gtest.h>

#include "frontend/lvl_selection_handler.h"
#include "platform/physics.h"
#include "platform/store.h"
#include "race/race_manager.h"
#include "race/statistics.h"
#include "state/progression.h"
#include "support/race_test_driver.h"
#include "tests/frontend/car_menu_fixture.h"
#include "vehicles/vehicle_control.h"

namespace fetest {
namespace {

class CarMenuFlow : public CarMenuTest, public ::testing::WithParamInterface<eng::Vec2> {
protected:
    /// Takes the player's truck out of the physics and drives it along the route far faster
    /// than the AI can, so the race is won in a few seconds of game time.
    static bool driveThePlayerToTheWin() {
        eng::GameObject* player = eng::findWithTag("Player");
        if (!player) return false;
        if (auto* vc = player->getComponent<VehicleControl>()) vc->setEnabled(false);
        if (auto* rb = player->getComponent<eng::Rigidbody>()) rb->setIsKinematic(true);
        player->addComponent<RaceTestDriver>()->speed = 150;
        return true;
    }
};

TEST_P(CarMenuFlow, ModeTruckLevelRaceWonAndTheNextLevelOpens) {
    useScreen(GetParam());
    registerRaceTestComponents();
    ASSERT_TRUE(openMenu());
    ASSERT_EQ(page(), MenuManager::State::GameMode);
    const MenuTrack level1 = menu().menuTracks.at(0);

    tap("ModeCircuit");
    ASSERT_EQ(page(), MenuManager::State::VehicleSelect);
    settle();
    tap("VehicleSelectPanel/SelectBtn");
    ASSERT_EQ(page(), MenuManager::State::TrackSelect);
    settle();
    tap("Level01/RaceBtn");
    EXPECT_EQ(page(), MenuManager::State::Loading);
    EXPECT_TRUE(shown("LoadingPanel"));
    EXPECT_EQ(eng::Store::getString("PlayerVehicle"), "Ranger");
    EXPECT_EQ(eng::Store::getString("RaceType"), "Circuit");
    EXPECT_EQ(eng::Store::getInt("Laps", -1), level1.laps);
    EXPECT_EQ(eng::Store::getInt("Opponents", -1), level1.aiCount);
    EXPECT_EQ(eng::Store::getString("AiDifficulty"), toString(level1.aiDifficulty));
    EXPECT_EQ(MenuManager::LvlNo, 1);
    EXPECT_EQ(MenuManager::LvlReward, 200);

    run(2.5f);
    EXPECT_TRUE(inScene("CarMenu")) << "the loading panel stays 3 seconds before the load";
    ASSERT_TRUE(waitFor([&] { return inScene(level1.sceneName); }, 5)) << "the level's scene loads";
    frames(2, kDt);
    ASSERT_TRUE(RaceManager::instance);
    EXPECT_EQ(RaceManager::instance->totalLaps, level1.laps);
    EXPECT_EQ(RaceManager::instance->_raceType, RaceType::Circuit);

    // The race, through its own pages: skip the nitro offer, continue from the help, win.
    ASSERT_TRUE(waitFor([] { return shown("NitroPopPanel/Card/SkipButton"); }, 2));
    tap("NitroPopPanel/Card/SkipButton");
    ASSERT_TRUE(waitFor([] { return shown("HelpPanel/Card/ContinueButton"); }, 2)) << "level 1 shows the help";
    tap("HelpPanel/Card/ContinueButton");
    ASSERT_TRUE(driveThePlayerToTheWin());
    ASSERT_TRUE(waitFor([] { return shown("LevelCompletePage/PopUp/NextButton"); }, 90)) << "the race is won";
    eng::GameObject* player = eng::findWithTag("Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getComponent<Statistics>()->rank, 1);
    EXPECT_EQ(coins(), 200) << "level 1 pays its reward to the winner";
    run(2);
    EXPECT_EQ(coins(), 200) << "and only once";
    EXPECT_EQ(eng::Store::getInt("LevelsUnlcoked_Circuit", 1), 2);
    EXPECT_EQ(eng::Store::getInt("LevelsUnlcoked_CheckPoints", 1), 1) << "the other modes keep their levels";
    EXPECT_EQ(eng::Store::getInt("LevelsUnlcoked_LapKnockOut", 1), 1);

    tap("LevelCompletePage/PopUp/NextButton");
    ASSERT_TRUE(waitFor([] { return inScene("CarMenu"); }, 8)) << "Home leads back to the menu";
    settle(1.8f);
    tap("ModeCircuit");
    settle();
    tap("VehicleSelectPanel/SelectBtn");
    settle();
    EXPECT_EQ(LvlSelectionHandler::Instance->SelectedLvlIndex, 1) << "the newest open level is centred";
    EXPECT_TRUE(shown("Level02/RaceBtn")) << "level 2 is open";
    EXPECT_FALSE(shown("Level02/LockBtn"));
    EXPECT_EQ(object("Level02/Best")->getComponent<eng::Text>()->text, "--:--:--") << "never raced";
    tap("TrackSelectPanel/PrevBtn");
    settle(0.6f);
    ASSERT_TRUE(shown("Level01/Best"));
    const std::string best = object("Level01/Best")->getComponent<eng::Text>()->text;
    EXPECT_EQ(best.size(), 8u) << "level 1 shows its best lap";
    EXPECT_NE(best, "--:--:--");
    EXPECT_EQ(coins(), 200);
}

INSTANTIATE_TEST_SUITE_P(Screens, CarMenuFlow,
                         ::testing::Values(eng::Vec2{1280, 720}, eng::Vec2{2400, 1080}, eng::Vec2{1024, 768}),
                         [](const auto& p) { return std::to_string(int(p.param.x)) + "x" + std::to_string(int(p.param.y)); });

}  // namespace
}  // namespace fetest
