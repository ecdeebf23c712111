#pragma once
// Builds a track's static geometry when its scene loads, from the track data named by
// `trackFile`: child objects "Road" (and "Road_<surface>" for stretches of another road
// surface), "Verge", "Runoff", "Barriers" and "Ground", all on the "Track" layer (so trucks on
// "IgnoreCollision" still drive on them), each tagged with its surface ("asphalt", "dirt",
// "grass", ...) for the wheel surface effects, its collider's material named after the surface
// and carrying the surface's grip.
// The barriers are drawn from their mesh and collide as the boxes under "BarrierWalls". The
// "Ground" beyond them is drawn only: no wheel reaches it, and its pieces, as wide as the hills
// round them, were paired with every truck on the road below them each step for nothing (a
// truck thrown over a wall falls through and the race puts it back).

#include <memory>
#include <string>

#include "platform/scene.h"
#include "race/track/track_data.h"
#include "race/track/track_geometry.h"

namespace race {

class TrackBuilder : public eng::Component {
    ENG_COMPONENT(TrackBuilder)
public:
    static constexpr int executionOrder = -100;  // the ground exists before anything drives on it

    std::string trackFile;  ///< content path, e.g. "tracks/Track01.track.json"
    float lapLength = 0;    ///< m, filled on create

    static void reflect(eng::FieldList<TrackBuilder>& r) {
        r.field("trackFile", &TrackBuilder::trackFile);
        r.field("lapLength", &TrackBuilder::lapLength);
    }
    void onCreate() override;

    /// Null until built, or when the track file could not be read.
    const TrackData* data() const { return data_.get(); }
    const TrackGeometry* geometry() const { return geometry_.get(); }

private:
    /// A surface object drawn with `mesh`, with a mesh collider of it unless `collide` is false.
    void addSurface(const std::string& name, const std::string& tag, const eng::render::MeshData& mesh, bool collide = true);
    /// "BarrierWalls": the barriers' box colliders (barrier_walls.h).
    void addBarrierWalls();

    std::shared_ptr<const TrackData> data_;
    std::shared_ptr<const TrackGeometry> geometry_;
};

}  // namespace race
