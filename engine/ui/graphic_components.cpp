// Text and Image of platform/ui.h.
#include <map>

#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/scene_path.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_node.h"
#include "engine/ui/ui_system.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace eng {
namespace {

// Fonts by the names scene data uses; a font that does not load is asked for once.
std::shared_ptr<ui::Font> fontNamed(const std::string& name, const GameObject& user) {
    // An empty name gives null without a log line. The name "bold" is answered before the cache
    // and the resolver, so it is reserved and cannot name a font file.
    if (name.empty()) return nullptr;
    if (name == "bold") return ui::Font::defaultFont(true);
    static std::map<std::string, std::shared_ptr<ui::Font>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string file = Resources::resolve(name);
    // A path that does not resolve skips loading and ends up as the same null as a failed load.
    std::shared_ptr<ui::Font> f = file.empty() ? nullptr : ui::Font::load(file);
    if (!f) log::error(ui::objectPath(user), ": Text.font \"", name, "\" cannot be loaded; the game's font is used");
    // Null is stored too, so the error names only the first object that asked for the font.
    cache.emplace(name, f);
    return f;
}

}  // namespace

void Text::syncTo(ui::Node& node, const ui::SyncContext&) {
    if (!node.text) node.text = std::make_unique<ui::Text>();
    ui::Text& t = *node.text;
    if (t.text != text) t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    // The cast carries the number over, so both enums must keep the same values in the same order.
    t.alignment = static_cast<ui::TextAnchor>(alignment);
    t.wrap = wrap;
    t.lineSpacing = lineSpacing;
    t.outline = outline;
    t.outlineColor = outlineColor;
    t.outlineWidth = outlineWidth;
    t.enabled = enabled();
    t.raycastTarget = raycastTarget;
    // The font is looked up only when the name differs from the last one resolved. The other
    // fields are copied on every sync.
    if (font != resolvedFont_) {
        resolvedFont_ = font;
        t.font = fontNamed(font, gameObject());
    }
}

void Text::detach(ui::Node& node) { node.text.reset(); }

void Image::syncTo(ui::Node& node, const ui::SyncContext& ctx) {
    if (!node.image) node.image = std::make_unique<ui::Image>();
    ui::Image& im = *node.image;
    im.color = color;
    im.enabled = enabled();
    im.raycastTarget = raycastTarget;
    im.type = static_cast<ui::Image::Type>(imageType);
    im.fillMethod = static_cast<ui::Image::FillMethod>(fillMethod);
    im.fillOrigin = fillOrigin;
    im.fillClockwise = fillClockwise;
    im.preserveAspect = preserveAspect;
    im.setFillAmount(fillAmount);
    // Sprites are textures of the renderer: looked up once there is one.
    if (ctx.sprites && (sprite != resolvedSprite_ || ctx.sprites->id() != resolvedLibrary_)) {
        // Name and library id are stored before the lookup, so a failed sprite is not asked for
        // again until one of them changes. A new library forces a fresh lookup even for the same
        // name.
        resolvedSprite_ = sprite;
        resolvedLibrary_ = ctx.sprites->id();
        // The object path is built by walking up the parents, so that cost is paid only when a
        // lookup happens.
        im.sprite = ctx.sprites->get(sprite, ui::objectPath(gameObject()) + ": Image.sprite");
    }
}

void Image::detach(ui::Node& node) { node.image.reset(); }

}  // namespace eng
