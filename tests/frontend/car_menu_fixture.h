#pragma once
// The menu scene "CarMenu" as a player meets it: the shipped scene and catalogues, an empty
// store, and clicks, taps and keys at the widgets' places on a screen of a chosen size.

#include <functional>
#include <string>

#include "engine/ads/house_advert.h"
#include "frontend/menu_manager.h"
#include "monetisation/google_admob_controller.h"
#include "tests/frontend/frontend_fixture.h"

namespace fetest {

class CarMenuTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        resetStatics();
        useScreen({1280, 720});
    }
    void TearDown() override {
        FrontendTest::TearDown();
        resetStatics();
    }
    static void resetStatics() {
        MenuManager::LvlNo = 0;
        MenuManager::LvlReward = 0;
        MenuManager::TotalLvls = 30;
        MenuManager::TotalCars = 10;
    }

    /// The screen size from now on (pixels).
    void useScreen(eng::Vec2 pixels) {
        screen_ = pixels;
        play("");
        input().setScreenSize(screen_);
    }
    /// Loads "CarMenu" and lets the game mode page come in.
    bool openMenu() {
        if (!eng::SceneRuntime::loadNow("CarMenu")) return false;
        run(1.8f);
        dismissAdvert();
        return MenuManager::Instance.get() != nullptr;
    }
    static MenuManager& menu() { return *MenuManager::Instance; }
    static MenuManager::State page() { return MenuManager::Instance->state; }

    /// Plays `script` (engine scripted input) on the chosen screen and runs `frames` frames.
    void send(const std::string& script, int frameCount = 2) {
        play(script);
        input().setScreenSize(screen_);
        frames(frameCount, kDt);
    }
    /// Clicks the centre of the widget at `path` with the mouse; fails when it is not on screen
    /// or something else would take the click there.
    void tap(const std::string& path) {
        eng::GameObject* g = object(path);
        ASSERT_TRUE(g && g->activeInHierarchy()) << path << " is not shown";
        const eng::Vec2 at = centreOf(*g);
        ASSERT_TRUE(at.x >= 0 && at.y >= 0 && at.x <= screen_.x && at.y <= screen_.y) << path << " is off the screen";
        eng::GameObject* hit = eng::EventSystem::objectUnderPointer(at);
        bool reaches = false;
        for (eng::GameObject* p = hit; p; p = p->parent()) reaches |= p == g;
        ASSERT_TRUE(reaches) << path << " is covered by " << (hit ? hit->name() + " of " + hit->root()->name() : std::string("nothing"));
        send("t=0 click " + std::to_string(at.x) + " " + std::to_string(at.y));
    }
    /// The same with a finger: down now, up a frame later.
    void touch(const std::string& path) {
        eng::GameObject* g = object(path);
        ASSERT_TRUE(g && g->activeInHierarchy()) << path << " is not shown";
        const eng::Vec2 at = centreOf(*g);
        const std::string p = std::to_string(at.x) + " " + std::to_string(at.y);
        send("t=0 touch 0 down " + p + "\nt=0.02 touch 0 up " + p, 3);
    }
    /// A key tap, or "back" for the back key.
    void key(const std::string& name) { send(name == "back" ? "t=0 back" : "t=0 key tap " + name); }
    /// The persistent ad object of the launch scene (ad manager and adapter over the offline
    /// network), kept across the scene loads that follow.
    static void startAds() {
        eng::GameObject* g = eng::createObject("AdObject");
        g->addComponent<AdManager>();
        g->addComponent<GoogleAdMobController>();
        eng::dontDestroyOnLoad(*g);
        frames(2, kDt);
    }
    static AdManager& ads() { return *AdManager::Get(); }
    /// Plays the rewarded video on screen to its end and closes it; false when none shows.
    static bool watchToTheEnd() {
        run(16);
        eng::ads::HouseAdvert* a = eng::ads::HouseAdvert::current.get();
        if (!a) return false;
        a->Close();
        frames(2, kDt);
        return true;
    }
    /// Closes the advert on screen, if one shows (the game mode page asks for an interstitial).
    static void dismissAdvert() {
        for (int i = 0; i < 60 && eng::ads::HouseAdvert::current; ++i) {
            eng::ads::HouseAdvert::current->Close();  // once the advert lets it
            run(0.5f);
        }
    }
    /// Walks to every page and popup of the menu by clicks and keys, calling `at` with a name
    /// for each once it shows (the caller lets it settle). Starts with Time Trial opening.
    void visitEveryPage(const std::function<void(const std::string&)>& at) {
        eng::Store::setInt("LevelsUnlcoked_Circuit", 3);
        ASSERT_TRUE(openMenu());
        at("mode_unlocked_popup");
        tap("UnlockPopup/PopUp/CloseBtn");
        at("game_modes");
        tap("ModeCircuit");
        at("truck_page");
        tap("VehicleSelectPanel/NextBtn");
        tap("VehicleSelectPanel/NextBtn");
        at("truck_for_sale");
        tap("VehicleSelectPanel/BuyBtn");
        at("too_few_coins");
        for (int i = 0; i < 2; ++i) tap("VehicleSelectPanel/PrevBtn");
        tap("VehicleSelectPanel/CustomizeBtn");
        tap("Colour3");
        tap("Rim2");
        at("customise_preview");
        tap("CustomizePanel/BuyBtn");
        at("purchase_prompt");
        tap("PromptPanel/Card/Accept");
        at("truck_painted");
        tap("VehicleSelectPanel/SelectBtn");
        at("level_page");
        tap("TrackSelectPanel/NextBtn");
        at("level_locked");
        tap("TrackSelectPanel/SettingsBtn");
        at("settings");
        key("back");
        at("menu_panel");
        tap("MainPanel/Card/Play");
        tap("ModeCircuit");
        settle();
        tap("VehicleSelectPanel/SelectBtn");
        settle();
        tap("Level03/RaceBtn");
        settle(0.5f);
        at("loading");
    }
    /// Lets page entrances and slides settle.
    static void settle(float seconds = 1.2f) { run(seconds); }

    eng::Vec2 screen_{1280, 720};
};

}  // namespace fetest
