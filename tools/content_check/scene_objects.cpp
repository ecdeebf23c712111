/*
 * Loads a scene's JSON and walks its object tree, sorting what it meets into the lists of a
 * SceneObjects. An object is picked by its direct parent's name, its own name or tag, or a
 * component it carries, so one object can land in several lists. Positions are copied as written,
 * with no parent transform applied. Inside an object, a field that is missing or of the wrong type
 * falls back to an empty or default value instead of an error.
 */
#include "tools/content_check/scene_objects.h"

#include "platform/resources.h"
#include "vehicles/truck_template_check.h"

namespace content_check {

namespace {

using truck_check::componentOf;

std::string text(const eng::Value& v, const char* key) {
    const eng::Value* m = v.find(key);
    return m && m->isString() ? m->asString() : std::string();
}

// An array of any length but 3 gives the zero vector, while a non-number inside a good one zeroes
// just that element.
eng::Vec3 vec(const eng::Value& v, const char* key) {
    const eng::Value* a = v.find(key);
    if (!a || !a->isArray() || a->asArray().size() != 3) return {};
    auto n = [&](size_t i) { const eng::Value& e = a->asArray()[i]; return e.isNumber() ? static_cast<float>(e.asDouble()) : 0.0f; };
    return {n(0), n(1), n(2)};
}

SceneObject object(const eng::Value& o) { return {text(o, "name"), vec(o, "position")}; }

SceneBox box(const eng::Value& o) {
    SceneBox b;
    b.name = text(o, "name");
    b.pos = vec(o, "position");
    b.yaw = vec(o, "rotation").y;
    if (const eng::Value* c = componentOf(o, "BoxCollider")) b.size = vec(*c, "size");
    if (const eng::Value* z = componentOf(o, "Brakezone"))
        if (const eng::Value* s = z->find("targetSpeed"); s && s->isNumber()) b.targetSpeed = s->asDouble();
    // A checkpoint without a checkpointType reads as "" here and so counts as a timed one.
    if (const eng::Value* c = componentOf(o, "Checkpoint")) b.timeCheckpoint = text(*c, "checkpointType") != "Speedtrap";
    return b;
}

// Depth first, parent before children, so the lists keep the file's order; checkTrack relies on
// that to test that checkpoints follow the lap.
void walk(const eng::Value& o, const std::string& parent, SceneObjects& out) {
    const std::string name = text(o, "name");
    if (const eng::Value* tb = componentOf(o, "TrackBuilder")) out.trackFile = text(*tb, "trackFile");
    if (parent == "SpawnPoints") out.grid.push_back(object(o));
    if (parent == "Route") out.waypoints.push_back(object(o));
    if (parent == "Checkpoints") out.checkpoints.push_back(box(o));
    if (componentOf(o, "Brakezone")) out.brakeZones.push_back(box(o));
    if (componentOf(o, "NitroItemController")) out.pickups.push_back(object(o));
    if (text(o, "tag") == "NitroTrigger" || name == "FinishLine" || name == "FinishPoint") out.triggers.push_back(box(o));
    if (const eng::Value* children = o.find("children"); children && children->isArray())
        for (const eng::Value& c : children->asArray()) walk(c, name, out);
}

}  // namespace

// Appends to `out` without clearing it, so pass a fresh one; on an error it is left untouched.
std::string readSceneObjects(const std::string& path, SceneObjects& out) {
    std::string error;
    const auto doc = eng::Resources::loadData(path, error);
    if (!doc) return error;
    const eng::Value* objects = doc->find("objects");
    if (!objects || !objects->isArray()) return path + ": no \"objects\" list";
    for (const eng::Value& o : objects->asArray()) walk(o, "", out);
    return "";
}

}  // namespace content_check
