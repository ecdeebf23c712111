#pragma once
// The persistent ad object (ad manager and ads adapter) in a small scene, over a fresh
// offline network and an empty store; the build list is this scene and an empty "Menu".
#include <string>

#include "engine/app/demo_components.h"
#include "engine/core/scene_runtime.h"
#include "monetisation/ad_manager.h"
#include "monetisation/google_admob_controller.h"
#include "monetisation/launch_splash.h"
#include "monetisation/reward_handlers.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/url.h"
#include "state/store_manager.h"
#include "tests/engine/ads/ads_fixture.h"

namespace montest {

inline const char* kAdScene = R"({"objects": [
  {"id": "ads", "name": "AdObject", "components": [
     {"type": "AdManager", "PackageName": "com.truckrace.game", "Welcomepopup": {"ref": "w"},
      "Welcomebackpoup": {"ref": "wb"}, "loadingimage": {"ref": "l"}, "videoStatusText": {"ref": "status"}},
     {"type": "GoogleAdMobController"}],
   "children": [
     {"id": "w", "name": "Welcome", "active": false},
     {"id": "wb", "name": "WelcomeBack", "active": false,
      "children": [{"id": "status", "name": "Status", "components": [{"type": "Text"}]}]},
     {"id": "l", "name": "Loading", "active": false}]}]})";

class MonetisationTest : public adstest::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        eng::Store::openInMemory();
        eng::Resources::setContentRoot(GAME_CONTENT_DIR);
        eng::registerComponent<AdManager>();
        eng::registerComponent<GoogleAdMobController>();
        eng::registerComponent<LaunchSplash>();
        eng::registerDemoComponents();
        eng::SceneRuntime::setBuildList({"Launch", "EngineTest"});
        RewardHandlers::clear();
        AdManager::rewardNotPaid.clear();
        eng::Url::clearOpened();
        GoogleAdMobController::now = [] { return GoogleAdMobController::Clock::time_point{} + std::chrono::hours(1000); };
    }
    void TearDown() override {
        AdsTest::TearDown();
        GoogleAdMobController::now = [] { return GoogleAdMobController::Clock::now(); };
    }
    /// Loads the ad scene and runs its first frame (the adapter starts the network and loads).
    void start(const char* scene = kAdScene) {
        ASSERT_TRUE(loadScene(scene, "Launch"));
        frames(2);
        ASSERT_TRUE(AdManager::Get());
        ASSERT_TRUE(GoogleAdMobController::_instance);
    }
    static AdManager& ads() { return *AdManager::Get(); }
    static GoogleAdMobController& adapter() { return *GoogleAdMobController::_instance; }
    static int coins() { return StoreManager::GetCoins(); }
    static bool shown(const char* object) {
        auto* ad = eng::findObject("AdObject");
        eng::Transform* t = ad ? ad->transform().find(object) : nullptr;
        return t && t->gameObject().activeSelf();
    }
    /// Plays the rewarded video on screen to its end and closes it.
    void watchToTheEnd() {
        seconds(16);
        ASSERT_TRUE(onScreen());
        onScreen()->Close();
        frames(2);
    }
    /// Closes the rewarded video on screen after `s` seconds.
    void closeAfter(float s) {
        seconds(s);
        ASSERT_TRUE(onScreen());
        onScreen()->Close();
        frames(2);
    }
};

/// A page that pays its reward as its own code does, registered while it is open.
class RewardPage : public eng::Component {
    ENG_COMPONENT(RewardPage)
public:
    RewardNumber number = RewardNumber::None;
    std::function<void()> effect;
    int paid = 0;
    static void reflect(eng::FieldList<RewardPage>&) {}
    void open(RewardNumber n, std::function<void()> e) {
        number = n;
        effect = std::move(e);
        RewardHandlers::add(number, *this, [this] {
            ++paid;
            if (effect) effect();
            AdManager::Get()->rewardnum = 0;
        });
    }
};

}  // namespace montest
