#pragma once
// A piece of track-side scenery (content/resources/Props/*): what it is, so the renderer can
// give it its shape ("Tree", "Rock", "Grandstand", "ArrowBoard", "TyreStack", ...).

#include <string>

#include "platform/scene.h"

namespace race {

class TrackProp : public eng::Component {
    ENG_COMPONENT(TrackProp)
public:
    std::string kind;
    static void reflect(eng::FieldList<TrackProp>& r) { r.field("kind", &TrackProp::kind); }
};

}  // namespace race
