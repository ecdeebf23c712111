/*
 * Scrolls one material of a mesh by setting its texture offset from the game clock each frame; the
 * flags choose the axis and the direction.
 */
#include "vehicles/arrow_panel_animation.h"

#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"

void ArrowPanelAnimation::reflect(eng::FieldList<ArrowPanelAnimation>& r) {
    r.field("StartAnimation", &ArrowPanelAnimation::StartAnimation);
    r.field("AnimationSpeed", &ArrowPanelAnimation::AnimationSpeed);
    r.field("ToLeft", &ArrowPanelAnimation::ToLeft);
    r.field("backward", &ArrowPanelAnimation::backward);
    r.field("front", &ArrowPanelAnimation::front);
    r.field("offset", &ArrowPanelAnimation::offset);
    r.field("indexValue", &ArrowPanelAnimation::indexValue);
}

void ArrowPanelAnimation::onFrame() {
    // Taken from absolute game time rather than added up, so boards with equal speeds stay in
    // step: after 3 s at 0.5 the offset is 1.5, or -1.5 when reversed below.
    offset = eng::Time::gameTime() * AnimationSpeed;
    auto* renderer = getComponent<eng::MeshRenderer>();
    if (!renderer) return;
    std::vector<eng::Material*> mats = renderer->materialArray();
    if (indexValue < 0 || indexValue >= static_cast<int>(mats.size()) || !mats[0]) {
        // reported_ limits the message to once per component, since this runs every frame.
        if (!reported_)
            eng::log::error("ArrowPanelAnimation on \"", name(), "\": field indexValue ", indexValue,
                            " is not a material slot of the renderer (", mats.size(), " slots); nothing scrolls");
        reported_ = true;
        return;
    }
    const eng::Vec2 main = mats[0]->mainTextureOffset;
    if (front) {
        if (backward) offset = -offset;
        mats[indexValue]->mainTextureOffset = {main.x, offset};
    } else {
        if (ToLeft) offset = -offset;
        mats[indexValue]->mainTextureOffset = {offset, main.y};
    }
}
