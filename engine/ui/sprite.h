#pragma once
// A sprite: part of a texture with its size in pixels and, for nine-slicing, its borders.

#include <memory>
#include <string>

#include "engine/render/render_types.h"

namespace eng::ui {

struct Sprite {
    std::string name;
    render::TextureId texture;         // none: plain white
    render::Rect uv{0, 0, 1, 1};       // top-left origin
    Vec2 size{1, 1};                   // pixels
    float border[4] = {0, 0, 0, 0};    // left, bottom, right, top in pixels (nine-slice)
};
using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace eng::ui
