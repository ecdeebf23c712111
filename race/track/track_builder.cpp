#include "race/track/track_builder.h"

#include "platform/log.h"

namespace race {

void TrackBuilder::onCreate() {
    if (trackFile.empty()) {
        eng::log::error("TrackBuilder on \"", name(), "\": field \"trackFile\" is empty; the track has no ground");
        return;
    }
    auto data = loadTrackData(trackFile);
    if (!data) return;  // logged by the loader
    data_ = std::make_shared<const TrackData>(std::move(*data));
    geometry_ = std::make_shared<const TrackGeometry>(buildTrackGeometry(*data_));
    lapLength = data_->length;
    addSurface("Road", data_->roadTag, geometry_->road);
    addSurface("Verge", data_->vergeTag, geometry_->verge);
    addSurface("Runoff", data_->runoffTag, geometry_->runoff);
    addSurface("Barriers", "Untagged", geometry_->barriers);
    addSurface("Ground", data_->vergeTag, geometry_->ground);
}

void TrackBuilder::addSurface(const std::string& objectName, const std::string& tag, const eng::render::MeshData&) {
    eng::GameObject* g = eng::createObject(objectName, &gameObject());
    g->setTag(tag);
    g->setLayer(eng::Layers::nameToLayer("Track"));
    // The static mesh collider and the renderer join here once the physics and render
    // facilities are reachable from platform/.
}

}  // namespace race
