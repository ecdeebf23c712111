#pragma once
// The main page of the "MainMenu" scene, the title screen before the menu scene: the title
// reveal, a breathing background over the background race, a pulsing play button, the coin
// balance, the master volume slider, the settings popup, the publisher's other games, a coin
// video (reward 8), and the page's own bonus popups (welcome: 1000 coins; welcome back: a
// video for 2500, reward 7). Play loads the menu scene behind the loading cover.
//
// The launch scene offers the launch bonus first (the ad manager's popups). A player who
// puts that popup off ("later", or the back key) gets the offer again here: the launch scene
// leaves it in `offerOnArrival`, and Open shows the matching popup of this page.

#include <string>

#include "platform/scene.h"

namespace eng {
class Canvas;
class Slider;
class Text;
}  // namespace eng

class MenuPageHandler : public eng::Component {
    ENG_COMPONENT(MenuPageHandler)
public:
    /// The live main page; empty when the scene has none.
    static eng::Ref<MenuPageHandler> Instance;

    /// A launch bonus put off in the launch scene, offered again when this page opens.
    enum class Offer { None, Welcome, WelcomeBack };
    static inline Offer offerOnArrival = Offer::None;

    eng::Ref<eng::GameObject> TitlePatch;  // band behind the title, revealed by its fill amount
    eng::Ref<eng::GameObject> Title;
    eng::Ref<eng::GameObject> StartBtn;
    eng::Ref<eng::GameObject> SettingsBtn, Moregamesbtn, WatchVideoBtn, fullGameBtn;  // not driven
    eng::Ref<eng::GameObject> MenuBG;            // background picture, breathes
    eng::Ref<eng::GameObject> welcomepopup;      // first-visit bonus popup
    eng::Ref<eng::GameObject> welcomebackpopup;  // returning-player bonus popup
    eng::Ref<eng::GameObject> closebtn;          // close button of the welcome-back popup, revealed late
    float OffsetX = 640, OffsetY = 360;          // canvas offsets, reference units
    eng::Ref<eng::GameObject> LoadingObj;        // cover shown while the menu scene loads
    eng::Ref<eng::Slider> masterVolume;
    eng::Ref<eng::Text> allcoinstext;
    eng::Ref<eng::Canvas> mainCanvas;
    float canvasScale = 1;
    /// Optional: the popup that asks before the game quits (back key on the page).
    eng::Ref<eng::GameObject> quitpopup;
    /// The scene the play button loads.
    std::string playScene = "CarMenu";
    /// The scene of the quick-race button (the selection flow).
    std::string quickRaceScene = "GameMode";
    /// Seconds after the welcome-back popup shows until its close button appears.
    float closeButtonDelay = 2;

    static constexpr int kWelcomeCoins = 1000;
    static constexpr int kVideoCoins = 2500;
    static constexpr float kPulseDelay = 1.6f;  // s: after the play button's entrance

    static void reflect(eng::FieldList<MenuPageHandler>& r);
    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

    void Open();
    void PlayClick();
    /// Leaves for the selection flow (quickRaceScene) behind the loading cover.
    void QuickRaceClick();
    void SettingsClick();
    void Moregames();
    void WatchVideoBtnClick();
    void closewelcomepopup();
    void closewelcomebackpopup();
    void watchclaimreward();
    void videoclaimreward();  // reward 7
    void Videocoinsclaim();   // reward 8
    void activateclosebtn();
    void SetMasterVolFromSlider();
    void ButtonSFX();
    void animateMenuBG();
    void animateStartBtn();
    void FillAmount(float currentVal);
    /// Back key on the page: the quit question, or quitting when there is none.
    void BackClick();
    void QuitGame();
    void StayClick();

private:
    void showCoins();
};
