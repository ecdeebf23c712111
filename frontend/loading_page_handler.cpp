#include "frontend/loading_page_handler.h"

#include <filesystem>

#include "platform/log.h"
#include "platform/math.h"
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
    if (count == 4) count = 0;
    if (LoadingTxt && *text) LoadingTxt->text = text;
    eng::log::debug("LoadingPageHandler: ", text);
    invoke("AnimLoadingTxt", kStep);
}
