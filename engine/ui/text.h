#pragma once
// A text label: UTF-8 text laid out in the element's rectangle with a font, size, colour,
// alignment and an optional outline.

#include <memory>
#include <string>

#include "platform/math.h"

namespace eng::ui {

class Font;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text {
public:
    std::string text;
    std::shared_ptr<Font> font;  // null: the UI's default font
    int fontSize = 14;           // canvas units
    Color color{0.196f, 0.196f, 0.196f, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;            // wrap at the rectangle's width; else run past it
    float lineSpacing = 1.0f;
    bool outline = false;
    Color outlineColor{0, 0, 0, 0.5f};
    float outlineWidth = 1.0f;   // canvas units
    bool enabled = true;
    bool raycastTarget = true;
};

}  // namespace eng::ui
