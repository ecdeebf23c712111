#include "race/track/track_builder.h"

#include "platform/log.h"
#include "platform/mesh_builder.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "race/track/barrier_walls.h"
#include "race/track/track_look.h"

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
    for (const TrackGeometry::Road& road : geometry_->roads)
        addSurface(road.surface == data_->roadTag ? "Road" : "Road_" + road.surface, road.surface, road.mesh);
    addSurface("Verge", data_->vergeTag, geometry_->verge);
    addSurface("Runoff", data_->runoffTag, geometry_->runoff);
    addSurface("Barriers", "Untagged", geometry_->barriers, false);
    addBarrierWalls();
    addSurface("Ground", data_->vergeTag, geometry_->ground, false);  // drawn only (see the header)
}

void TrackBuilder::addSurface(const std::string& objectName, const std::string& tag, const eng::render::MeshData& mesh,
                              bool collide) {
    eng::GameObject* g = eng::createObject(objectName, &gameObject());
    g->setTag(tag);
    g->setLayer(eng::Layers::nameToLayer("Track"));
    // A static mesh collider; its material is named after the surface so the wheel surface
    // list can tell the surfaces apart. The builder's object sits at the origin.
    if (collide) {
        auto* collider = g->addComponent<eng::MeshCollider>();
        eng::PhysicMaterial material;
        material.name = tag;
        material.wheelGrip = data_->gripOf(tag);
        collider->setMaterial(material);
        collider->setMesh(mesh.positions, mesh.indices, data_->name + "/" + objectName);
    }
    // Drawn in pieces of about 120 m so what is off screen is culled; every piece keeps the
    // surface's material slots.
    auto materials = surfaceMaterials(objectName, tag);
    auto pieces = eng::render::mesh::splitIntoChunks(mesh, 120.0f);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].indices.empty()) continue;
        eng::GameObject* piece = eng::createObject(objectName + std::to_string(i), g);
        piece->setLayer(g->layer());
        auto* renderer = piece->addComponent<eng::MeshRenderer>();
        renderer->setMesh(renderMesh(pieces[i], data_->name + "/" + objectName + std::to_string(i), objectName));
        renderer->setSharedMaterials(materials);
        renderer->castShadows = objectName == "Barriers";
    }
}

void TrackBuilder::addBarrierWalls() {
    // The drawn barriers only show where the walls are; these boxes hold the trucks.
    eng::GameObject* walls = eng::createObject("BarrierWalls", &gameObject());
    const int layer = eng::Layers::nameToLayer("Track");
    walls->setLayer(layer);
    int k = 0;
    for (const WallBox& w : buildBarrierWalls(*data_)) {
        eng::GameObject* g = eng::createObject("Wall" + std::to_string(k++), walls);
        g->setLayer(layer);
        g->transform().setPositionAndRotation(w.center, w.rotation);
        g->addComponent<eng::BoxCollider>()->setSize(w.size);
    }
}

}  // namespace race
