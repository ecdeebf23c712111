/*
 * Turns sprite names from scene data into shared sprites, made on first use and then kept. get
 * answers from the cache and otherwise calls make, which chooses between generated shapes, font
 * icons and texture files. A name that fails yields null and is cached the same way.
 */
#include "engine/ui/sprite_library.h"

#include <charconv>
#include <memory>

#include "engine/render/renderer.h"
#include "engine/ui/sprites.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace eng::ui {
namespace {

struct IconName {
    const char* name;
    char32_t code;
};
// The icons the menus and the HUD use (Font Awesome 4 code points).
constexpr IconName kIcons[] = {
    {"cog", 0xf013},       {"pause", 0xf04c},        {"play", 0xf04b},       {"home", 0xf015},
    {"refresh", 0xf021},   {"star", 0xf005},         {"star-o", 0xf006},     {"lock", 0xf023},
    {"unlock", 0xf09c},    {"check", 0xf00c},        {"times", 0xf00d},      {"arrow-left", 0xf060},
    {"arrow-right", 0xf061}, {"chevron-left", 0xf053}, {"chevron-right", 0xf054}, {"volume-up", 0xf028},
    {"volume-off", 0xf026}, {"video-camera", 0xf03d}, {"shopping-cart", 0xf07a}, {"trophy", 0xf091},
    {"flag-checkered", 0xf11e}, {"car", 0xf1b9},      {"truck", 0xf0d1},      {"bolt", 0xf0e7},
    {"camera", 0xf030},    {"gamepad", 0xf11b},      {"money", 0xf0d6},      {"gift", 0xf06b},
    {"question", 0xf128},  {"info", 0xf129},         {"exclamation-triangle", 0xf071},
};

// Each library takes the next number, so Image::syncTo can tell by id that the library was
// replaced and look its sprite up again.
uint64_t gNextLibrary = 1;

}  // namespace

SpriteLibrary::SpriteLibrary(render::Renderer& renderer) : renderer_(renderer), id_(gNextLibrary++) {}

// The table is tried first, then the name is read as a hexadecimal code. "f013" gives 0xf013,
// "f013x" fails because parsing stops early, and "bad" parses but lies outside e000 to f8ff, the
// private use range. 0 means unknown.
char32_t SpriteLibrary::iconCode(const std::string& name) {
    for (const auto& i : kIcons)
        if (name == i.name) return i.code;
    unsigned code = 0;
    auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), code, 16);
    if (ec == std::errc() && p == name.data() + name.size() && code >= 0xe000 && code <= 0xf8ff) return code;
    return 0;
}

// Users of one name share one sprite. `user` serves only the log lines, so a failure names whoever
// asked first.
SpriteRef SpriteLibrary::get(const std::string& name, const std::string& user) {
    if (name.empty()) return nullptr;
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    SpriteRef s = make(name, user);
    cache_.emplace(name, s);  // failures too: logged once
    return s;
}

// The order matters: exact "ui:" names come first, then the prefixes, and what remains is taken as
// a file path.
SpriteRef SpriteLibrary::make(const std::string& name, const std::string& user) {
    if (name == "ui:rounded-panel") return sprites::roundedPanel(renderer_, 64, 16);
    if (name == "ui:rounded-small") return sprites::roundedPanel(renderer_, 32, 8);
    if (name == "ui:circle") return sprites::circle(renderer_, 64);
    if (name == "ui:gradient") return sprites::gradient(renderer_, Color::white(), {0.7f, 0.7f, 0.7f, 1});
    if (name.starts_with("icon:")) {
        // Skips the five characters of "icon:".
        char32_t code = iconCode(name.substr(5));
        if (!code) {
            log::error(user, ": unknown icon \"", name, "\" (use a Font Awesome name such as icon:cog, or icon:f013)");
            return nullptr;
        }
        return sprites::icon(renderer_, code, 64);
    }
    // Any other "ui:" name stops here, so a misspelt one is reported with the valid choices and
    // not searched for as a file.
    if (name.starts_with("ui:")) {
        log::error(user, ": unknown sprite \"", name, "\" (ui:rounded-panel, ui:rounded-small, ui:circle, ui:gradient)");
        return nullptr;
    }
    std::string file = Resources::resolve(name);
    if (file.empty()) {
        log::error(user, ": sprite path \"", name, "\" leaves the content folder; drawn as a plain colour");
        return nullptr;
    }
    // A missing file logs and gives the checker texture: a visible fault.
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = renderer_.loadTexture(file, {.mipmaps = true, .repeat = false});
    // The size can be asked for only after loading has given the texture id. uv and border keep
    // their defaults: the whole texture, without nine-slice borders.
    s->size = renderer_.textureSize(s->texture);
    return s;
}

}  // namespace eng::ui
