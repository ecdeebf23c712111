#pragma once
// The loading page shown while a scene loads: each time it shows, a picture picked at random
// from `LoadingImgs`, and a "Loading" text whose dots count up every 0.1 s ("Loading." to
// "Loading...." and round again) for as long as the page is up.
//
// While the page covers the whole screen with an opaque image, the cameras behind it draw
// nothing (their culling mask is cleared, and given back when the page goes): the world behind
// a loading cover cannot be seen, and drawing it only slows the load the cover waits for.
//
// Pictures are content paths (drawn by tools/menus/front_art.py). One that does not exist
// is named in the log once and left out; with none left the page keeps the picture it has.

#include <string>
#include <vector>

#include "platform/scene.h"

namespace eng {
class Camera;
class Text;
}

class LoadingPageHandler : public eng::Component {
    ENG_COMPONENT(LoadingPageHandler)
public:
    std::vector<std::string> LoadingImgs;  // picture paths under the content folder
    eng::Ref<eng::GameObject> LoadingImg;  // the object whose image shows the picture
    eng::Ref<eng::Text> LoadingTxt;
    int count = 0;  // animation step
    static constexpr float kStep = 0.1f;  // s between steps

    static void reflect(eng::FieldList<LoadingPageHandler>& r);
    void onCreate() override;
    void onEnable() override;
    void AnimLoadingTxt();
    /// The text for animation step `count` (after its increase), or "" to leave the text.
    static const char* textFor(int count);
    void onDisable() override;

private:
    /// True when the page's own image is opaque and its rectangle takes in every corner of the screen.
    bool coversScreen();
    struct Held {
        eng::Ref<eng::Camera> camera;
        uint32_t cullingMask;
        bool clearToSky;
    };
    std::vector<Held> held_;  // the cameras this page stopped, with what they drew
};
