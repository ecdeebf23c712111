#pragma once
// The settings popup of the main page: it frames the music and sound switches and the way to
// the rating popup, animates in, and asks for an interstitial when it closes. It starts
// shown and hides itself on create, so its single instance exists from the scene load on.

#include "platform/scene.h"

namespace eng {
class Toggle;
}

class settingsPageHandler : public eng::Component {
    ENG_COMPONENT(settingsPageHandler)
public:
    static eng::Ref<settingsPageHandler> Instance;

    eng::Ref<eng::GameObject> Title;  // not animated
    eng::Ref<eng::GameObject> CloseBtn;
    eng::Ref<eng::GameObject> PopUp;
    int OffsetX = 640;  // not read
    int OffsetY = 360;  // not read
    /// Optional switches of the saved music ("mkey") and sound ("skey") settings.
    eng::Ref<eng::Toggle> musicToggle;
    eng::Ref<eng::Toggle> soundToggle;

    static void reflect(eng::FieldList<settingsPageHandler>& r);
    void onCreate() override;
    void onDestroy() override;

    void Open();
    void Close();
    /// The switches' handlers: save the setting and pass it to the players.
    void MusicToggle(bool on);
    void SoundToggle(bool on);
    /// Opens the five-star rating popup of the scene over this one.
    void RateClick();
};
