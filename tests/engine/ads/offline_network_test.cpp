// The offline network: fill rules, the house advert's countdown and close rule, the order
// and thread of events, and what destroying an advert does.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/json_value.h"
#include "platform/log.h"
#include "tests/engine/ads/ads_fixture.h"

using eng::ads::AdFormat;
using eng::ads::Advert;
using eng::ads::Fill;

namespace adstest {
namespace {

// Takes adverts through load, show, close and destroy on the offline network and compares the
// events their listeners hear. A test creates an advert, attaches an EventLog, makes a call and
// then runs frames. Calls do not deliver events themselves; the next frame does, so an outcome can
// be asserted only after a frame has run. The fixture installs a fresh network for each test, so
// settings changed in one do not reach another.
eng::ads::AdRequest request() { return eng::ads::AdRequest::Builder().addKeyword("test").build(); }

TEST_F(AdsTest, EventsArriveAtTheNextFrameNeverInsideTheCall) {
    auto ad = Advert::create(AdFormat::Rewarded, "unit");
    EventLog log;
    log.watch(*ad);
    ad->load(request());
    EXPECT_TRUE(log.events.empty());
    // The loaded state changes together with the event, so it too is still false straight after
    // load().
    EXPECT_FALSE(ad->isLoaded());
    frames(1);
    EXPECT_EQ(log.joined(), "loaded");
    ad->show();
    EXPECT_EQ(log.joined(), "loaded") << "opening must not come inside show()";
    frames(1);
    EXPECT_EQ(log.joined(), "loaded opening impression");
}

// `events` is the complete sequence, compared for equality, so an extra, missing or reordered
// event fails the case.
struct FillCase {
    AdFormat format;
    Fill fill;
    const char* events;  // after load, show, and closing once allowed
};

class FillRules : public AdsTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillRules, EachRuleGivesItsEvents) {
    const FillCase& c = GetParam();
    // Set before load(), because the rule decides how both the load and the show turn out.
    settings().rule(c.format).fill = c.fill;
    // Lets the advert close by itself, so the cases need no press of the close button.
    settings().autoClose = true;
    auto ad = Advert::create(c.format, "unit");
    EventLog log;
    log.watch(*ad);
    ad->load(request());
    frames(1);
    // Called even when the load failed, which is why the FailToLoad cases expect "failedToLoad
    // failedToShow".
    ad->show();
    // 200 frames of 0.1 s, longer than a rewarded advert's 15 s, so both the reward and the
    // closing fall within it.
    seconds(20);
    EXPECT_EQ(log.joined(), c.events);
    EXPECT_FALSE(onScreen());
    EXPECT_FALSE(ad->isShowing());
}

// Only the two rewarded formats expect "earned", and it comes before "closed".
INSTANTIATE_TEST_SUITE_P(
    Formats, FillRules,
    ::testing::Values(FillCase{AdFormat::Interstitial, Fill::Fill, "loaded opening impression closed"},
                      FillCase{AdFormat::Interstitial, Fill::FailToLoad, "failedToLoad failedToShow"},
                      FillCase{AdFormat::Interstitial, Fill::FailToShow, "loaded failedToShow"},
                      FillCase{AdFormat::Rewarded, Fill::Fill, "loaded opening impression earned closed"},
                      FillCase{AdFormat::Rewarded, Fill::FailToLoad, "failedToLoad failedToShow"},
                      FillCase{AdFormat::Rewarded, Fill::FailToShow, "loaded failedToShow"},
                      FillCase{AdFormat::AppOpen, Fill::Fill, "loaded opening impression closed"},
                      FillCase{AdFormat::RewardedInterstitial, Fill::Fill, "loaded opening impression earned closed"},
                      FillCase{AdFormat::RewardedInterstitial, Fill::FailToShow, "loaded failedToShow"}));

TEST_F(AdsTest, RewardedAdvertPaysOnlyWhenRunToItsEnd) {
    auto ad = Advert::create(AdFormat::Rewarded, "unit");
    EventLog log;
    log.watch(*ad);
    ad->load(request());
    frames(1);
    ad->show();
    frames(1);
    ASSERT_TRUE(onScreen());
    seconds(2);
    onScreen()->Close();  // before the close rule allows it: ignored
    ASSERT_TRUE(onScreen());
    seconds(4);  // 6 s of 15: the close button is up, the reward is not earned
    auto* close = eng::findObject("Close");
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->activeInHierarchy());
    EXPECT_NE(onScreen()->statusText().find("you get nothing"), std::string::npos);
    // Closes through the button's own click event, so the wiring from button to advert is tested
    // as well as Close().
    close->getComponent<eng::Button>()->onClick.invoke();
    frames(1);
    // "closed" without "earned": leaving after 6 s of 15 forfeits the reward.
    EXPECT_EQ(log.joined(), "loaded opening impression closed");
    EXPECT_FALSE(onScreen());
}

TEST_F(AdsTest, CountdownRunsWhileTheGameIsPaused) {
    // A scale of 0 stops game time, so the countdown can finish only if it runs on unscaled time.
    eng::Time::setScale(0);
    auto ad = Advert::create(AdFormat::Rewarded, "unit");
    EventLog log;
    log.watch(*ad);
    ad->load(request());
    frames(1);
    ad->show();
    seconds(16);
    // Put back before the checks, because a failing ASSERT_TRUE leaves the test at once.
    eng::Time::setScale(1);
    // No "closed" yet: with autoClose off, the advert stays up after paying until something closes
    // it.
    EXPECT_EQ(log.joined(), "loaded opening impression earned");
    ASSERT_TRUE(onScreen());
    EXPECT_NE(onScreen()->statusText().find("Reward earned"), std::string::npos);
    onScreen()->Close();
    frames(1);
    EXPECT_EQ(log.events.back(), "closed");
}

TEST_F(AdsTest, AnAdvertShowsOnceAndOneAtATime) {
    auto a = Advert::create(AdFormat::Interstitial, "unit");
    auto b = Advert::create(AdFormat::Interstitial, "unit");
    EventLog la, lb;
    la.watch(*a);
    lb.watch(*b);
    a->load(request());
    b->load(request());
    frames(1);
    a->show();
    // Refused although no frame has run since a->show(), so the screen counts as taken from that
    // call and not from the "opening" event.
    b->show();  // a is on screen
    frames(1);
    EXPECT_EQ(lb.joined(), "loaded failedToShow");
    // Gives the close rule time to allow closing; an earlier Close() would be ignored.
    seconds(4);
    onScreen()->Close();
    // No frame runs between Close() and this call, so "closed" and "failedToShow" are delivered by
    // the same frame, in the order they were caused.
    a->show();  // already shown
    frames(1);
    EXPECT_EQ(la.joined(), "loaded opening impression closed failedToShow");
}

TEST_F(AdsTest, DestroyingAnAdvertTakesItDownAndSilencesIt) {
    auto ad = Advert::create(AdFormat::Rewarded, "unit");
    EventLog log;
    log.watch(*ad);
    ad->load(request());
    frames(1);
    ad->show();
    frames(1);
    ASSERT_TRUE(onScreen());
    ad->destroy();
    // Long enough for the countdown to have run out, so a destroyed advert that still counted
    // would show up as "earned" in the log.
    seconds(20);
    EXPECT_FALSE(onScreen());
    EXPECT_EQ(log.joined(), "loaded opening impression");
    // The facility has let go of the advert even though the test still holds `ad`.
    EXPECT_EQ(eng::ads::AdsFacility::get().liveAdverts(), 0u);
}

TEST_F(AdsTest, HouseAdvertSurvivesASceneLoad) {
    // Scene A is there to be replaced: the advert goes up in it and must outlive the load of B.
    ASSERT_TRUE(loadScene(R"({"objects": []})", "A"));
    auto ad = Advert::create(AdFormat::Interstitial, "unit");
    ad->load(request());
    frames(1);
    ad->show();
    frames(1);
    ASSERT_TRUE(loadScene(R"({"objects": []})", "B"));
    frames(1);
    EXPECT_TRUE(onScreen());
}

TEST_F(AdsTest, BannerIsOnScreenOnceLoadedAndGoesWithDestroy) {
    // A banner has no show() call here; the frame that delivers the load also puts it on screen.
    auto ad = Advert::create({.format = AdFormat::Banner, .unitId = "unit"});
    ad->load(request());
    frames(1);
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_TRUE(eng::findObject("HouseBanner"));
    ad->destroy();
    frames(1);
    EXPECT_FALSE(eng::findObject("HouseBanner"));
}

TEST_F(AdsTest, EventsPostedOnAnotherThreadReachTheMainThread) {
    auto ad = Advert::create(AdFormat::Rewarded, "unit");
    std::thread::id seen;
    bool earned = false;
    ad->onUserEarnedReward.add([&](const eng::ads::Reward& r) {
        seen = std::this_thread::get_id();
        earned = r.amount == 2;
    });
    // The thread captures the advert's id by value, so it never touches the advert object itself.
    std::thread sdk([id = ad->id()] {
        eng::ads::AdsFacility::get().post({.advert = id, .kind = eng::ads::AdEventRecord::Kind::EarnedReward,
                                           .reward = {"coins", 2}});
    });
    // Joined before the check, so the event has certainly been posted and a false `earned` means
    // it is waiting in the queue.
    sdk.join();
    EXPECT_FALSE(earned) << "delivered only at a frame";
    frames(1);
    EXPECT_TRUE(earned);
    EXPECT_EQ(seen, std::this_thread::get_id());
}

TEST_F(AdsTest, SettingsFileRulesAndTheirFaults) {
    std::string err;
    // The top-level "fill" applies to every format, and an entry under "formats" overrides it. The
    // bad values are a fill word that does not exist, an unknown format and a string where
    // autoClose needs a boolean.
    auto v = eng::parseJson(R"({"fill": "failToShow", "formats": {"Rewarded": {"fill": "failToLoad", "seconds": 30},
                                 "Banner": {"fill": "sometimes"}, "Popup": {}}, "autoClose": "yes"})",
                            err);
    ASSERT_TRUE(v) << err;
    eng::log::Capture cap;
    eng::ads::OfflineNetworkSettings s;
    s.read(*v, "ads.json");
    // Interstitial has no entry of its own, so it shows the top-level rule.
    EXPECT_EQ(s.rule(AdFormat::Interstitial).fill, Fill::FailToShow);
    EXPECT_EQ(s.rule(AdFormat::Rewarded).fill, Fill::FailToLoad);
    EXPECT_EQ(s.rule(AdFormat::Rewarded).seconds, 30);
    // The previous rule here is the top-level failToShow, which was applied before Banner's own
    // entry was read.
    EXPECT_EQ(s.rule(AdFormat::Banner).fill, Fill::FailToShow) << "a bad rule keeps the previous one";
    EXPECT_FALSE(s.autoClose);
    EXPECT_TRUE(cap.contains("ads.json: offlineNetwork.formats.Banner.fill"));
    EXPECT_TRUE(cap.contains("offlineNetwork.formats.Popup"));
    EXPECT_TRUE(cap.contains("offlineNetwork.autoClose"));
}

// Reads the settings through the game's own loader instead of a literal, so a fault in them
// appears as a logged error.
TEST_F(AdsTest, GameSettingsFileReads) {
    eng::log::Capture cap;
    auto s = eng::ads::loadOfflineNetworkSettings();
    EXPECT_EQ(cap.errors(), 0) << cap.text();
    EXPECT_EQ(s.rule(AdFormat::Rewarded).seconds, 15);
}

}  // namespace
}  // namespace adstest
