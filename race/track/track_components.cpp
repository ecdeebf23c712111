#include "race/track/track_components.h"

#include "race/track/track_builder.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "race/track/track_prop.h"

namespace race {

void registerTrackComponents() {
    // Track objects are drawn and collide: their scene data names those components too.
    eng::registerPhysicsComponents();
    eng::registerRenderComponents();
    eng::registerComponent<TrackBuilder>();
    eng::registerComponent<TrackProp>();
}

}  // namespace race
