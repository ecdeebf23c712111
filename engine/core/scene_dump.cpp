/*
 * Writes the state of the running scene as JSON. Each root is walked recursively, and every
 * component's fields are written through its type's field list, so a new reflected field appears
 * without changes here. Scene roots and persistent roots go into separate lists.
 */
#include "engine/core/scene_dump.h"

#include <fstream>

#include "engine/core/json_value.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace eng {

namespace {
class PathWriter final : public WriteContext {
public:
    // Ancestors are put in front while walking up, giving for example "Truck/Cab/Wheel". Siblings
    // with equal names get equal paths.
    std::string pathOf(const GameObject* g) const override {
        std::string p = g->name();
        for (const GameObject* q = g->parent(); q; q = q->parent()) p = q->name() + "/" + p;
        return p;
    }
};

Value vec(Vec3 v) { return Value::Array{Value(v.x), Value(v.y), Value(v.z)}; }
Value quat(Quat q) { return Value::Array{Value(q.x), Value(q.y), Value(q.z), Value(q.w)}; }

Value dumpObject(const GameObject& g, PathWriter& w) {
    Value::Object o;
    o.emplace_back("name", g.name());
    o.emplace_back("tag", g.tag());
    o.emplace_back("layer", g.layer());
    o.emplace_back("active", g.activeSelf());
    // Position and rotation are in world space, but the scale is the local one, so the three do
    // not form a single transform to load back.
    o.emplace_back("position", vec(g.transform().position()));
    o.emplace_back("rotation", quat(g.transform().rotation()));
    o.emplace_back("localScale", vec(g.transform().localScale()));
    Value::Array comps;
    for (const auto& c : g.components()) {
        Value::Object co;
        co.emplace_back("type", c->type().name);
        co.emplace_back("enabled", c->enabled());
        Value::Object fields;
        // Each field writes itself from the component's address; the writer supplies pathOf() for
        // fields that need to name an object.
        for (const auto& f : c->type().fields) fields.emplace_back(f.name, f.write(c.get(), w));
        co.emplace_back("fields", std::move(fields));
        comps.emplace_back(std::move(co));
    }
    o.emplace_back("components", std::move(comps));
    Value::Array children;
    // Inactive children are included, as the walk follows ownership and not activity.
    for (const auto& ch : g.children()) children.push_back(dumpObject(*ch, w));
    o.emplace_back("children", std::move(children));
    return o;
}
}  // namespace

Value dumpScene() {
    PathWriter w;
    Value::Object root;
    root.emplace_back("scene", SceneManager::activeSceneName());
    root.emplace_back("frame", static_cast<int64_t>(Time::frameCount()));
    root.emplace_back("gameTime", static_cast<double>(Time::gameTime()));
    Value::Array objs;
    for (const auto& r : World::get().sceneRoots()) objs.push_back(dumpObject(*r, w));
    root.emplace_back("objects", std::move(objs));
    Value::Array kept;
    for (const auto& r : World::get().persistentRoots()) kept.push_back(dumpObject(*r, w));
    root.emplace_back("kept", std::move(kept));
    return root;
}

// Opening the file empties an existing one before the dump is built.
bool writeSceneDump(const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        log::error("cannot write the scene dump to \"", path, "\"");
        return false;
    }
    f << toJson(dumpScene(), 1) << '\n';
    // The stream's state also reflects a failed write, so false can mean an incomplete file.
    return static_cast<bool>(f);
}

}  // namespace eng
