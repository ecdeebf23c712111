/*
 * Runs the loading cover: it picks a picture, animates the text and stops the cameras behind it.
 * Creation filters the picture list once, and each enable draws from what is left. Enabling also
 * records and blanks the cameras if the cover is opaque and full-screen, and disabling puts their
 * settings back. The text runs on a self-renewing timer, apart from the camera handling.
 */
#include "frontend/loading_page_handler.h"

#include <filesystem>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/ui.h"

void LoadingPageHandler::reflect(eng::FieldList<LoadingPageHandler>& r) {
    r.field("LoadingImgs", &LoadingPageHandler::LoadingImgs)
        .field("LoadingImg", &LoadingPageHandler::LoadingImg)
        .field("LoadingTxt", &LoadingPageHandler::LoadingTxt)
        .field("count", &LoadingPageHandler::count);
    r.method("AnimLoadingTxt", &LoadingPageHandler::AnimLoadingTxt);
}

void LoadingPageHandler::onCreate() {
    std::erase_if(LoadingImgs, [this](const std::string& path) {
        std::error_code ec;
        // The error_code form reports a failed file query without throwing, so a path that cannot
        // be examined is dropped like a missing one.
        if (eng::Resources::isSafePath(path) && std::filesystem::is_regular_file(eng::Resources::resolve(path), ec))
            return false;
        eng::log::error("LoadingPageHandler on \"", name(), "\": LoadingImgs entry \"", path,
                        "\" is not a picture under the content folder; it is left out");
        return true;
    });
}

void LoadingPageHandler::onEnable() {
    if (auto* img = LoadingImg ? LoadingImg->getComponent<eng::Image>() : nullptr; img && !LoadingImgs.empty())
        img->sprite = LoadingImgs[static_cast<size_t>(eng::Random::range(0, static_cast<int>(LoadingImgs.size())))];
    count = 0;
    if (LoadingTxt) LoadingTxt->text = "Loading";
    // One chain of steps: shown again, the page goes on with the chain it had.
    if (!isInvoking("AnimLoadingTxt")) invoke("AnimLoadingTxt", kStep);
    // Cameras are collected only when none are held, or a second pass could lose the settings
    // still to be given back. Cameras that are disabled or already have an empty mask are left
    // alone, so this page does not later restore a setting it never changed.
    if (held_.empty() && coversScreen())
        for (eng::Camera* c : eng::findObjectsOfType<eng::Camera>()) {
            if (!c->enabled() || c->cullingMask == 0) continue;
            held_.push_back({c, c->cullingMask, c->clearToSky});
            c->cullingMask = 0;
            c->clearToSky = false;  // a plain clear: the sky is behind the cover too
        }
}

void LoadingPageHandler::onDisable() {
    // A scene load can destroy cameras while the page is up, so each reference is tested before
    // use. Emptying the list afterwards lets the next enable collect afresh.
    for (const Held& h : held_)
        if (eng::Camera* c = h.camera.get()) {
            c->cullingMask = h.cullingMask;
            c->clearToSky = h.clearToSky;
        }
    held_.clear();
}

bool LoadingPageHandler::coversScreen() {
    const auto* img = getComponent<eng::Image>();
    auto* rect = getComponent<eng::RectTransform>();
    // With alpha below 1 the world would show through, so the cameras must go on drawing.
    if (!img || !img->enabled() || img->color.a < 1 || !rect) return false;
    rect->refresh();
    const eng::Vec2 s = eng::Input::screenSize();
    // Tests the centres of the corner pixels, half a pixel in from the edges: on a 1920 by 1080
    // screen x is 0.5 or 1919.5 and y is 0.5 or 1079.5. A rectangle holding all four corners holds
    // everything between them.
    for (const eng::Vec2 corner : {eng::Vec2{0.5f, 0.5f}, eng::Vec2{s.x - 0.5f, 0.5f}, eng::Vec2{0.5f, s.y - 0.5f},
                                   eng::Vec2{s.x - 0.5f, s.y - 0.5f}})
        if (!rect->containsScreenPoint(corner)) return false;
    return true;
}

const char* LoadingPageHandler::textFor(int step) {
    switch (step) {
        case 0: return "Loading";
        case 1: return "Loading.";
        case 2: return "Loading..";
        case 3: return "Loading...";
        case 4: return "Loading....";
        default: return "";
    }
}

void LoadingPageHandler::AnimLoadingTxt() {
    count += 1;
    const char* text = textFor(count);
    // Wraps after the text is chosen, so step 4 still shows four dots and the next call shows one.
    // The steps run 1, 2, 3, 4, 1, a round of 0.4 s, and the plain "Loading" appears just when the
    // page is shown.
    if (count == 4) count = 0;
    if (LoadingTxt && *text) LoadingTxt->text = text;
    eng::log::debug("LoadingPageHandler: ", text);
    invoke("AnimLoadingTxt", kStep);
}
