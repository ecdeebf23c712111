#pragma once
// The offline network's full-screen advert: the game's own promotion over everything else,
// with a countdown and a close button that appears when the format's rule allows. A rewarded
// advert pays only once its countdown has run out; closing it before pays nothing. It counts
// down in real frame time, so a paused game (time scale 0) does not hold it, and it runs the
// same without a window. Its object is kept across scene loads.

#include <functional>
#include <string>

#include "platform/ads.h"
#include "platform/scene.h"

namespace eng {
class Text;
class Image;
}  // namespace eng

namespace eng::ads {

class HouseAdvert : public Component {
    ENG_COMPONENT(HouseAdvert)
public:
    struct Def {
        uint64_t advert = 0;
        AdFormat format = AdFormat::Interstitial;
        float seconds = 5;            // until the advert has run to its end
        float closeAfterSeconds = 3;  // until the close button appears
        bool autoClose = false;       // close by itself when allowed (no player)
        Reward reward;
        std::string title, tagline;
    };
    /// The full-screen house advert on screen now, if any.
    static Ref<HouseAdvert> current;

    /// Puts the advert on screen; posts opening and impression.
    void begin(Def def);
    /// The close button: posts the reward (if earned and not yet posted) and closed, then
    /// takes the advert down. Ignored until the button is shown.
    void Close();
    /// Takes the advert down without events (the advert was destroyed).
    void takeDown();

    const Def& def() const { return def_; }
    float elapsed() const { return elapsed_; }
    float remaining() const;
    bool closeAllowed() const { return elapsed_ >= def_.closeAfterSeconds; }
    bool rewardEarned() const { return rewardPosted_; }
    bool rewarded() const { return def_.format == AdFormat::Rewarded || def_.format == AdFormat::RewardedInterstitial; }
    /// The countdown or reward line as shown now.
    std::string statusText() const;

    static void reflect(FieldList<HouseAdvert>& r) { r.method("Close", &HouseAdvert::Close); }
    void onFrame() override;
    void onDestroy() override;

private:
    void build();
    void refresh();
    Def def_;
    float elapsed_ = 0;
    bool begun_ = false;
    bool closed_ = false;
    bool rewardPosted_ = false;
    Ref<Text> countdown_;
    Ref<Text> status_;
    Ref<Image> progress_;
    Ref<GameObject> closeButton_;
};

/// The offline network's banner: a strip at the top or bottom of the screen.
class HouseBanner : public Component {
    ENG_COMPONENT(HouseBanner)
public:
    uint64_t advert = 0;
    void begin(uint64_t advert, AdPosition position, const std::string& title);
};

/// A new screen canvas kept across scene loads, over the game's canvases, for a house
/// advert (or, under the full-screen ones, a banner).
GameObject* makeHouseAdvertObject(bool banner);

}  // namespace eng::ads
