#pragma once
// The game's shipped scenes as a player meets them: every area's components, the real build
// list and content, the ads facility over an offline network, an empty store, and a player
// who acts only through input events (clicks at a widget's place on screen, keys, the back
// key) on a 1280x720 screen, 50 Hz frames.

#include <string>

#include "audio/register_audio.h"
#include "engine/ads/ads_facility.h"
#include "engine/ads/ads_setup.h"
#include "engine/ads/house_advert.h"
#include "engine/ads/offline_network.h"
#include "frontend/launch_bonus.h"
#include "frontend/menu_page_handler.h"
#include "frontend/register_frontend.h"
#include "monetisation/ad_manager.h"
#include "monetisation/google_admob_controller.h"
#include "monetisation/register_monetisation.h"
#include "monetisation/reward_handlers.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/url.h"
#include "race/register_race_hud.h"
#include "state/store_manager.h"
#include "tests/vehicles/player/player_fixture.h"

namespace fetest {

class FrontendTest : public test::PlayerTruckTest {
public:
    void SetUp() override {
        registerGameAudioComponents();
        registerRaceHudComponents();
        registerMonetisationComponents();
        registerFrontendComponents();
        eng::ads::registerAdsComponents();
        PlayerTruckTest::SetUp();
        auto& ads = eng::ads::AdsFacility::get();
        ads.install();
        ads.reset();
        ads.setBackend(std::make_unique<eng::ads::OfflineNetwork>());
        RewardHandlers::clear();
        eng::Url::clearOpened();
        MenuPageHandler::offerOnArrival = MenuPageHandler::Offer::None;
        LaunchBonus::ratePromptOnArrival = false;
        eng::Time::setScale(1);
    }
    void TearDown() override {
        PlayerTruckTest::TearDown();
        eng::ads::AdsFacility::get().reset();
    }

    /// The object at `path` ("Canvas/Page/Button": names from a root down, or one name found
    /// anywhere among the active objects); null when there is none.
    static eng::GameObject* object(const std::string& path) {
        const size_t slash = path.find('/');
        eng::GameObject* g = eng::findObject(path.substr(0, slash));
        for (size_t at = slash; g && at != std::string::npos;) {
            const size_t next = path.find('/', at + 1);
            eng::Transform* t = g->transform().find(path.substr(at + 1, next == std::string::npos ? next : next - at - 1));
            g = t ? &t->gameObject() : nullptr;
            at = next;
        }
        return g;
    }
    static bool shown(const std::string& path) {
        eng::GameObject* g = object(path);
        return g && g->activeInHierarchy();
    }
    /// The centre of a UI object on screen, in pixels (origin bottom-left), as laid out now.
    static eng::Vec2 centreOf(eng::GameObject& g) {
        auto* rect = g.getComponent<eng::RectTransform>();
        auto* canvas = g.getComponentInParent<eng::Canvas>();
        if (!rect || !canvas) return {-1, -1};
        const eng::Vec2 size = rect->rectSize() * canvas->scaleFactor();
        return rect->screenPosition() + eng::Vec2{(0.5f - rect->pivot.x) * size.x, (0.5f - rect->pivot.y) * size.y};
    }
    /// What a click at the centre of `path` would reach: the object that takes the pointer there.
    static eng::GameObject* under(const std::string& path) {
        eng::GameObject* g = object(path);
        return g ? eng::EventSystem::objectUnderPointer(centreOf(*g)) : nullptr;
    }
    /// Clicks the widget at `path` with the mouse (press now, release a frame later) at the
    /// fraction (fx, fy) of its rectangle (the centre by default), and runs two frames. Fails
    /// the test when the widget is not on screen.
    void click(const std::string& path, float fx = 0.5f, float fy = 0.5f) {
        eng::GameObject* g = object(path);
        ASSERT_TRUE(g && g->activeInHierarchy()) << path << " is not on screen";
        clickOn(*g, fx, fy);
    }
    void clickOn(eng::GameObject& g, float fx = 0.5f, float fy = 0.5f) {
        auto* rect = g.getComponent<eng::RectTransform>();
        auto* canvas = g.getComponentInParent<eng::Canvas>();
        ASSERT_TRUE(rect && canvas) << g.name() << " is not a UI object";
        const eng::Vec2 size = rect->rectSize() * canvas->scaleFactor();
        const eng::Vec2 at = centreOf(g) + eng::Vec2{(fx - 0.5f) * size.x, (fy - 0.5f) * size.y};
        play("t=0 click " + std::to_string(at.x) + " " + std::to_string(at.y));
        frames(2, kDt);
    }
    /// Waits for the full-screen advert, lets it run `seconds`, then closes it with its close
    /// button as a player would.
    void watchAdvert(float seconds) {
        ASSERT_TRUE(waitFor([] { return static_cast<bool>(eng::ads::HouseAdvert::current); }, 2)) << "no advert came";
        run(seconds);
        eng::Transform* close = eng::ads::HouseAdvert::current->transform().find("Close");
        ASSERT_TRUE(close && close->gameObject().activeInHierarchy()) << "the advert has no close button yet";
        clickOn(close->gameObject());
        ASSERT_FALSE(eng::ads::HouseAdvert::current) << "the advert is still up";
    }
    /// A launch up to the main page: the splash, the bonus popup for the launch count (a
    /// first launch claims 1000; a later one takes the plain claim, or `later` puts it off),
    /// then the main page after its entrance.
    void launchToMainPage(bool later = false) {
        ASSERT_TRUE(eng::SceneRuntime::loadNow("Launch"));
        const bool first = eng::Store::getInt("sessioncount", 0) == 1;
        const std::string popup = first ? "WelcomePopup" : "WelcomeBackPopup";
        ASSERT_TRUE(waitFor([&] { return shown(popup + "/PopUp/ClaimButton"); }, 4));
        if (later) click(popup + "/PopUp/LaterButton");
        else click(popup + "/PopUp/ClaimButton");
        if (!first && !later) watchAdvert(4);  // the plain welcome-back claim shows an interstitial
        ASSERT_TRUE(waitFor([] { return inScene("MainMenu"); }, 6));
        run(1.6f);  // the page's entrance
    }
    /// Presses and releases a key, or the back key for "back".
    void press(const std::string& key) {
        play(key == "back" ? "t=0 back" : "t=0 key tap " + key);
        frames(2, kDt);
    }
    /// Runs frames until `done`, at most `seconds` of game time.
    template <typename F>
    static bool waitFor(F done, float seconds) { return runUntil(done, seconds); }
    static bool inScene(const std::string& name) { return eng::SceneManager::activeSceneName() == name; }
    static int coins() { return StoreManager::GetCoins(); }
};

}  // namespace fetest
