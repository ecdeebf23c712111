#pragma once
// The game's shipped scenes as a player meets them: every area's components, the real build
// list and content, the ads facility over an offline network, an empty store, and a player
// who acts only through input events (clicks at a widget's place on screen, keys, the back
// key) on a 1280x720 screen, 50 Hz frames.

#include <string>

#include "audio/register_audio.h"
#include "engine/ads/ads_facility.h"
#include "engine/ads/ads_setup.h"
#include "engine/ads/offline_network.h"
#include "frontend/register_frontend.h"
#include "monetisation/ad_manager.h"
#include "monetisation/google_admob_controller.h"
#include "monetisation/register_monetisation.h"
#include "monetisation/reward_handlers.h"
#include "platform/scene_manager.h"
#include "platform/url.h"
#include "race/register_race_hud.h"
#include "state/store_manager.h"
#include "tests/vehicles/player/player_fixture.h"

namespace fetest {

class FrontendTest : public test::PlayerTruckTest {
protected:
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
    /// Clicks the centre of the widget at `path` with the mouse (press now, release a frame
    /// later) and runs two frames. Fails the test when the widget is not on screen.
    void click(const std::string& path) {
        eng::GameObject* g = object(path);
        ASSERT_TRUE(g && g->activeInHierarchy()) << path << " is not on screen";
        const eng::Vec2 at = centreOf(*g);
        play("t=0 click " + std::to_string(at.x) + " " + std::to_string(at.y));
        frames(2, kDt);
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
