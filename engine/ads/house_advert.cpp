/*
 * Draws the offline network's adverts with the game's own UI and runs the full-screen ones from
 * opening to closing. After begin has built the widgets, onFrame adds up unscaled time, posts a
 * reward that has come due, refreshes the widgets and may close the advert itself. Close posts the
 * closing event and ends in takeDown, which the network also calls directly when an advert is
 * destroyed. begun_ and closed_ bound the time in which frames count, and rewardPosted_ lets the
 * reward go out once.
 */
#include "engine/ads/house_advert.h"

#include <cmath>

#include "engine/ads/ads_facility.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace eng::ads {

// The network refuses to show a second full-screen advert while this is set. begin sets it;
// takeDown or onDestroy clears it.
Ref<HouseAdvert> HouseAdvert::current;

namespace {

constexpr int kSortOrder = 1000;  // over every canvas of the game

// The defaults describe a 100 by 100 box centred on its parent, so callers name only what differs.
struct Box {
    const char* anchors = "center";
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
};

GameObject* uiObject(const char* name, GameObject* parent, const Box& b) {
    GameObject* g = createObject(name, parent);
    auto* rt = g->addComponent<RectTransform>();
    rt->anchors = b.anchors;
    rt->pivot = b.pivot;
    rt->anchoredPosition = b.position;
    rt->sizeDelta = b.size;
    return g;
}

Image* image(GameObject* g, const char* sprite, Color c, bool takesPointer = false) {
    auto* i = g->addComponent<Image>();
    i->sprite = sprite;
    i->color = c;
    // Only the backdrop, the close button and the banner strip ask for pointer hits; the other
    // images leave this off.
    i->raycastTarget = takesPointer;
    if (std::string_view(sprite) == "ui:rounded-panel") i->imageType = ImageType::Sliced;
    return i;
}

Text* text(GameObject* g, std::string s, int size, Color c, bool bold = false, TextAnchor a = TextAnchor::MiddleCenter) {
    auto* t = g->addComponent<Text>();
    t->text = std::move(s);
    t->fontSize = size;
    t->color = c;
    t->font = bold ? "bold" : "";
    t->alignment = a;
    t->raycastTarget = false;
    return t;
}

GameObject* screenCanvas(const char* name, int sortOrder) {
    GameObject* root = createObject(name);
    // Keeps the advert up through a scene load, so its countdown goes on and its Closed event can
    // still come.
    dontDestroyOnLoad(*root);
    auto* scaler = root->addComponent<CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    root->addComponent<Canvas>()->sortOrder = sortOrder;
    return root;
}

}  // namespace

// Clamped because the last frame usually overshoots: at 5.01 s of a 5 s advert this gives 0, not
// -0.01.
float HouseAdvert::remaining() const { return std::max(0.0f, def_.seconds - elapsed_); }

// The order of the tests matters, since closing is normally still allowed once the reward is
// posted. For a rewarded advert of 15 s that may close after 5 s, at 7.4 s there are 7.6 s left,
// shown as 8 in the "Close now and you get nothing" line; from 15 s on, the first line wins.
std::string HouseAdvert::statusText() const {
    int left = static_cast<int>(std::ceil(remaining()));
    if (rewarded()) {
        if (rewardPosted_) return "Reward earned! Close the advert to collect it.";
        if (closeAllowed()) return "Reward in " + std::to_string(left) + " s. Close now and you get nothing.";
        return "Watch to the end for your reward: " + std::to_string(left) + " s";
    }
    if (closeAllowed()) return "You can close this advert now.";
    return "Advert: " + std::to_string(left) + " s";
}

// def_ has to be stored first, because build and refresh both read it, and build comes before
// refresh so that there are widgets to fill. Until begun_ is set, onFrame and Close do nothing.
void HouseAdvert::begin(Def def) {
    def_ = std::move(def);
    begun_ = true;
    current = this;
    build();
    refresh();
    auto& f = AdsFacility::get();
    f.post(AdEventRecord{.advert = def_.advert, .kind = AdEventRecord::Kind::Opening});
    f.post(AdEventRecord{.advert = def_.advert, .kind = AdEventRecord::Kind::Impression});
    log::info("ads: house ", formatName(def_.format), " advert ", def_.advert, " on screen for ", def_.seconds,
              " s, close after ", def_.closeAfterSeconds, " s");
}

void HouseAdvert::build() {
    GameObject* root = &gameObject();
    const Color white{1, 1, 1, 1}, gold{1, 0.8f, 0.15f, 1}, dim{0.75f, 0.8f, 0.9f, 1};

    image(uiObject("Backdrop", root, {.anchors = "stretch", .size = {0, 0}}), "ui:gradient",
          {0.04f, 0.06f, 0.16f, 1}, /*takesPointer=*/true);  // nothing behind the advert takes clicks

    GameObject* card = uiObject("Card", root, {.position = {0, 10}, .size = {760, 420}});
    image(card, "ui:rounded-panel", {0.1f, 0.14f, 0.3f, 0.95f});
    image(uiObject("Truck", card, {.position = {0, 90}, .size = {150, 150}}), "icon:truck", gold);
    text(uiObject("Title", card, {.position = {0, -20}, .size = {700, 80}}), def_.title, 64, white, true);
    text(uiObject("Tagline", card, {.position = {0, -85}, .size = {700, 40}}), def_.tagline, 28, dim);
    text(uiObject("Label", card, {.anchors = "top-left", .pivot = {0, 1}, .position = {18, -14}, .size = {320, 28}}),
         rewarded() ? "REWARDED ADVERT" : "ADVERT", 18, dim, true, TextAnchor::UpperLeft);

    GameObject* bar = uiObject("Progress", card, {.anchors = "bottom", .pivot = {0.5f, 0}, .position = {0, 28}, .size = {680, 14}});
    image(bar, "ui:rounded-panel", {0, 0, 0, 0.5f});
    GameObject* fill = uiObject("Fill", bar, {.anchors = "stretch", .size = {-4, -4}});
    progress_ = image(fill, "", gold);
    // A horizontally filled image lets refresh show the progress through fillAmount alone, without
    // resizing the bar.
    progress_->imageType = ImageType::Filled;
    progress_->fillMethod = FillMethod::Horizontal;
    progress_->fillAmount = 0;

    status_ = text(uiObject("Status", card, {.anchors = "bottom", .pivot = {0.5f, 0}, .position = {0, 52}, .size = {700, 36}}),
                   "", 24, white);

    GameObject* dial = uiObject("Countdown", root, {.anchors = "top-right", .pivot = {1, 1}, .position = {-30, -30}, .size = {84, 84}});
    image(dial, "ui:circle", {0, 0, 0, 0.6f});
    countdown_ = text(uiObject("Seconds", dial, {.anchors = "stretch", .size = {0, 0}}), "", 38, white, true);

    closeButton_ = uiObject("Close", root, {.anchors = "top-right", .pivot = {1, 1}, .position = {-130, -30}, .size = {84, 84}});
    image(closeButton_.get(), "ui:circle", {0.9f, 0.25f, 0.2f, 1}, true);
    auto* button = closeButton_->addComponent<Button>();
    // The listener keeps a Ref and tests it, so a click that arrives after the component is gone
    // does nothing.
    button->onClick.addListener([self = Ref<HouseAdvert>(this)] {
        if (self) self->Close();
    });
    image(uiObject("Icon", closeButton_.get(), {.size = {44, 44}}), "icon:times", white);
    // Hidden until refresh finds that closing is allowed. With closeAfterSeconds at 0 that is
    // already the refresh inside begin.
    closeButton_->setActive(false);
}

void HouseAdvert::refresh() {
    // Rounded up, so 0.2 s left still reads 1 and 0 appears only when the time has run out.
    if (countdown_) countdown_->text = std::to_string(static_cast<int>(std::ceil(remaining())));
    if (status_) status_->text = statusText();
    // An advert of zero length counts as complete, which also avoids dividing by zero.
    if (progress_) progress_->fillAmount = def_.seconds > 0 ? std::min(1.0f, elapsed_ / def_.seconds) : 1.0f;
    if (closeButton_) closeButton_->setActive(closeAllowed());
}

void HouseAdvert::onFrame() {
    if (!begun_ || closed_) return;
    elapsed_ += Time::unscaledFrameTime();
    // Comes before refresh, so the status line reports the reward in the same frame in which it is
    // posted.
    if (rewarded() && !rewardPosted_ && elapsed_ >= def_.seconds) {
        rewardPosted_ = true;
        AdsFacility::get().post(
            AdEventRecord{.advert = def_.advert, .kind = AdEventRecord::Kind::EarnedReward, .reward = def_.reward});
    }
    refresh();
    // A rewarded advert waits for its reward, not just for the close rule: with 15 s and closing
    // after 5 s it closes itself at 15 s, while an interstitial of 5 s with closing after 3 s does
    // so at 3 s.
    if (def_.autoClose && closeAllowed() && (!rewarded() || rewardPosted_)) Close();
}

void HouseAdvert::Close() {
    // The button is not the only way in, as reflect also publishes Close by name, so the time rule
    // is tested here and not left to the button's visibility.
    if (!begun_ || closed_ || !closeAllowed()) return;
    closed_ = true;
    if (rewarded() && !rewardPosted_)
        log::info("ads: rewarded house advert ", def_.advert, " closed after ", elapsed_, " of ", def_.seconds,
                  " s: no reward");
    // No reward is posted from here; onFrame has already done that if the advert ran to its end.
    AdsFacility::get().post(AdEventRecord{.advert = def_.advert, .kind = AdEventRecord::Kind::Closed});
    takeDown();
}

void HouseAdvert::takeDown() {
    closed_ = true;
    // Released at once, so the network can show another advert without waiting for onDestroy. The
    // comparison leaves current alone if it refers to a different advert.
    if (current == this) current.reset();
    destroy(&gameObject());
}

// Covers an object that is destroyed without going through takeDown.
void HouseAdvert::onDestroy() {
    if (current == this) current.reset();
}

// Any position other than Top puts the strip at the bottom. The banner posts no events and has no
// countdown; it stays until the network destroys it.
void HouseBanner::begin(uint64_t id, AdPosition position, const std::string& title) {
    advert = id;
    GameObject* root = &gameObject();
    bool top = position == AdPosition::Top;
    GameObject* strip = uiObject("Strip", root, {.anchors = top ? "top-stretch" : "bottom-stretch",
                                                 .pivot = {0.5f, top ? 1.0f : 0.0f}, .size = {0, 60}});
    image(strip, "ui:gradient", {0.1f, 0.14f, 0.3f, 0.95f}, true);
    image(uiObject("Truck", strip, {.anchors = "left", .pivot = {0, 0.5f}, .position = {20, 0}, .size = {44, 44}}),
          "icon:truck", {1, 0.8f, 0.15f, 1});
    text(uiObject("Title", strip, {.anchors = "stretch", .size = {-100, 0}}), title + "  -  advert", 26, {1, 1, 1, 1}, true);
}

// The house adverts' canvases, made here so the network needs no UI types.
GameObject* makeHouseAdvertObject(bool banner) {
    // A banner sorts at 999 and a full-screen advert at 1000, so the full-screen one covers a
    // banner that is up at the same time.
    return screenCanvas(banner ? "HouseBanner" : "HouseAdvert", banner ? kSortOrder - 1 : kSortOrder);
}

}  // namespace eng::ads
