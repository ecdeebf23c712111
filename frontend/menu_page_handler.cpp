/*
 * Runs the title page: its opening animation, launch offers, volume slider, coin display and
 * buttons. Creation publishes the page through a static `Instance` and registers the handlers for
 * two rewarded videos; the first frame then calls Open, which starts the tweens and shows any
 * offer left in `offerOnArrival`. Buttons that start a race or the menu check the scene before
 * loading it. Video buttons only ask the ad manager for a video, and the coins are added later by
 * the registered handlers. The coin balance lives in StoreManager, so the display is refreshed
 * after each change made here.
 */
#include "frontend/menu_page_handler.h"

#include <algorithm>

#include "audio/sound_manager.h"
#include "frontend/button_sound.h"
#include "frontend/launch_bonus.h"
#include "frontend/scene_check.h"
#include "frontend/settings_page_handler.h"
#include "monetisation/ad_manager.h"
#include "monetisation/reward_handlers.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "state/save_keys.h"
#include "state/store_manager.h"
#include "state/stored_value.h"

// Set in onCreate and cleared in onDestroy, so it is empty while no page exists.
eng::Ref<MenuPageHandler> MenuPageHandler::Instance;

namespace {
void setShown(const eng::Ref<eng::GameObject>& g, bool on) {
    if (g) g->setActive(on);
}
// Used where a click can do nothing without ads, so the log says what was skipped. Code that
// merely tidies up after a reward calls AdManager::Get directly and stays quiet.
AdManager* ads(const MenuPageHandler& page, const char* forWhat) {
    AdManager* a = AdManager::Get();
    if (!a) eng::log::warning("MenuPageHandler on \"", page.name(), "\": no AdManager is running; ", forWhat, " skipped");
    return a;
}
}  // namespace

void MenuPageHandler::reflect(eng::FieldList<MenuPageHandler>& r) {
    r.field("TitlePatch", &MenuPageHandler::TitlePatch)
        .field("Title", &MenuPageHandler::Title)
        .field("StartBtn", &MenuPageHandler::StartBtn)
        .field("SettingsBtn", &MenuPageHandler::SettingsBtn)
        .field("Moregamesbtn", &MenuPageHandler::Moregamesbtn)
        .field("WatchVideoBtn", &MenuPageHandler::WatchVideoBtn)
        .field("fullGameBtn", &MenuPageHandler::fullGameBtn)
        .field("MenuBG", &MenuPageHandler::MenuBG)
        .field("welcomepopup", &MenuPageHandler::welcomepopup)
        .field("welcomebackpopup", &MenuPageHandler::welcomebackpopup)
        .field("closebtn", &MenuPageHandler::closebtn)
        .field("OffsetX", &MenuPageHandler::OffsetX)
        .field("OffsetY", &MenuPageHandler::OffsetY)
        .field("LoadingObj", &MenuPageHandler::LoadingObj)
        .field("masterVolume", &MenuPageHandler::masterVolume)
        .field("allcoinstext", &MenuPageHandler::allcoinstext)
        .field("mainCanvas", &MenuPageHandler::mainCanvas)
        .field("quitpopup", &MenuPageHandler::quitpopup)
        .field("playScene", &MenuPageHandler::playScene)
        .field("quickRaceScene", &MenuPageHandler::quickRaceScene)
        .field("closeButtonDelay", &MenuPageHandler::closeButtonDelay);
    // Open refers to FillAmount, animateStartBtn and activateclosebtn by these strings, so
    // renaming one means changing it in both places.
    r.method("Open", &MenuPageHandler::Open)
        .method("PlayClick", &MenuPageHandler::PlayClick)
        .method("QuickRaceClick", &MenuPageHandler::QuickRaceClick)
        .method("SettingsClick", &MenuPageHandler::SettingsClick)
        .method("Moregames", &MenuPageHandler::Moregames)
        .method("WatchVideoBtnClick", &MenuPageHandler::WatchVideoBtnClick)
        .method("closewelcomepopup", &MenuPageHandler::closewelcomepopup)
        .method("closewelcomebackpopup", &MenuPageHandler::closewelcomebackpopup)
        .method("watchclaimreward", &MenuPageHandler::watchclaimreward)
        .method("videoclaimreward", &MenuPageHandler::videoclaimreward)
        .method("Videocoinsclaim", &MenuPageHandler::Videocoinsclaim)
        .method("activateclosebtn", &MenuPageHandler::activateclosebtn)
        .method("SetMasterVolFromSlider", &MenuPageHandler::SetMasterVolFromSlider)
        .method("ButtonSFX", &MenuPageHandler::ButtonSFX)
        .method("animateMenuBG", &MenuPageHandler::animateMenuBG)
        .method("animateStartBtn", &MenuPageHandler::animateStartBtn)
        .method("FillAmount", &MenuPageHandler::FillAmount)
        .method("BackClick", &MenuPageHandler::BackClick)
        .method("QuitGame", &MenuPageHandler::QuitGame)
        .method("StayClick", &MenuPageHandler::StayClick);
}

void MenuPageHandler::onCreate() {
    Instance = this;
    setShown(LoadingObj, false);
    if (auto* scaler = mainCanvas ? mainCanvas->getComponent<eng::CanvasScaler>() : nullptr) {
        const eng::Vec2 screen = eng::Input::screenSize();
        const eng::Vec2 ref = scaler->referenceResolution;
        // A zero size would lead to a division by zero here or below, so the scale and offsets
        // then keep the values they had.
        if (ref.x > 0 && ref.y > 0 && screen.x > 0 && screen.y > 0) {
            // The smaller ratio lets the whole reference area fit the screen. A 2400x1080 screen
            // with a 1920x1080 reference gives min(1.25, 1), so the scale is 1.
            canvasScale = std::min(screen.x / ref.x, screen.y / ref.y);
            const eng::Vec3 centre = mainCanvas->transform().localPosition();
            // Converts the canvas position from screen to reference units: 960 at a scale of 1.5
            // becomes 640.
            OffsetX = centre.x / canvasScale;
            OffsetY = centre.y / canvasScale;
        }
    }
    // These handlers pay the coins; the buttons that ask for the videos add none themselves.
    RewardHandlers::add(RewardNumber::WelcomeBackVideo, *this, [this] { videoclaimreward(); });
    RewardHandlers::add(RewardNumber::MainPageCoins, *this, [this] { Videocoinsclaim(); });
}

void MenuPageHandler::onDestroy() {
    // If another page has already taken over `Instance`, it is left alone.
    if (Instance == this) Instance.reset();
}

void MenuPageHandler::onFirstFrame() {
    Open();
    // Added after Open has set the slider, so that first setValue does not pass through this
    // listener and write the volume straight back.
    if (masterVolume) masterVolume->onValueChanged.addListener([this](float) { SetMasterVolFromSlider(); });
    showCoins();
    // The menu scene's file is read while the title comes in, not after the click on PLAY.
    if (eng::SceneManager::buildIndexOf(playScene) >= 0) eng::SceneManager::preload(playScene);
}

// May be called again on a page that is already running, so the title, button and fill tweens are
// stopped before they are started anew.
void MenuPageHandler::Open() {
    animateMenuBG();
    if (masterVolume)
        masterVolume->setValue(storedvalue::readFloatIn(savekeys::kMasterVolume, 0, 1).value_or(savekeys::kDefaultMasterVolume));
    eng::Tween::stop(gameObject());
    // Calls FillAmount on each update with a value rising evenly from 0 to 1, so the patch is half
    // filled after a quarter of a second.
    eng::Tween::valueTo(gameObject(), {.time = 0.5f, .easetype = eng::Ease::linear, .from = 0, .to = 1, .onupdate = "FillAmount"});
    if (Title) {
        eng::Tween::stop(*Title);
        eng::Tween::scaleFrom(*Title, {.x = 0, .y = 0, .time = 1.0f, .islocal = true, .easetype = eng::Ease::spring});
    }
    if (StartBtn) {
        eng::Tween::stop(*StartBtn);
        // The pulse may have been stopped partway, for example at 0.95. scaleFrom ends at the
        // scale the object has when it starts, so the button is first put back to full size.
        StartBtn->transform().setLocalScale({1, 1, 1});
        eng::Tween::scaleFrom(*StartBtn, {.x = 0, .y = 0, .time = 0.5f, .delay = 1.0f, .islocal = true, .easetype = eng::Ease::spring});
    }
    // The pop-in ends 1.5 seconds after Open (1.0 delay plus 0.5). animateStartBtn stops the
    // button's running tween, so a shorter `kPulseDelay` would cut the pop-in off.
    invoke("animateStartBtn", kPulseDelay);

    // A launch bonus put off in the launch scene is offered here.
    const Offer offer = offerOnArrival;
    // Cleared as soon as it is read, so opening the page again does not repeat the offer.
    offerOnArrival = Offer::None;
    if (offer == Offer::Welcome) setShown(welcomepopup, true);
    if (offer == Offer::WelcomeBack && welcomebackpopup) {
        // The close button stays hidden for `closeButtonDelay` and is then brought back by
        // activateclosebtn, so the offer cannot be dismissed at once.
        setShown(closebtn, false);
        welcomebackpopup->setActive(true);
        invoke("activateclosebtn", closeButtonDelay);
    }
    // Every few launches the ad manager's rating prompt waits here, when no bonus is offered.
    if (LaunchBonus::ratePromptOnArrival && offer == Offer::None)
        if (AdManager* a = AdManager::Get(); a && a->Ratepopup) a->Ratepopup->setActive(true);
    // Cleared even when a bonus took precedence, so the rating prompt is dropped for this arrival
    // and not saved for the next Open.
    LaunchBonus::ratePromptOnArrival = false;
}

void MenuPageHandler::FillAmount(float currentVal) {
    if (auto* img = TitlePatch ? TitlePatch->getComponent<eng::Image>() : nullptr) img->fillAmount = currentVal;
}

// Swings the background between 1.1 times and its resting scale, four seconds each way, until the
// tween is stopped.
void MenuPageHandler::animateMenuBG() {
    if (!MenuBG) return;
    eng::Tween::stop(*MenuBG);
    eng::Tween::scaleFrom(*MenuBG, {.x = 1.1f, .y = 1.1f, .time = 4, .islocal = true, .easetype = eng::Ease::linear,
                                    .looptype = eng::LoopType::pingPong});
}

void MenuPageHandler::animateStartBtn() {
    if (!StartBtn) return;
    eng::Tween::stop(*StartBtn);
    eng::Tween::scaleFrom(*StartBtn, {.x = 0.9f, .y = 0.9f, .time = 0.5f, .islocal = true, .easetype = eng::Ease::linear,
                                      .looptype = eng::LoopType::pingPong});
}

// The scene is checked first, so if it is not in the build the page stays usable and the loading
// object never appears.
void MenuPageHandler::PlayClick() {
    ButtonSFX();
    eng::log::debug("MenuPageHandler: play, loading \"", playScene, "\"");
    if (!scenecheck::inBuild(playScene, *this, "the play button")) return;
    eng::SceneManager::loadScene(playScene);
    setShown(LoadingObj, true);
}

void MenuPageHandler::QuickRaceClick() {
    ButtonSFX();
    if (!scenecheck::inBuild(quickRaceScene, *this, "the quick-race button")) return;
    eng::SceneManager::loadScene(quickRaceScene);
    setShown(LoadingObj, true);
}

void MenuPageHandler::SettingsClick() {
    ButtonSFX();
    if (settingsPageHandler* s = settingsPageHandler::Instance.get()) s->Open();
    else eng::log::error("MenuPageHandler on \"", name(), "\": the scene has no settings popup (settingsPageHandler)");
}

void MenuPageHandler::Moregames() {
    if (AdManager* a = ads(*this, "the publisher's page")) a->ShowMoregames();
}

void MenuPageHandler::WatchVideoBtnClick() {
    ButtonSFX();
    if (AdManager* a = ads(*this, "the coin video")) a->ShowRewardedVideo(RewardNumber::MainPageCoins);
}

// Pays for the main page's coin video. The reward number goes back to None afterwards, so it no
// longer names a reward that has been paid.
void MenuPageHandler::Videocoinsclaim() {
    StoreManager::AddCoins(kVideoCoins);
    showCoins();
    if (AdManager* a = AdManager::Get()) a->rewardnum = toInt(RewardNumber::None);
}

// Closing the popup is what pays the welcome coins, and each call pays them again, so it belongs
// only on that popup's button.
void MenuPageHandler::closewelcomepopup() {
    setShown(welcomepopup, false);
    StoreManager::AddCoins(kWelcomeCoins);
    showCoins();
}

// Declines the offer: unlike closing the welcome popup, this adds no coins.
void MenuPageHandler::closewelcomebackpopup() { setShown(welcomebackpopup, false); }

// The popup stays open while the video is requested; videoclaimreward hides it when the reward
// comes.
void MenuPageHandler::watchclaimreward() {
    if (AdManager* a = ads(*this, "the welcome-back video")) a->ShowRewardedVideo(RewardNumber::WelcomeBackVideo);
}

void MenuPageHandler::videoclaimreward() {
    setShown(welcomebackpopup, false);
    StoreManager::AddCoins(kVideoCoins);
    showCoins();
    if (AdManager* a = AdManager::Get()) a->rewardnum = toInt(RewardNumber::None);
}

void MenuPageHandler::activateclosebtn() { setShown(closebtn, true); }

void MenuPageHandler::SetMasterVolFromSlider() {
    if (!masterVolume) return;
    // Written before SetVolume, which is given no value of its own.
    eng::Store::setFloat(savekeys::kMasterVolume, masterVolume->value());
    if (race::SoundManager* s = race::SoundManager::instance.get()) s->SetVolume();
    eng::log::debug("MenuPageHandler: master volume ", masterVolume->value());
}

void MenuPageHandler::ButtonSFX() { playButtonSound(); }

// With a quit popup set, the player is asked first and QuitGame or StayClick answers; without one,
// going back quits immediately.
void MenuPageHandler::BackClick() {
    if (!quitpopup) {
        QuitGame();
        return;
    }
    ButtonSFX();
    quitpopup->setActive(true);
}

void MenuPageHandler::QuitGame() {
    eng::log::info("MenuPageHandler: the player quit from the main page");
    eng::Application::quit();
}

void MenuPageHandler::StayClick() {
    ButtonSFX();
    setShown(quitpopup, false);
}

// Nothing on this page watches the balance, so a method that changes the coins has to call this
// itself.
void MenuPageHandler::showCoins() {
    if (allcoinstext) allcoinstext->text = eng::formatN0(StoreManager::GetCoins());
}
