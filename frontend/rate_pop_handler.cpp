/*
 * Drives the star popup from opening to the final notice. Open resets the stars and both buttons,
 * StarClick picks which button to offer, and that button's handler saves the rated key before
 * rated() tells the listeners and closes. The listeners are kept in a static table apart from any
 * popup instance, so they can subscribe before one exists and stay after it is destroyed.
 */
#include "frontend/rate_pop_handler.h"

#include <map>

#include "monetisation/ads_settings.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/url.h"
#include "state/save_keys.h"

eng::Ref<RatePopHandler> RatePopHandler::instance;

namespace {
struct Listeners {
    int next = 1;
    std::map<int, RatePopHandler::RateSuccessCheck> byId;
};
// Nothing here drops listeners with a scene, so a callback that captures an object must be
// unsubscribed before that object dies.
Listeners& listeners() {
    static Listeners l;
    return l;
}
void setShown(const eng::Ref<eng::GameObject>& g, bool on) {
    if (g) g->setActive(on);
}
}  // namespace

int RatePopHandler::subscribeRateSuccess(RateSuccessCheck listener) {
    // Ids start at 1 and are not reused, so an old id cannot remove a newer listener; erasing an
    // unknown id does nothing.
    const int id = listeners().next++;
    listeners().byId[id] = std::move(listener);
    return id;
}

void RatePopHandler::unsubscribeRateSuccess(int id) { listeners().byId.erase(id); }

void RatePopHandler::reflect(eng::FieldList<RatePopHandler>& r) {
    r.field("PopUp", &RatePopHandler::PopUp)
        .field("FillStars", &RatePopHandler::FillStars)
        .field("RateBtn", &RatePopHandler::RateBtn)
        .field("ThankYouBtn", &RatePopHandler::ThankYouBtn)
        .field("Desc", &RatePopHandler::Desc);
    r.method("Open", &RatePopHandler::Open)
        .method("StarClick", &RatePopHandler::StarClick)
        .method("RateClick", &RatePopHandler::RateClick)
        .method("ThankYouClick", &RatePopHandler::ThankYouClick)
        .method("Close", &RatePopHandler::Close);
}

void RatePopHandler::onCreate() {
    instance = this;
    gameObject().setActive(false);
}

void RatePopHandler::onDestroy() {
    // Clears the reference just when it still points here, so a popup that has since taken the
    // slot keeps it.
    if (instance == this) instance.reset();
}

void RatePopHandler::Open() {
    gameObject().setActive(true);
    for (const auto& star : FillStars) setShown(star, false);
    setShown(ThankYouBtn, false);
    setShown(RateBtn, false);
    if (PopUp) {
        eng::Tween::stop(*PopUp);
        PopUp->transform().setLocalPosition({0, 0, 0});
        // The popup was put at its resting place above, because moveFrom ends where the object is
        // now; it drops in from y 1000.
        eng::Tween::moveFrom(*PopUp, {.y = 1000, .time = 0.4f, .islocal = true, .easetype = eng::Ease::spring});
    }
}

void RatePopHandler::StarClick(int StarCount) {
    setShown(RateBtn, false);
    setShown(ThankYouBtn, false);
    // StarCount 3 lights entries 0 to 2 and offers the thank-you; 4 lights 0 to 3 and offers the
    // store. The size check guards against a shorter star list.
    for (int i = 0; i < StarCount && i < static_cast<int>(FillStars.size()); ++i) setShown(FillStars[i], true);
    setShown(StarCount >= 4 ? RateBtn : ThankYouBtn, true);
}

void RatePopHandler::RateClick() {
    eng::Store::setString(savekeys::kIsRated, savekeys::kIsRatedValue);
    // A bad address in the settings is refused (and logged) by the URL facility; the player
    // is thanked all the same.
    eng::Url::open(AdsSettings::withId(AdsSettings::load().appDetailsAddress, eng::Application::identifier()));
    rated();
}

void RatePopHandler::ThankYouClick() {
    eng::Store::setString(savekeys::kIsRated, savekeys::kIsRatedValue);
    rated();
}

void RatePopHandler::rated() {
    // Erasing from the map being walked would invalidate the loop's iterator. With the copy, a
    // listener removed during this round is still called once.
    auto copy = listeners().byId;  // a listener may unsubscribe
    for (auto& [id, f] : copy)
        if (f) f();
    Close();
}

void RatePopHandler::Close() { gameObject().setActive(false); }
