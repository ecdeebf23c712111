// The recorded player drive on Track01 run to the end of the race in each game mode's race
// type, with the race HUD: the page that opens, the coins paid (once) and the level unlocked,
// read back from the saved store.

#include "state/save_keys.h"
#include "state/store_manager.h"
#include "tests/race/hud/hud_fixture.h"

namespace {

using test::RaceHudTest;

struct ModeCase {
    const char* raceType;
    const char* levelKey;
};

class RaceEndTest : public RaceHudTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RaceEndTest, RecordedDriveEndsOnTheRightPageAndPaysOnce) {
    const ModeCase c = GetParam();
    useRecordedDrive();
    eng::Store::setInt(c.levelKey, 1);  // level 1 is the highest unlocked
    RaceUI* ui = loadRace("Track01", c.raceType);
    ASSERT_TRUE(ui);
    ASSERT_TRUE(shown(ui->NitroPopPanel)) << "the race opens on the nitro offer";
    // Skipping the offer on level 1 shows the help panel; continuing starts the countdown.
    ui->CloseNitroPop();
    EXPECT_EQ(race()._raceState, RaceState::Help);
    EXPECT_TRUE(shown(ui->HelpPanel));
    ui->HelpContinueClick();
    Statistics* me = playerStats();
    ASSERT_TRUE(me);
    ASSERT_TRUE(runUntil([&] { return race()._raceState == RaceState::Complete || race()._raceState == RaceState::KnockedOut; }, 400))
        << "the race did not end";
    run(2.5f);  // the end sequence and the results

    LvlCompletePageHandler* complete = LvlCompletePageHandler::Instance.get();
    LevelFailPageHandler* fail = LevelFailPageHandler::Instance.get();
    ASSERT_TRUE(complete && fail);
    const int coins = StoreManager::GetCoins();
    if (me->knockedOut) {
        EXPECT_EQ(race()._raceState, RaceState::KnockedOut);
        EXPECT_TRUE(shown(fail->PopUp));
        EXPECT_FALSE(complete->gameObject().activeSelf());
        EXPECT_TRUE(shown(ui->failRacePanel)) << "the fail panel shows its title and reason";
        EXPECT_FALSE(ui->failTitle->text.empty());
        EXPECT_FALSE(ui->failReason->text.empty());
        EXPECT_EQ(coins, 0);
        EXPECT_EQ(eng::Store::getInt(c.levelKey, 1), 1);
    } else {
        ASSERT_TRUE(me->finishedRace);
        ASSERT_EQ(race()._raceState, RaceState::Complete);
        EXPECT_TRUE(ui->shownRaceResults);
        const int rank = me->rank;
        if (rank <= 2) {
            EXPECT_TRUE(shown(complete->PopUp)) << "rank " << rank;
            EXPECT_FALSE(fail->gameObject().activeSelf());
            EXPECT_EQ(coins, MenuManager::LvlReward / rank);
            EXPECT_EQ(ui->RewardTxt->text, std::to_string(MenuManager::LvlReward / rank));
            EXPECT_EQ(eng::Store::getInt(c.levelKey, 1), 2) << "level 2 unlocked";
            EXPECT_EQ(ui->PosTxt->text, std::to_string(rank));
        } else {
            EXPECT_TRUE(shown(fail->PopUp)) << "rank " << rank;
            EXPECT_TRUE(shown(ui->LFPosObj));
            EXPECT_EQ(ui->failReason->text, "Finish among the Top 2 to unlock the next level.");
            EXPECT_EQ(coins, 0);
            EXPECT_EQ(eng::Store::getInt(c.levelKey, 1), 1);
        }
    }
    // The results run every frame of the end state: nothing is paid twice.
    run(3);
    EXPECT_EQ(StoreManager::GetCoins(), coins);
    EXPECT_EQ(StoreManager::GetScore(), coins);
    std::printf("[ %s ] player %s, rank %d, coins %d, %s = %d\n", c.raceType,
                me->knockedOut ? "knocked out" : "finished", me->rank, coins, c.levelKey, eng::Store::getInt(c.levelKey, 1));
}

INSTANTIATE_TEST_SUITE_P(GameModes, RaceEndTest,
                         ::testing::Values(ModeCase{"Circuit", "LevelsUnlcoked_Circuit"},
                                           ModeCase{"Checkpoints", "LevelsUnlcoked_CheckPoints"},
                                           ModeCase{"LapKnockout", "LevelsUnlcoked_LapKnockOut"}),
                         [](const auto& p) { return std::string(p.param.raceType); });

}  // namespace
