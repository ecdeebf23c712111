#pragma once
// Sprites by the names scene data uses: "ui:rounded-panel", "ui:circle", "ui:gradient",
// "icon:<name or hex code point>", or an image file under the content folder. Made once per
// renderer and kept for its life.

#include <map>
#include <string>

#include "engine/ui/sprite.h"

namespace eng::render {
class Renderer;
}

namespace eng::ui {

class SpriteLibrary {
public:
    explicit SpriteLibrary(render::Renderer& renderer);
    /// Different for every library made in the process (never 0).
    uint64_t id() const { return id_; }
    /// The sprite of `name`; null for "" (plain colour). An unknown name logs once (naming
    /// `user`, the object asking) and gives null.
    SpriteRef get(const std::string& name, const std::string& user);
    render::Renderer& renderer() const { return renderer_; }

    /// Font Awesome code point of an icon name ("cog", "pause", ...), or 0.
    static char32_t iconCode(const std::string& name);

private:
    SpriteRef make(const std::string& name, const std::string& user);
    render::Renderer& renderer_;
    uint64_t id_;
    std::map<std::string, SpriteRef, std::less<>> cache_;
};

}  // namespace eng::ui
