#include "race/track/track_components.h"

#include "race/track/track_builder.h"
#include "race/track/track_prop.h"

namespace race {

void registerTrackComponents() {
    eng::registerComponent<TrackBuilder>();
    eng::registerComponent<TrackProp>();
}

}  // namespace race
