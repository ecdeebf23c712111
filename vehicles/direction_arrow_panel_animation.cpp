/*
 * Slides a material's texture sideways while StartAnimation is set, leaving its v offset as it
 * was.
 */
#include "vehicles/direction_arrow_panel_animation.h"

#include "platform/render.h"
#include "platform/time.h"

void DirectionArrowPanelAnimation::reflect(eng::FieldList<DirectionArrowPanelAnimation>& r) {
    r.field("StartAnimation", &DirectionArrowPanelAnimation::StartAnimation);
    r.field("AnimationSpeed", &DirectionArrowPanelAnimation::AnimationSpeed);
    r.field("ToLeft", &DirectionArrowPanelAnimation::ToLeft);
    r.field("offset", &DirectionArrowPanelAnimation::offset);
}

void DirectionArrowPanelAnimation::onPhysicsStep() {
    if (!StartAnimation) return;
    // Taken from the game clock rather than accumulated, so switching the animation back on
    // resumes where the clock stands: 2.5 s at speed 2 gives 5, or -5 with ToLeft.
    offset = eng::Time::gameTime() * AnimationSpeed;
    if (ToLeft) offset = -offset;
    auto* renderer = getComponent<eng::MeshRenderer>();
    eng::Material* m = renderer ? renderer->material() : nullptr;
    if (m) m->mainTextureOffset = {offset, m->mainTextureOffset.y};
}
