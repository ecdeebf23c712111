// What choosing a level writes for the race, by mode and level: opponents (Elimination races
// 2, 3 or 4 by level), laps, difficulty, reward; and the advert it asks for (none for level 1).

#include <gtest/gtest.h>

#include "platform/store.h"
#include "tests/frontend/car_menu_fixture.h"

namespace fetest {
namespace {

struct LevelCase {
    int mode;        // GameModeClick's argument: 0 Circuit, 1 Elimination, 2 Time Trial, 3 Drift
    const char* raceType;
    int level;
    int opponents;   // -1: the level's own count
};

class CarMenuRacePrefs : public CarMenuTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CarMenuRacePrefs, ChoosingALevelWritesItsRace) {
    const LevelCase c = GetParam();
    startAds();
    for (const char* key : {"LevelsUnlcoked_Circuit", "LevelsUnlcoked_LapKnockOut", "LevelsUnlcoked_CheckPoints"})
        eng::Store::setInt(key, 30);
    eng::Store::setInt("TimeTrialUnlocked", 1);
    eng::Store::setInt("ElimiationUnlocked", 1);
    ASSERT_TRUE(openMenu());
    menu().GameModeClick(c.mode);
    dismissAdvert();
    run(11);  // past the interstitial's cool-down
    const int asked = ads().interstitialsAsked;
    menu().ChooseVehicle();
    menu().SelectLevel(c.level);
    ASSERT_EQ(page(), MenuManager::State::Loading);
    const MenuTrack& t = menu().menuTracks.at(static_cast<size_t>(c.level - 1));
    EXPECT_EQ(eng::Store::getInt("Opponents", -1), c.opponents < 0 ? t.aiCount : c.opponents);
    EXPECT_EQ(eng::Store::getString("RaceType"), c.raceType);
    EXPECT_EQ(eng::Store::getInt("Laps", -1), t.laps);
    EXPECT_EQ(eng::Store::getString("AiDifficulty"), toString(t.aiDifficulty));
    EXPECT_EQ(MenuManager::LvlNo, c.level);
    EXPECT_EQ(MenuManager::LvlReward, 100 * c.level + 100);
    EXPECT_EQ(ads().interstitialsAsked - asked, c.level >= 2 ? 1 : 0) << "an interstitial from level 2 on";
}

INSTANTIATE_TEST_SUITE_P(Levels, CarMenuRacePrefs,
                         ::testing::Values(LevelCase{0, "Circuit", 1, -1}, LevelCase{0, "Circuit", 2, -1},
                                           LevelCase{2, "Checkpoints", 30, -1}, LevelCase{1, "LapKnockout", 10, 2},
                                           LevelCase{1, "LapKnockout", 11, 3}, LevelCase{1, "LapKnockout", 20, 3},
                                           LevelCase{1, "LapKnockout", 21, 4}, LevelCase{3, "Drift", 5, 0}),
                         [](const auto& p) { return std::string(p.param.raceType) + "_level" + std::to_string(p.param.level); });

}  // namespace
}  // namespace fetest
