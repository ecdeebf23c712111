// The race manager: set-up by race type, spawning and names, countdown, knock-outs, the end
// of the race, rewards, pause, respawn and the time text.

#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "monetisation/ad_manager.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "race/progress_tracker.h"
#include "race/race_manager.h"
#include "race/race_ui.h"
#include "race/rank_manager.h"
#include "race/replay_manager.h"
#include "race/statistics.h"
#include "state/player_data.h"
#include "support/race_fixture.h"
#include "vehicles/camera_manager.h"
#include "vehicles/player_control.h"
#include "vehicles/vehicle_camera.h"

namespace {

using test::RaceTrackDef;

// The accessors look the singletons up again on each call, because several tests clear the world
// and load a new track in a loop; a pointer kept from the previous scene would be stale.
class RaceManagerTest : public test::RaceTest {
protected:
    RaceManager* rm() { return RaceManager::instance.get(); }
    RaceUI* ui() { return RaceUI::instance.get(); }
    std::vector<Statistics*> racers() { return eng::findObjectsOfType<Statistics>(); }
    // Finds the player by tag, so the result is null in a scene that spawned no player, and tests
    // that need one assert it first.
    Statistics* player() {
        eng::GameObject* g = eng::findWithTag("Player");
        return g ? g->getComponent<Statistics>() : nullptr;
    }
    // Starts the countdown on the race manager itself instead of through RaceUI, so it also works
    // once the HUD is destroyed. Returns when raceStarted turns true, after the countdown has run
    // out. A failed ASSERT here leaves this helper, not the test that called it.
    void startRace() {
        rm()->startSequence(rm()->Countdown(rm()->countdownDelay));
        ASSERT_TRUE(runUntil([&] { return rm()->raceStarted; }, 10));
    }
};

// Hundredths are cut off, not rounded: 83.456 s is 1 min, 23 s and 45 hundredths, and 59.999 s
// stays at 00:59:99 instead of rolling over to a minute. Minutes run past 59 with no hours field,
// so 6000 s reads 100:00:00. Negative and NaN times show as zero.
TEST(FormatTime, MinutesSecondsHundredths) {
    struct Case {
        float t;
        const char* text;
    } cases[] = {{0, "00:00:00"},    {83.456f, "01:23:45"}, {59.999f, "00:59:99"}, {3600, "60:00:00"},
                 {6000, "100:00:00"}, {-1.5f, "00:00:00"}, {std::nanf(""), "00:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(RaceManager::FormatTime(c.t), c.text) << c.t;
}

// ReplaceString removes all occurrences, so an object cloned twice gets its plain name back, and
// an empty pattern leaves the text as it is. SetValue limits its first argument to the range from
// 1 to the second: 5 of 3 gives 3, and 0 gives 1.
TEST(RaceManagerHelpers, ReplaceStringAndSetValue) {
    EXPECT_EQ(RaceManager::ReplaceString("Truck(Clone)(Clone)", "(Clone)"), "Truck");
    EXPECT_EQ(RaceManager::ReplaceString("Truck", ""), "Truck");
    EXPECT_EQ(RaceManager::SetValue(5, 3), 3);
    EXPECT_EQ(RaceManager::SetValue(0, 3), 1);
    EXPECT_EQ(RaceManager::SetValue(2, 3), 2);
}

// Each mark lies 0.1 s before or after a change of text. They show the first number about 1 s in,
// each number standing for 2 s, GO! at 7 s and the start at 8 s. The state becomes Racing at once,
// but raceStarted waits until GO! is gone, so the two must not be taken for the same thing.
TEST_F(RaceManagerTest, CountdownTimeline) {
    ASSERT_TRUE(loadTrack({}));
    RaceManager* m = rm();
    ASSERT_EQ(m->_raceState, RaceState::Help);
    ui()->StartCountDown(m->countdownDelay);
    EXPECT_EQ(m->_raceState, RaceState::Racing);
    // Game time, not the time since loading, because the scene has already run before the
    // countdown begins.
    const double t0 = eng::Time::gameTime();
    struct Mark {
        double at;
        const char* text;
        bool started;
    } marks[] = {{0.9, "", false}, {1.1, "3", false}, {2.9, "3", false}, {3.1, "2", false},
                 {5.1, "1", false}, {7.1, "GO!", false}, {7.9, "GO!", false}, {8.1, "", true}};
    for (const Mark& mk : marks) {
        runUntil([&] { return eng::Time::gameTime() - t0 >= mk.at; }, 20);
        EXPECT_EQ(ui()->racingUI.countdownText, mk.text) << "at " << mk.at << " s";
        EXPECT_EQ(m->raceStarted, mk.started) << "at " << mk.at << " s";
    }
    EXPECT_EQ(ui()->countdownFades, 4);  // 3, 2, 1 and GO!
    auto& played = race::SoundManager::instance->played;
    // One "countdown" sound for each of the three numbers; GO! has its own "startRace" sound.
    EXPECT_EQ(std::count(played.begin(), played.end(), "countdown"), 3);
    EXPECT_EQ(std::count(played.begin(), played.end(), "startRace"), 1);
    for (Statistics* s : racers()) EXPECT_FALSE(s->finishedRace);
}

// The label shifts 300 units along x for "2" and returns to the origin for "1", so the offset must
// be set afresh for each number and not added up.
TEST_F(RaceManagerTest, CountdownLabelMovesForTheMiddleNumber) {
    ASSERT_TRUE(loadTrack({}));
    eng::GameObject* label = eng::createObject("countdown");
    // A real Text is attached here so that there is a transform whose position can be read.
    ui()->racingUI.countdown = label->addComponent<eng::Text>();
    ui()->StartCountDown(0);
    runUntil([&] { return ui()->racingUI.countdownText == "3"; }, 5);
    EXPECT_EQ(label->transform().localPosition(), (eng::Vec3{0, 0, 0}));
    runUntil([&] { return ui()->racingUI.countdownText == "2"; }, 5);
    EXPECT_EQ(label->transform().localPosition(), (eng::Vec3{300, 0, 0}));
    runUntil([&] { return ui()->racingUI.countdownText == "1"; }, 5);
    EXPECT_EQ(label->transform().localPosition(), (eng::Vec3{0, 0, 0}));
}

TEST_F(RaceManagerTest, CountdownRunsWithoutHudSoundOrCameras) {
    // A background race scene may hold none of the objects the countdown talks to.
    ASSERT_TRUE(loadScene(test::raceSceneJson({}), "Track"));
    // Both singletons go before the countdown starts, and a frame runs in between; the assertion
    // then proves that the countdown really has no RaceUI to talk to.
    eng::destroy(&RaceUI::instance->gameObject());
    eng::destroy(&race::SoundManager::instance->gameObject());
    frames(1);
    ASSERT_FALSE(RaceUI::instance);
    startRace();
    EXPECT_TRUE(rm()->raceStarted);
}

TEST_F(RaceManagerTest, SpawnsThePlayerOnItsSlotAndNamesTheRacers) {
    RaceTrackDef track;
    track.totalRacers = 4;
    // Start ranks count from 1 and the grid's children from 0, so rank 2 is checked against
    // child(1) below.
    track.playerStartRank = 2;
    ASSERT_TRUE(loadTrack(track));
    auto all = racers();
    ASSERT_EQ(all.size(), 4u);
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->racerDetails.racerName, "YOU");
    EXPECT_EQ(player()->gameObject().name(), "PlayerTruck");
    eng::GameObject* grid = eng::findObject("Grid");
    EXPECT_EQ(player()->transform().position(), grid->transform().child(1)->position());
    std::set<std::string> names;
    for (Statistics* s : all)
        if (!s->isPlayer()) {
            EXPECT_EQ(s->gameObject().name(), "AITruck");
            names.insert(s->racerDetails.racerName);
        }
    // A set drops duplicates, so three entries for three AI racers means that no name was given
    // twice.
    EXPECT_EQ(names.size(), 3u) << "each AI racer takes a different name from \"RacerNames\"";
    // The pool is written as one joined string; a name passes if it occurs anywhere in it.
    for (const auto& n : names) EXPECT_NE(std::string("AdaBorisCleoDmitriElenaFinnGus").find(n), std::string::npos);
    EXPECT_EQ(RankManager::instance->totalRacers, 4);
    EXPECT_EQ(ui()->standingsRefreshes, 1);
}

TEST_F(RaceManagerTest, RunningOutOfNamesKeepsTheTemplateName) {
    // 9 AI racers, 7 names: the last two keep their own names instead of reading past the pool.
    RaceTrackDef track;
    track.gridSlots = 10;
    track.totalRacers = 10;
    // With two templates for nine AI racers, the manager has to turn on allowDuplicateRacers and
    // switch to the Randomized spawn type by itself, as checked below.
    track.opponentTemplates = 2;  // fewer templates than racers: random picks with duplicates
    // The capture has to exist before the track loads, since the names are handed out, and the
    // warning logged, during loading.
    eng::log::Capture log;
    ASSERT_TRUE(loadTrack(track));
    auto all = racers();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_TRUE(rm()->allowDuplicateRacers);
    EXPECT_EQ(rm()->_aiSpawnType, AISpawnType::Randomized);
    int kept = 0;
    // Adds 1 for each racer still called "AITruck"; 9 AI racers less 7 names leaves 2.
    for (Statistics* s : all) kept += s->racerDetails.racerName == "AITruck";
    EXPECT_EQ(kept, 2);
    EXPECT_TRUE(log.contains("no racer name left"));
}

// Forty seeds on a four-slot grid. Comparing the whole set checks two things: slot 4 never comes
// up, and slots 1, 2 and 3 all do, so a fixed slot would fail as well.
TEST_F(RaceManagerTest, RandomizedGridNeverPutsThePlayerLast) {
    std::set<int> slots;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        eng::World::get().clearAll();
        // Seeded before loading, because the slot is drawn while the track is set up; this makes
        // each round repeatable.
        eng::Random::seed(seed);
        RaceTrackDef track;
        track.playerSpawn = "Randomized";
        track.totalRacers = 4;
        ASSERT_TRUE(loadTrack(track));
        slots.insert(rm()->playerStartRank);
    }
    EXPECT_EQ(slots, (std::set<int>{1, 2, 3}));
}

// The race type overrides the scene's numbers. LapKnockout ignores the 9 laps asked for and runs
// one fewer than its racers: 4 racers give 3 laps, and 1 racer is raised to 2, giving 1 lap.
// Elimination also needs at least 2 racers, and TimeTrial cuts 4 down to 1. Elimination and
// Checkpoints count down, the others up.
TEST_F(RaceManagerTest, RaceTypeAdjustsTheSettings) {
    struct Case {
        const char* type;
        int racers;
        int laps;
        int wantRacers;
        int wantLaps;
        TimerType timer;
    } cases[] = {{"LapKnockout", 4, 9, 4, 3, TimerType::CountUp}, {"LapKnockout", 1, 9, 2, 1, TimerType::CountUp},
                 {"Elimination", 1, 2, 2, 2, TimerType::CountDown}, {"Checkpoints", 3, 2, 3, 2, TimerType::CountDown},
                 {"Circuit", 3, 2, 3, 2, TimerType::CountUp},         {"TimeTrial", 4, 2, 1, 2, TimerType::CountUp}};
    for (const Case& c : cases) {
        eng::World::get().clearAll();
        RaceTrackDef track;
        track.raceType = c.type;
        track.totalRacers = c.racers;
        track.totalLaps = c.laps;
        ASSERT_TRUE(loadTrack(track));
        EXPECT_EQ(rm()->totalRacers, c.wantRacers) << c.type;
        EXPECT_EQ(rm()->totalLaps, c.wantLaps) << c.type;
        EXPECT_EQ(rm()->timerType, c.timer) << c.type;
        // Counts the racers really spawned, so the adjusted number must be in place before
        // spawning.
        EXPECT_EQ(static_cast<int>(racers().size()), c.wantRacers) << c.type;
    }
}

// The scene name alone selects this mode: the 5 racers and 3 laps set in the track are replaced,
// and neither of the two racers is a player.
TEST_F(RaceManagerTest, MainMenuRunsTwoAiRacersFor500LapsWithoutRecording) {
    RaceTrackDef track;
    track.totalRacers = 5;
    track.totalLaps = 3;
    ASSERT_TRUE(loadScene(test::raceSceneJson(track), "MainMenu"));
    // The recorder is added so that the later isRecording() check tests a manager that could have
    // recorded, not an absent one.
    eng::findObject("RaceManager")->addComponent<ReplayManager>();
    frames(1);
    EXPECT_EQ(rm()->totalLaps, 500);
    EXPECT_EQ(rm()->totalRacers, 2);
    auto all = racers();
    ASSERT_EQ(all.size(), 2u);
    for (Statistics* s : all) EXPECT_FALSE(s->isPlayer());
    startRace();
    EXPECT_FALSE(ReplayManager::instance->isRecording());
    frames(120);
    for (Statistics* s : all) EXPECT_GT(s->getComponent<ProgressTracker>()->progressDistance, 0);
}

// The flag is static and outlives the scene that set it, so a new RaceManager has to reset it or
// the next race would begin marked as completed.
TEST_F(RaceManagerTest, CreatingARaceManagerClearsTheRaceCompletedFlag) {
    VehicleCamera::raceCompleted = true;  // left over from a race that ended
    ASSERT_TRUE(loadTrack({}));
    EXPECT_FALSE(VehicleCamera::raceCompleted);
}

// Preferences are stored before loading because the manager reads them during set-up. Opponents
// leaves the player out, so 2 opponents make 3 racers. The race type is applied after the saved
// laps, which is why 7 becomes 2.
TEST_F(RaceManagerTest, SavedPreferencesConfigureTheRace) {
    eng::Store::setString("RaceType", "LapKnockout");
    eng::Store::setInt("Opponents", 2);
    eng::Store::setInt("Laps", 7);
    // The spelling "Meduim" is the stored value and matches the enum's name; changing it in one
    // place would break the match.
    eng::Store::setString("AiDifficulty", "Meduim");
    eng::Store::setString("PlayerName", "Kim");
    RaceTrackDef track;
    // The text is spliced into the manager's JSON after other fields, hence the leading comma.
    track.extraRaceManager = R"(, "loadRacePreferences": true)";
    ASSERT_TRUE(loadTrack(track));
    EXPECT_EQ(rm()->_raceType, RaceType::LapKnockout);
    EXPECT_EQ(rm()->totalRacers, 3);
    EXPECT_EQ(rm()->totalLaps, 2) << "a lap knock-out race runs racers - 1 laps";
    EXPECT_EQ(rm()->aiDifficulty, AiDifficulty::Meduim);
    EXPECT_EQ(rm()->playerName, "Kim");
}

// A race type or difficulty that is not recognised leaves the scene's own value in place, here
// Checkpoints and Hard.
TEST_F(RaceManagerTest, UnknownPreferencesChangeNothing) {
    eng::Store::setString("RaceType", "Derby");
    eng::Store::setString("AiDifficulty", "Insane");
    eng::Store::setString("PlayerVehicle", "../../etc/passwd");
    RaceTrackDef track;
    track.raceType = "Checkpoints";
    track.extraRaceManager = R"(, "loadRacePreferences": true, "aiDifficulty": "Hard")";
    eng::log::Capture log;
    ASSERT_TRUE(loadTrack(track));
    EXPECT_EQ(rm()->_raceType, RaceType::Checkpoints);
    EXPECT_EQ(rm()->aiDifficulty, AiDifficulty::Hard);
    // The unsafe truck name stopped the loading at that step; the scene's truck stays.
    EXPECT_TRUE(rm()->playerCar);
    EXPECT_TRUE(log.contains("not a truck template"));
}

// A well-formed name with no resource behind it ends differently from a rejected one: playerCar is
// left empty, and then no racer is spawned at all, AI racers included.
TEST_F(RaceManagerTest, MissingTruckResourceSpawnsNobody) {
    eng::Store::setString("PlayerVehicle", "NoSuchTruck");
    RaceTrackDef track;
    track.extraRaceManager = R"(, "loadRacePreferences": true)";
    eng::log::Capture log;
    ASSERT_TRUE(loadTrack(track));
    EXPECT_FALSE(rm()->playerCar);
    EXPECT_TRUE(log.contains("Please add a player vehicle!"));
    EXPECT_TRUE(racers().empty());
}

TEST_F(RaceManagerTest, NoDataLoaderIsAWarning) {
    eng::log::Capture log;
    ASSERT_TRUE(loadScene(R"({"objects": [{"components": [{"type": "RaceManager", "loadRacePreferences": true, "aiOnly": true}]}]})"));
    frames(1);
    EXPECT_TRUE(log.contains("Add a DataLoader component to your scene to load race preferences!"));
}

// The title and the info line depend on the race type, with "TIMED OUT" also used for Circuit. The
// reason depends on fromPause first: leaving from the pause menu replaces the text of the race
// type but leaves the title alone.
TEST_F(RaceManagerTest, KnockOutTextsFollowTheRaceType) {
    struct Case {
        const char* type;
        bool fromPause;
        const char* title;
        const char* reason;
        const char* info;
    } cases[] = {
        {"Checkpoints", false, "TIMED OUT", "You ran out of time.", "YOU timed out."},
        {"Elimination", false, "ELIMINATED", "You were eliminated from the race.", "YOU eliminated."},
        {"LapKnockout", false, "KNOCKED OUT", "You were knocked out of the race.", "YOU knocked out."},
        {"LapKnockout", true, "KNOCKED OUT", "You Left From Race", "YOU knocked out."},
        {"Circuit", true, "TIMED OUT", "You Left From Race", "YOU timed out."},
    };
    for (const Case& c : cases) {
        eng::World::get().clearAll();
        RaceTrackDef track;
        track.raceType = c.type;
        ASSERT_TRUE(loadTrack(track));
        Statistics* p = player();
        ASSERT_TRUE(p);
        rm()->KnockoutRacer(p, c.fromPause);
        frames(1);
        EXPECT_TRUE(p->knockedOut);
        EXPECT_EQ(rm()->_raceState, RaceState::KnockedOut);
        EXPECT_EQ(ui()->failTitleText, c.title) << c.type;
        EXPECT_EQ(ui()->failReasonText, c.reason) << c.type;
        EXPECT_EQ(ui()->lastRaceInfo(), c.info) << c.type;
        EXPECT_FALSE(p->getComponent<PlayerControl>()->enabled()) << "the AI drives a knocked-out player";
        // All direct children of the truck must change layer, so that a knocked-out truck no
        // longer collides with those still racing.
        const int ignore = eng::Layers::nameToLayer("IgnoreCollision");
        for (int k = 0; k < p->transform().childCount(); ++k) EXPECT_EQ(p->transform().child(k)->gameObject().layer(), ignore);
        // The rank manager's count of active racers drops by one, while totalRacers keeps the size
        // of the field.
        EXPECT_EQ(RankManager::instance->currentRacers, rm()->totalRacers - 1);
    }
}

TEST_F(RaceManagerTest, EliminationEveryThirtySecondsUntilThePlayerIsAlone) {
    RaceTrackDef track;
    track.raceType = "Elimination";
    track.totalRacers = 4;
    // Enough laps that the race is decided by elimination and not by someone finishing the
    // distance.
    track.totalLaps = 50;
    ASSERT_TRUE(loadTrack(track));
    // The player drives fastest, so the AI racers go first.
    player()->getComponent<RaceTestDriver>()->speed = 30;
    startRace();
    const double t0 = eng::Time::gameTime();
    // Counts afresh on each poll, so the loop below sees a knock-out in the frame where it
    // happens.
    auto outCount = [&] {
        int n = 0;
        for (Statistics* s : racers()) n += s->knockedOut;
        return n;
    };
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(runUntil([&] { return outCount() == k; }, 40)) << k;
        // Knock-outs are due at 30, 60 and 90 s. The allowed error grows with k, from 0.04 s to
        // 0.08 s, because the overshoot of each round carries into the next.
        EXPECT_NEAR(eng::Time::gameTime() - t0, 30.0 * k, 0.02 * k + 0.02) << k;  // a frame's overshoot each time
    }
    frames(1);
    EXPECT_TRUE(player()->finishedRace) << "the last racer left finishes";
    EXPECT_FALSE(player()->knockedOut);
    EXPECT_TRUE(rm()->raceCompleted);
    EXPECT_TRUE(VehicleCamera::raceCompleted);
    EXPECT_EQ(ui()->finishedWord, "RACE COMPLETED");
    // raceCompleted is already set at this point, but the state reaches Complete only later, so
    // the test waits up to 3 s for it.
    runUntil([&] { return rm()->_raceState == RaceState::Complete; }, 3);
    EXPECT_EQ(rm()->_raceState, RaceState::Complete);
}

// Rank n is paid from row n - 1 of a three-row table, so rank 4 has no row and pays nothing.
TEST_F(RaceManagerTest, RewardTable) {
    RaceTrackDef track;
    track.extraRaceManager = R"(, "raceRewards": [{"currency": 1000, "vehicleUnlock": "Truck7"}, {"currency": 500},
                               {"currency": 0, "trackUnlock": "Desert"}])";
    ASSERT_TRUE(loadTrack(track));
    // The cached currency is dropped and read again, so that the starting amount agrees with the
    // store that later checks read.
    PlayerData::resetCache();
    PlayerData::LoadCurrency();
    const int start = PlayerData::currency;
    rm()->CalculateRaceRewards(4);
    rm()->CalculateRaceRewards(0);  // never ranked: nothing, and no out-of-range row
    EXPECT_EQ(PlayerData::currency, start);
    rm()->CalculateRaceRewards(2);
    EXPECT_EQ(eng::Store::getInt("Currency", 0), start + 500);
    EXPECT_EQ(ui()->rewardCurrency, "500");
    rm()->CalculateRaceRewards(1);
    // The amounts add up: 500 for second place and then 1000 for first make 1500 above the start.
    EXPECT_EQ(eng::Store::getInt("Currency", 0), start + 1500);
    EXPECT_EQ(ui()->rewardCurrency, "1,000");
    EXPECT_EQ(eng::Store::getInt("Truck7", 0), 1);
    EXPECT_EQ(ui()->rewardVehicle, "Truck7");
    // Cleared by hand, because the text from the first payment would otherwise still be there and
    // hide whether the second call set it again.
    ui()->rewardVehicle.clear();
    rm()->CalculateRaceRewards(1);
    EXPECT_EQ(ui()->rewardVehicle, "") << "an unlock already saved is not paid again";
    rm()->CalculateRaceRewards(3);
    EXPECT_EQ(eng::Store::getInt("Desert", 0), 1);
    EXPECT_EQ(ui()->rewardTrack, "Desert");
}

// One call pauses and the next resumes. Pausing stops time, mutes the listener and asks for one
// interstitial.
TEST_F(RaceManagerTest, PauseTogglesTimeScaleAndIsRefusedWhenItMustNot) {
    ASSERT_TRUE(loadTrack({}));
    AdManager* ads = eng::createObject("Ads")->addComponent<AdManager>();
    startRace();
    rm()->PauseRace();
    EXPECT_EQ(rm()->_raceState, RaceState::Paused);
    EXPECT_EQ(ads->interstitialsAsked, 1);
    EXPECT_EQ(eng::Time::scale(), 0);
    EXPECT_EQ(race::SoundManager::instance->listenerVolume, 0);
    // Changed while paused, to show that resuming takes the volume from the store and not from a
    // value remembered at the time of pausing.
    eng::Store::setFloat("MasterVolume", 0.4f);
    rm()->PauseRace();
    EXPECT_EQ(rm()->_raceState, RaceState::Racing);
    EXPECT_EQ(eng::Time::scale(), 1);
    EXPECT_FLOAT_EQ(race::SoundManager::instance->listenerVolume, 0.4f);
    rm()->_raceState = RaceState::StartingGrid;
    rm()->PauseRace();
    EXPECT_EQ(rm()->_raceState, RaceState::StartingGrid);
    rm()->_raceState = RaceState::Racing;
    // The state alone would allow a pause here; the completed flag must refuse it, so time keeps
    // running.
    rm()->raceCompleted = true;
    rm()->PauseRace();
    EXPECT_EQ(eng::Time::scale(), 1);
}

// A respawn places the racer 0.1 above the node with the node's rotation, which removes the 45 and
// 90 degree tilt given below. The body then ignores collisions for the number of seconds passed
// in.
TEST_F(RaceManagerTest, RespawnOnlyOnceStartedThenUprightOnTheNodeWithoutCollisions) {
    ASSERT_TRUE(loadTrack({}));
    Statistics* p = player();
    eng::Transform* node = eng::findObject("wp1") ? &eng::findObject("wp1")->transform() : nullptr;
    ASSERT_TRUE(node);
    const eng::Vec3 before = p->transform().position();
    rm()->RespawnRacer(&p->gameObject(), node, 3.0f);
    EXPECT_EQ(p->transform().position(), before) << "no respawn before the race starts";
    startRace();
    // Driving is switched off so that the truck stays where the respawn puts it while its position
    // is compared.
    p->getComponent<RaceTestDriver>()->drive = false;
    p->transform().setRotation(eng::Quat::euler(0, 45, 90));
    rm()->RespawnRacer(&p->gameObject(), node, 3.0f);
    EXPECT_EQ(p->respawnCount, 1);
    const eng::Vec3 at = p->transform().position();
    EXPECT_NEAR(at.x, node->position().x, 1e-4f);
    EXPECT_NEAR(at.y, node->position().y + 0.1f, 1e-4f);
    EXPECT_NEAR(at.z, node->position().z, 1e-4f);
    EXPECT_LT(eng::angleBetween(p->transform().rotation(), node->rotation()), 0.01f);
    eng::GameObject& body = p->transform().child(0)->gameObject();
    EXPECT_EQ(body.layer(), eng::Layers::nameToLayer("IgnoreCollision"));
    // The two checks lie on either side of the 3 s limit: at 60 frames a second, 170 frames are
    // about 2.83 s, and 20 more make about 3.17 s.
    frames(170);
    EXPECT_EQ(body.layer(), eng::Layers::nameToLayer("IgnoreCollision"));
    frames(20);
    EXPECT_EQ(body.layer(), eng::Layers::nameToLayer("Default"));
}

}  // namespace
