// Rewarded videos: each reward number reaches its page's handler and changes the saved
// state as that page pays it; a video pays exactly once, and only when watched to its end.
#include <gtest/gtest.h>

#include "tests/monetisation/monetisation_fixture.h"

namespace montest {
namespace {

using RN = RewardNumber;

// Pairs a reward number with the change it makes to the store and a check that reads the store
// back. The checks compare exact values, so they hold only when the store was empty before the
// payment.
struct RewardCase {
    RewardNumber number;
    std::function<void()> pay;              // what the page's handler does
    std::function<bool()> paidAsItsPageSays;
};

// The pages' own payments, as each of them pays its reward.
const std::vector<RewardCase>& rewardCases() {
    // Four of these pay the same 2500 coins, so the balance alone can't tell which page paid; the
    // test also needs each page's own `paid` count.
    static const std::vector<RewardCase> cases{
        {RN::TimeTrialMode, [] { eng::Store::setInt("TimeTrialUnlocked", 1); }, [] { return eng::Store::getInt("TimeTrialUnlocked", 0) == 1; }},
        {RN::EliminationMode, [] { eng::Store::setInt("ElimiationUnlocked", 1); }, [] { return eng::Store::getInt("ElimiationUnlocked", 0) == 1; }},
        {RN::LevelPageCoins, [] { StoreManager::AddCoins(2500); }, [] { return StoreManager::GetCoins() == 2500; }},
        {RN::TruckPageCoins, [] { StoreManager::AddCoins(2500); }, [] { return StoreManager::GetCoins() == 2500; }},
        {RN::ShownTruck, [] { eng::Store::setInt("CarsUnlcoked_4", 1); }, [] { return eng::Store::getInt("CarsUnlcoked_4", 0) == 1; }},
        {RN::DoubleRaceReward, [] { StoreManager::AddCoins(2 * 400); }, [] { return StoreManager::GetCoins() == 800; }},
        {RN::WelcomeBackVideo, [] { StoreManager::AddCoins(2500); }, [] { return StoreManager::GetCoins() == 2500; }},
        {RN::MainPageCoins, [] { StoreManager::AddCoins(2500); }, [] { return StoreManager::GetCoins() == 2500; }},
    };
    return cases;
}

// Opens a page for each of the eight numbers in every round and plays one video, so a reward sent
// to the wrong page shows up as a wrong count, even where the coins would match.
TEST_F(MonetisationTest, EachRewardNumberReachesItsHandlerOnly) {
    for (const RewardCase& c : rewardCases()) {
        SCOPED_TRACE("reward " + std::to_string(toInt(c.number)));
        // A round must not inherit coins, unlock flags, objects or handlers from the one before:
        // with 2500 coins left over, the next coin check would read 5000 and fail.
        eng::Store::openInMemory();
        eng::World::get().clearAll();
        RewardHandlers::clear();
        start();
        std::vector<RewardPage*> pages;
        for (const RewardCase& other : rewardCases()) {
            auto* p = eng::createObject("Page" + std::to_string(toInt(other.number)))->addComponent<RewardPage>();
            p->open(other.number, other.pay);
            pages.push_back(p);
        }
        ads().ShowRewardedVideo(c.number);
        // The number stays set while the video plays, since it is what picks the handler at the
        // end; the page's handler puts it back to 0 after paying.
        EXPECT_EQ(ads().rewardnum, toInt(c.number));
        watchToTheEnd();
        EXPECT_TRUE(c.paidAsItsPageSays());
        for (RewardPage* p : pages) EXPECT_EQ(p->paid, p->number == c.number ? 1 : 0) << "page " << toInt(p->number);
        EXPECT_EQ(ads().rewardnum, 0);
    }
}

// No RewardPage is opened here: the ad manager pays this reward itself. A stored session count of
// 1 makes `callbonus` show the welcome-back popup instead of the first-launch one.
TEST_F(MonetisationTest, RewardTenIsTheWelcomeBackVideo) {
    eng::Store::setInt("sessioncount", 1);
    start();
    ads().callbonus();
    ASSERT_TRUE(shown("WelcomeBack"));
    int closedWithCoins = -1;
    // Samples the balance at the moment the close event fires. Starting at -1 keeps "never fired"
    // apart from 0, which would mean the close came before the payment.
    adapter().OnAdClosedEvent.addListener([&] { closedWithCoins = coins(); });
    ads().welcomebackvideo();
    EXPECT_EQ(ads().rewardnum, toInt(RN::WelcomeBackMenu));
    seconds(14);
    EXPECT_EQ(coins(), 0) << "nothing before the end";
    watchToTheEnd();
    EXPECT_EQ(coins(), 2500);
    EXPECT_EQ(closedWithCoins, 2500) << "saved before the game is back in view";
    EXPECT_FALSE(shown("WelcomeBack"));
    EXPECT_EQ(ads().rewardnum, 0);
    seconds(4.2f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "EngineTest");
    EXPECT_FALSE(shown("Loading")) << "the overlay is gone once the menu is up";
}

// The open page belongs to a different number than the video, so its count would reveal a payment
// that went astray, during this video or the next.
TEST_F(MonetisationTest, ClosedEarlyPaysNothingAndTheNumberIsDropped) {
    eng::Store::setInt("sessioncount", 1);
    start();
    ads().callbonus();
    auto* page = eng::createObject("Page")->addComponent<RewardPage>();
    page->open(RN::LevelPageCoins, [] { StoreManager::AddCoins(2500); });
    RewardNumber told = RN::None;
    // The listener list is static and this lambda refers to a local, so it must not be called
    // after the test; the fixture clears the list before the next one.
    AdManager::rewardNotPaid.add([&](RewardNumber n) { told = n; });
    eng::log::Capture cap;
    ads().welcomebackvideo();
    closeAfter(8);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(ads().rewardnum, 0);
    EXPECT_EQ(told, RN::WelcomeBackMenu);
    EXPECT_TRUE(cap.contains("nothing paid for reward 10"));
    EXPECT_TRUE(shown("WelcomeBack")) << "the popup stays, so the plain claim is still there";
    EXPECT_FALSE(shown("Loading"));
    auto* status = eng::findObject("Status")->getComponent<eng::Text>();
    EXPECT_NE(status->text.find("no coins were paid"), std::string::npos);

    // A later video that sets no number (the race's nitro video) pays nothing stale.
    ads().ShowRewarded();
    // This video does run to its end, but with the number at 0 it matches no page.
    watchToTheEnd();
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(page->paid, 0);
    // The plain claim still works.
    ads().welcomebackclaim();
    // Exactly 1500, so neither of the two videos added anything before the claim.
    EXPECT_EQ(coins(), 1500);
}

// Posts the earned event twice more for one advert, once while it is still on screen and once
// after its close. The balance must stay at 2500.
TEST_F(MonetisationTest, ASecondEarnedEventForTheSameAdvertPaysNothing) {
    start();
    auto* page = eng::createObject("Page")->addComponent<RewardPage>();
    page->open(RN::MainPageCoins, [] { StoreManager::AddCoins(2500); });
    ads().ShowRewardedVideo(RN::MainPageCoins);
    // Waits past the end without `watchToTheEnd`, which would also close the advert; the first
    // extra event has to arrive while it is open.
    seconds(16);
    ASSERT_TRUE(onScreen());
    // Taken now because the id is needed again after the close, when this advert is no longer on
    // screen to ask.
    uint64_t id = onScreen()->def().advert;
    eng::log::Capture cap;
    // With the number left at 0 a second payment would fail for want of a page. Setting it again
    // proves that the advert's own earlier payment is what stops it.
    ads().rewardnum = toInt(RN::MainPageCoins);  // even with the number set again
    eng::ads::AdsFacility::get().post({.advert = id, .kind = eng::ads::AdEventRecord::Kind::EarnedReward, .reward = {"coins", 1}});
    frames(1);
    onScreen()->Close();
    frames(1);
    // ...and after its close: the advert is gone and hears nothing.
    eng::ads::AdsFacility::get().post({.advert = id, .kind = eng::ads::AdEventRecord::Kind::EarnedReward, .reward = {"coins", 1}});
    frames(1);
    EXPECT_EQ(coins(), 2500);
    EXPECT_EQ(page->paid, 1);
    EXPECT_TRUE(cap.contains("reported its reward again"));
}

TEST_F(MonetisationTest, FailedLoadAndFailedShowPayNothingAndLeaveThePageUsable) {
    for (eng::ads::Fill fill : {eng::ads::Fill::FailToLoad, eng::ads::Fill::FailToShow}) {
        SCOPED_TRACE(fill == eng::ads::Fill::FailToLoad ? "fail to load" : "fail to show");
        eng::World::get().clearAll();
        eng::Store::openInMemory();
        RewardHandlers::clear();
        // Set before `start()`, whose frames already load the rewarded advert. The log capture is
        // opened before it too, so a load failure during those frames is caught.
        settings().rule(eng::ads::AdFormat::Rewarded).fill = fill;
        eng::log::Capture cap;
        start();
        auto* page = eng::createObject("Page")->addComponent<RewardPage>();
        page->open(RN::LevelPageCoins, [] { StoreManager::AddCoins(2500); });
        RewardNumber told = RN::None;
        // Drops the listener of the previous round, which refers to that round's `told`, a
        // variable that no longer exists.
        AdManager::rewardNotPaid.clear();
        AdManager::rewardNotPaid.add([&](RewardNumber n) { told = n; });
        ads().ShowRewardedVideo(RN::LevelPageCoins);
        frames(2);
        EXPECT_FALSE(onScreen()) << "nothing covers the page";
        EXPECT_EQ(told, RN::LevelPageCoins) << "the page is told nothing was paid";
        EXPECT_EQ(ads().rewardnum, 0);
        EXPECT_TRUE(cap.contains(fill == eng::ads::Fill::FailToLoad ? "Reward ad failed to load."
                                                                       : "Reward ad failed to show with error: "));
        // A later paid video (with the network filling again) pays the number it is given.
        settings().rule(eng::ads::AdFormat::Rewarded).fill = eng::ads::Fill::Fill;
        // Asks for a new advert under the changed rule and gives it a frame to arrive before the
        // show.
        adapter().RequestAndLoadRewardedAd();
        frames(1);
        ads().ShowRewardedVideo(RN::LevelPageCoins);
        watchToTheEnd();
        EXPECT_EQ(coins(), 2500);
        // One payment, for the second video; the failed one is not paid late.
        EXPECT_EQ(page->paid, 1);
    }
}

// The handler captures its page's `this`, so running it after the page is destroyed would touch a
// dead object. The nitro step belongs to another object and must not be lost with the page.
TEST_F(MonetisationTest, APageGoneBeforeItsRewardIsNeverCalled) {
    start();
    auto* pageObject = eng::createObject("Page");
    auto* page = pageObject->addComponent<RewardPage>();
    page->open(RN::DoubleRaceReward, [] { StoreManager::AddCoins(800); });
    bool nitro = false;
    auto* hud = eng::createObject("Hud")->addComponent<RewardPage>();
    bool pending = true;
    // The first function tells whether a nitro video is awaited, the second pays it. Paying clears
    // `pending`, so a later video would not pay it again.
    RewardHandlers::setNitroVideo(*hud, [&] { return pending; }, [&] {
        nitro = true;
        pending = false;
    });
    // The show comes first, so the number is set while its page still exists; the page then goes
    // before the reward is earned.
    ads().ShowRewardedVideo(RN::DoubleRaceReward);
    eng::destroy(pageObject);  // the race scene went while the video played
    eng::log::Capture cap;
    watchToTheEnd();
    EXPECT_EQ(coins(), 0);
    // The page's handler, which would have reset the number, never ran, so the ad manager has to
    // drop it by itself.
    EXPECT_EQ(ads().rewardnum, 0);
    EXPECT_TRUE(cap.contains("reward 6 earned but RaceUI.video2xreward is not open; nothing paid"));
    EXPECT_TRUE(nitro) << "the nitro step still runs";
}

// The counterpart of the test above: the nitro step is registered, but its first function answers
// false, so an earned reward must leave the count at 0.
TEST_F(MonetisationTest, ARewardWithNoNumberAndNoNitroPaysNothing) {
    start();
    auto* hud = eng::createObject("Hud")->addComponent<RewardPage>();
    int nitro = 0;
    RewardHandlers::setNitroVideo(*hud, [] { return false; }, [&] { ++nitro; });
    ads().ShowRewarded();
    watchToTheEnd();
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(nitro, 0);
}

}  // namespace
}  // namespace montest
