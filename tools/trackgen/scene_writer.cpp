/*
 * Converts a laid-out track into two JSON value trees and prints such trees as text. sceneValue
 * builds the scene by assembling small Obj builders into root objects, section by section, and
 * trackValue writes the sampled centre line with its per-point arrays for the runtime mesh
 * builder. The optional components depend on the class names held in EmitOptions, which
 * loadEmitOptions fills and which therefore has to run first if a scene should contain them.
 * Objects refer to each other by id strings, so an id given in one section has to match the refTo
 * calls in another. formatJson turns either tree into text and knows nothing about tracks.
 */
#include "tools/trackgen/scene_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "engine/core/json_value.h"

namespace trackgen {

using eng::Value;

namespace {

// Rounds to two decimals, so metres are kept to the centimetre: 12.3456 becomes 12.35. Numbers
// that need more precision are wrapped in Value directly instead of going through num.
double r2(double v) { return std::round(v * 100.0) / 100.0; }
Value num(double v) { return Value(r2(v)); }
Value vec(double x, double y, double z) { return Value(Value::Array{num(x), num(y), num(z)}); }
Value refTo(const std::string& id) { return Value(Value::Object{{"ref", Value(id)}}); }

// Builder for one scene object. The setters return *this so calls can be chained, and the finished
// tree is taken from v. Members are kept in the order they were set, which is also the order
// formatJson prints them in.
struct Obj {
    Value v = Value(Value::Object{});
    Obj(const std::string& name, const std::string& id = "") {
        // An object without an id gets no "id" member at all. When there is one it comes before
        // the name.
        if (!id.empty()) v.set("id", id);
        v.set("name", name);
    }
    Obj& tag(const std::string& t) { return v.set("tag", t), *this; }
    Obj& layer(const std::string& l) { return v.set("layer", l), *this; }
    Obj& active(bool on) { return v.set("active", on), *this; }
    Obj& templ(const std::string& path) { return v.set("template", path), *this; }
    Obj& pose(const Pose& p, double yOffset = 0) {
        v.set("position", vec(p.pos.x, p.y + yOffset, p.pos.z));
        // Brings the yaw into 0 to 360 degrees, since fmod keeps the sign of its first argument:
        // -90 becomes 270 and 450 becomes 90. This works for yaws down to -360.
        v.set("rotation", vec(0, std::fmod(p.yaw + 360.0, 360.0), 0));
        return *this;
    }
    Obj& at(double x, double y, double z) { return v.set("position", vec(x, y, z)), *this; }
    Obj& scale(double s) { return v.set("scale", vec(s, s, s)), *this; }
    // Appends to the "components" list and creates it on first use, so an object with no
    // components has no such member.
    Obj& component(Value c) {
        Value* list = nullptr;
        for (auto& m : v.asObject())
            if (m.first == "components") list = &m.second;
        if (!list) {
            v.set("components", Value(Value::Array{}));
            // Relies on set() having appended the new key at the end. The pointer is used at once,
            // before the object can grow again and move its members.
            list = &v.asObject().back().second;
        }
        list->asArray().push_back(std::move(c));
        return *this;
    }
    // Works like component(), for the "children" list. The child is handed over as a finished
    // value, so changes made to its Obj after this call do not reach the parent.
    Obj& child(Value c) {
        Value* list = nullptr;
        for (auto& m : v.asObject())
            if (m.first == "children") list = &m.second;
        if (!list) {
            v.set("children", Value(Value::Array{}));
            list = &v.asObject().back().second;
        }
        list->asArray().push_back(std::move(c));
        return *this;
    }
};

// Puts "type" first and then the fields in the order given. The fields are appended without a
// check for duplicates, so a caller must not pass a field called "type".
Value comp(const std::string& type, Value::Object fields = {}) {
    Value c(Value::Object{{"type", Value(type)}});
    for (auto& f : fields) c.asObject().push_back(std::move(f));
    return c;
}

// A trigger box: the collider component when the physics classes exist, else a bare marker.
Obj trigger(const EmitOptions& o, const std::string& name, const Box& b, const std::string& tagName = "") {
    Obj t(name);
    if (!tagName.empty()) t.tag(tagName);
    t.pose(b.pose);
    // The box dimensions exist only in the collider. Without the class the object still carries
    // its name, tag and pose.
    if (o.has("BoxCollider"))
        t.component(comp("BoxCollider", {{"isTrigger", true}, {"size", vec(b.sizeX, b.sizeY, b.sizeZ)}}));
    return t;
}

// Pads to at least two digits and never cuts: 7 gives "07" and 123 gives "123".
std::string twoDigits(int k) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", k);
    return buf;
}
// Pads to three digits. Names built from it sort in numeric order up to 999; "1000" would sort
// before "101", which matters for the route waypoints.
std::string threeDigits(int k) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", k);
    return buf;
}

// Replaces the placeholders in place throughout a value tree, recursing through arrays and
// objects. Member names are left alone, only their values change. The result stays a string, so
// "$LEVEL" at level 3 becomes "3" and not the number 3.
void substitute(Value& v, const std::string& name, const std::string& level, const std::string& setting) {
    switch (v.kind()) {
        case Value::Kind::String: {
            std::string s = v.asString();
            for (auto [key, with] : {std::pair<std::string, std::string>{"$NAME", name}, {"$LEVEL", level}, {"$SETTING", setting}})
                for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), with);
            v = Value(s);
            break;
        }
        case Value::Kind::Array:
            for (auto& e : v.asArray()) substitute(e, name, level, setting);
            break;
        case Value::Kind::Object:
            for (auto& m : v.asObject()) substitute(m.second, name, level, setting);
            break;
        default: break;
    }
}

}  // namespace

std::string propTemplate(const std::string& kind, const EmitOptions& o) {
    // Maps a kind to the next one to try. An empty string ends the search on purpose, for props
    // that nothing resembles. The entries must not form a cycle, because the loop below ends only
    // at an existing file or at the end of a chain.
    static const std::map<std::string, std::string> standIn = {
        {"Bush", "Tree"}, {"PineTree", "Tree"}, {"SnowyPine", "PineTree"}, {"DeadTree", "Rock"}, {"Cactus", "Rock"},
        {"DryBush", "Bush"}, {"SnowRock", "Rock"}, {"SnowBank", "SnowRock"}, {"Boulder", "Rock"}, {"PalmTree", "Tree"},
        {"Mesa", ""}, {"Banner", ""}, {"MarshalPost", ""}};
    // Kinds already reported. It is static, so a kind is mentioned once per run of the program
    // however many props or tracks use it.
    static std::set<std::string> told;
    for (std::string k = kind;;) {
        if (std::filesystem::exists(o.propsDir + "/" + k + ".template.json")) {
            if (k != kind && told.insert(kind).second)
                std::fprintf(stderr, "trackgen: Props/%s does not exist yet; Props/%s stands in for it\n", kind.c_str(), k.c_str());
            return "Props/" + k;
        }
        auto it = standIn.find(k);
        // A kind that is missing from the map, such as Tree or Rock, ends here in the same way as
        // one mapped to an empty string.
        if (it == standIn.end() || it->second.empty()) {
            if (told.insert(kind).second)
                std::fprintf(stderr, "trackgen: Props/%s does not exist yet and nothing stands in for it; it is left out\n", kind.c_str());
            return "";
        }
        k = it->second;
    }
}

// Collects as many problems as it can instead of stopping at the first, so valid entries are
// stored in out even when the result is false. Sections absent from the file leave the matching
// members of out as they were.
bool loadEmitOptions(const std::string& path, EmitOptions& out, std::vector<std::string>& errors) {
    std::string err;
    auto doc = eng::readJsonFile(path, err);
    if (!doc || !doc->isObject()) {
        // err describes a failed read only. A file that was read but holds something other than an
        // object gets its own wording.
        errors.push_back(path + ": cannot read the emit options: " + (doc ? "not an object" : err));
        return false;
    }
    if (const Value* c = doc->find("components")) {
        if (!c->isArray()) errors.push_back(path + ": \"components\" must be an array of class names");
        else
            for (const Value& e : c->asArray()) {
                if (e.isString()) out.components.insert(e.asString());
                else errors.push_back(path + ": \"components\" holds a " + std::string(e.kindName()) + "; use class names");
            }
    }
    if (const Value* env = doc->find("environment")) {
        const Value* type = env->find("type");
        const Value* field = env->find("field");
        // Without a valid type the environmentType member stays unchanged; while it is empty,
        // sceneValue emits no Environment object.
        if (!type || !type->isString()) errors.push_back(path + ": \"environment\" needs a \"type\" (a component class name)");
        else out.environmentType = type->asString();
        // The field name is optional and falls back to the default given in EmitOptions.
        if (field && field->isString()) out.environmentField = field->asString();
    }
    if (const Value* x = doc->find("extraObjects")) {
        if (!x->isArray()) errors.push_back(path + ": \"extraObjects\" must be an array of scene objects");
        else
            for (const Value& e : x->asArray()) {
                if (e.isObject()) out.extraObjects.push_back(e);
                else errors.push_back(path + ": \"extraObjects\" holds a " + std::string(e.kindName()) + "; use objects");
            }
    }
    // Looks at the whole list, so messages that were in it before the call also make the result
    // false. Pass an empty list to judge this file alone.
    return errors.empty();
}

// Builds the scene as a flat list of root objects, one block per section. A block leaves only its
// root in the list, and the sections are tied together by id strings alone.
Value sceneValue(const TrackLayout& t, const EmitOptions& o) {
    Value::Array roots;
    const Centreline& c = t.line;

    // Track: the runtime builder makes the road, verges, run-off, barriers and ground.
    {
        Obj track("Track", "track");
        track.layer("Track");
        // Attached whatever the options say, unlike the components below. The path is built from
        // the track name, so the output of trackValue has to be saved under that same name.
        track.component(comp("TrackBuilder", {{"trackFile", Value("tracks/" + t.desc.name + ".track.json")}}));
        if (o.has("SurfaceManager")) {
            // Surfaces are told apart by the physics material of their collider, named after the surface.
            Value::Array list;
            // Starts from the road surfaces and adds kerb, verge and run-off where they are not
            // listed yet. With road surfaces {asphalt} and grass for both verge and run-off, the
            // list becomes asphalt, kerb, grass.
            std::vector<std::string> names = t.surfaceNames;
            for (const std::string& n : {std::string("kerb"), t.desc.vergeTag, t.desc.runoffTag})
                if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
            for (const std::string& n : names) {
                // A name that surfaces() does not know keeps the defaults of SurfaceInfo and is
                // still listed.
                SurfaceInfo info;
                if (auto it = surfaces().find(n); it != surfaces().end()) info = it->second;
                list.push_back(Value(Value::Object{{"surfaceName", Value(n)},
                                                   {"surfaceType", Value(info.onRoad ? "OnRoad" : "OffRoad")},
                                                   {"physicMaterial", Value(n)},
                                                   {"skidParticle", Value(info.particle)},
                                                   {"allowSkidmark", Value(info.skidmarks)},
                                                   {"isPenaltySurface", Value(false)}}));
            }
            track.component(comp("SurfaceManager", {{"physicMaterialSurface", Value(std::move(list))}}));
        }
        roots.push_back(track.v);
        if (!o.environmentType.empty()) {
            Obj env("Environment");
            // The member name comes from the options too, so the setting can be passed to a
            // component class this code knows nothing about.
            env.component(comp(o.environmentType, {{o.environmentField, Value(t.desc.setting)}}));
            roots.push_back(env.v);
        }
        if (o.has("Skidmark")) {
            Obj skid("Skidmarks");
            skid.component(comp("Skidmark"));
            roots.push_back(skid.v);
        }
    }
    // Route: waypoints in route order, named so that sorting by name keeps that order.
    {
        Obj route("Route", "pathContainer");
        Value::Array items;
        for (size_t k = 0; k < t.waypoints.size(); ++k) {
            std::string id = "wp" + threeDigits(static_cast<int>(k));
            // Waypoints are stored as centre line indices, while poseAt takes a distance along the
            // lap. Index 40 at a spacing of 2 m is 80 m from the start.
            Pose p = t.poseAt(t.waypoints[k] * c.spacing);
            Obj w("Waypoint" + threeDigits(static_cast<int>(k)), id);
            w.pose(p);
            route.child(w.v);
            // The references are collected in the same loop as the children, so the circuit's list
            // and the child order agree.
            items.push_back(refTo(id));
        }
        if (o.has("WaypointCircuit"))
            route.component(comp("WaypointCircuit", {{"waypointList", Value(Value::Object{{"items", Value(items)}})}}));
        roots.push_back(route.v);
    }
    // Grid: slot 1 first, then the time-trial start behind it.
    {
        Obj grid("SpawnPoints", "spawnpointContainer");
        for (size_t k = 0; k < t.grid.size(); ++k) {
            Obj s("SpawnPoint" + std::to_string(k + 1));
            s.pose(t.grid[k]);
            grid.child(s.v);
        }
        roots.push_back(grid.v);
        Obj tt("TimeTrialStart", "timeTrialStartPoint");
        tt.pose(t.timeTrialStart);
        roots.push_back(tt.v);
    }
    // Timing: the line, its approach, time checkpoints and speed traps.
    {
        Obj timing("Timing");
        Obj line = trigger(o, "FinishLine", t.finishLine, "FinishLine");
        // trigger() takes no id, so it is inserted afterwards, at the front, where the Obj
        // constructor would have put it.
        line.v.asObject().insert(line.v.asObject().begin(), {"id", Value("finishLine")});
        timing.child(line.v);
        Obj point = trigger(o, "FinishPoint", t.finishPoint, "FinishPoint");
        point.v.asObject().insert(point.v.asObject().begin(), {"id", Value("finishPoint")});
        timing.child(point.v);
        Obj cps("Checkpoints", "checkpointContainer");
        if (o.has("CheckpointContainer")) cps.component(comp("CheckpointContainer"));
        // Two counters, so each type is numbered on its own: a time checkpoint, a speed trap and
        // another time checkpoint become Checkpoint01, SpeedTrap01 and Checkpoint02.
        int tc = 0, st = 0;
        for (const CheckpointMark& m : t.checkpoints) {
            Obj cp = trigger(o, m.timeCheckpoint ? "Checkpoint" + twoDigits(++tc) : "SpeedTrap" + twoDigits(++st), m.box);
            if (o.has("Checkpoint")) {
                Value::Object f{{"checkpointType", Value(m.timeCheckpoint ? "TimeCheckpoint" : "Speedtrap")}};
                // Only time checkpoints carry a time bonus; a speed trap has no such member.
                if (m.timeCheckpoint) f.emplace_back("timeToAdd", num(m.timeToAdd));
                cp.component(comp("Checkpoint", std::move(f)));
            }
            cps.child(cp.v);
        }
        timing.child(cps.v);
        roots.push_back(timing.v);
    }
    // Nitro: AI triggers and the player's pickups.
    {
        Obj nitro("Nitro");
        for (size_t k = 0; k < t.nitroTriggers.size(); ++k)
            nitro.child(trigger(o, "NitroTrigger" + twoDigits(static_cast<int>(k + 1)), t.nitroTriggers[k], "NitroTrigger").v);
        for (size_t k = 0; k < t.nitroPickups.size(); ++k) {
            // Prefix for the ids of the three children. The number keeps them distinct between
            // pickups, so that each controller below refers to its own parts: nitro01Item,
            // nitro02Item and so on.
            std::string base = "nitro" + twoDigits(static_cast<int>(k + 1));
            Obj pick("NitroPickup" + twoDigits(static_cast<int>(k + 1)));
            pick.pose(t.nitroPickups[k]);
            Obj item("NitroItem", base + "Item");
            item.templ("Props/NitroCan");
            pick.child(item.v);
            Obj col("NitroCollider", base + "Collider");
            if (o.has("BoxCollider")) col.component(comp("BoxCollider", {{"isTrigger", true}, {"size", vec(3, 3, 3)}}));
            pick.child(col.v);
            // Created even when there is no ParticleSystem class, as the controller's reference to
            // this id needs an object to point at. The same goes for the collider child above.
            Obj fx("CollectedEffect", base + "Effect");
            // A short blue burst when the can is taken, nothing until then.
            if (o.has("ParticleSystem"))
                fx.component(comp("ParticleSystem", {{"playOnAwake", Value(false)},
                                                     {"looping", Value(false)},
                                                     {"duration", num(0.4)},
                                                     {"rateOverTime", Value(90)},
                                                     {"startLifetime", num(0.6)},
                                                     {"startSpeed", Value(6)},
                                                     {"startSize", num(0.45)},
                                                     {"coneAngle", Value(70)},
                                                     {"startColor", Value(Value::Array{num(0.3), num(0.75), Value(1), Value(1)})},
                                                     {"material", Value("material:Particle?texture=texture:dot")}}));
            pick.child(fx.v);
            if (o.has("NitroItemController"))
                pick.component(comp("NitroItemController", {{"NitroItem", refTo(base + "Item")},
                                                            {"NitroCollider", refTo(base + "Collider")},
                                                            {"CollectedEffect", refTo(base + "Effect")}}));
            nitro.child(pick.v);
        }
        roots.push_back(nitro.v);
    }
    // Brake zones on the approach to the tight bends.
    {
        Obj zones("BrakeZones");
        for (size_t k = 0; k < t.brakeZones.size(); ++k) {
            const BrakeZone& bz = t.brakeZones[k];
            Obj z("Brakezone" + twoDigits(static_cast<int>(k + 1)));
            // A zone can consist of several boxes. They are grouped under one parent and named by
            // zone and piece, as in Brakezone02_01 for the first box of the second zone.
            for (size_t j = 0; j < bz.boxes.size(); ++j) {
                Obj piece = trigger(o, "Brakezone" + twoDigits(static_cast<int>(k + 1)) + "_" + twoDigits(static_cast<int>(j + 1)), bz.boxes[j]);
                // The speed is repeated on each piece, so whichever box is entered supplies it
                // without a look at the parent.
                if (o.has("Brakezone")) piece.component(comp("Brakezone", {{"targetSpeed", num(bz.targetSpeed)}}));
                z.child(piece.v);
            }
            zones.child(z.v);
        }
        roots.push_back(zones.v);
    }
    // Markers: start and finish arches, the level handler and the container references.
    {
        Obj markers("Markers", "levelHandler");
        Obj start("StartArch", "startObj");
        start.templ("Props/StartArch").pose(t.poseAt(0.0));
        markers.child(start.v);
        Obj finish("FinishArch", "finishObj");
        finish.templ("Props/FinishArch").pose(t.poseAt(0.0));
        markers.child(finish.v);
        if (o.has("LevelHandler"))
            markers.component(comp("LevelHandler", {{"FinishObj", refTo("finishObj")}, {"StartObj", refTo("startObj")}}));
        // These ids are set in the timing, route and grid sections above. Renaming one there means
        // renaming it here as well.
        if (o.has("TrackManager"))
            markers.component(comp("TrackManager", {{"CheckPointObj", refTo("checkpointContainer")},
                                                    {"PathContainer", refTo("pathContainer")},
                                                    {"SpawnPointObj", refTo("spawnpointContainer")}}));
        if (o.has("WayPointGenerator"))
            markers.component(comp("WayPointGenerator", {{"delayTime", Value(1.0)}, {"WayPointObject", Value("Props/Breadcrumb")}}));
        roots.push_back(markers.v);
    }
    // Scenery.
    {
        Obj scenery("Scenery");
        // Counts the placed props of all kinds together, so the numbers do not restart per kind:
        // Tree001, Rock002, Tree003. Props that are left out use up no number.
        int k = 0;
        for (const Prop& p : t.props) {
            const std::string templ = propTemplate(p.kind, o);
            if (templ.empty()) continue;
            Obj s(p.kind + threeDigits(++k));
            s.templ(templ).pose(p.pose);
            if (p.scale != 1.0) s.scale(p.scale);
            scenery.child(s.v);
        }
        roots.push_back(scenery.v);
    }
    // Taken by value on purpose: substitute edits in place, and the options must keep their
    // placeholders for the next track.
    for (Value extra : o.extraObjects) {
        substitute(extra, t.desc.name, std::to_string(t.desc.level), t.desc.setting);
        roots.push_back(std::move(extra));
    }
    return Value(Value::Object{{"objects", Value(std::move(roots))}});
}

// Collects the data the mesh is built from. The points, base, bank, roadSurface, runoffLeft and
// runoffRight arrays run in parallel, with one entry per centre line point, so index i means the
// same place in each of them. The waypoints are indices into these arrays.
Value trackValue(const TrackLayout& t) {
    const Centreline& c = t.line;
    Value::Array points, bank, left, right, waypoints;
    for (int i = 0; i < c.size(); ++i) {
        P2 p = c.points[static_cast<size_t>(i)];
        // Each point is x, height, z; the centre line itself is flat and the height comes from the
        // layout.
        points.push_back(vec(p.x, t.height[static_cast<size_t>(i)], p.z));
        bank.push_back(num(t.bank[static_cast<size_t>(i)]));
        left.push_back(num(t.runoffLeft[static_cast<size_t>(i)]));
        right.push_back(num(t.runoffRight[static_cast<size_t>(i)]));
    }
    for (int w : t.waypoints) waypoints.push_back(Value(w));
    Value::Array bends;
    // Only the radius and target speed are stored here. The trigger boxes of the same zones go
    // into the scene.
    for (const BrakeZone& z : t.brakeZones)
        bends.push_back(Value(Value::Object{{"radius", num(z.bendRadius)}, {"targetSpeed", num(z.targetSpeed)}}));
    Value::Array base, surface, surfaceNames;
    for (int i = 0; i < c.size(); ++i) {
        base.push_back(num(t.base[static_cast<size_t>(i)]));
        surface.push_back(Value(t.roadSurface[static_cast<size_t>(i)]));
    }
    Value::Object grip;
    // The road surfaces have to come first and in this order, because "roadSurfaces" below is cut
    // from the front of this list by count.
    for (const std::string& n : t.surfaceNames) surfaceNames.push_back(Value(n));
    for (const std::string& n : {std::string("kerb"), t.desc.vergeTag, t.desc.runoffTag})
        if (std::find(t.surfaceNames.begin(), t.surfaceNames.end(), n) == t.surfaceNames.end()) surfaceNames.push_back(Value(n));
    for (const Value& n : surfaceNames) {
        auto it = surfaces().find(n.asString());
        // A surface without an entry in surfaces() gets a grip of 1.0.
        grip.emplace_back(n.asString(), num(it == surfaces().end() ? 1.0 : it->second.grip));
    }
    // The spacing is written unrounded, unlike the length. An error of 0.005 m per step would add
    // up to 2.5 m after 500 points when a reader multiplies an index by it.
    Value::Object out{
        {"name", Value(t.desc.name)},
        {"level", Value(t.desc.level)},
        {"seed", Value(static_cast<int64_t>(t.desc.seed))},
        {"setting", Value(t.desc.setting)},
        {"length", num(c.length)},
        {"spacing", Value(c.spacing)},
        {"roadWidth", num(t.desc.roadWidth)},
        {"kerbWidth", num(kKerbWidth)},
        {"vergeWidth", num(kVergeWidth)},
        {"barrierHeight", num(kBarrierHeight)},
        {"barrierThickness", num(kBarrierThickness)},
        {"barrierWallHeight", num(kBarrierWallHeight)},
        {"surfaces", Value(Value::Object{{"road", Value(t.desc.roadTag)},
                                         {"verge", Value(t.desc.vergeTag)},
                                         {"runoff", Value(t.desc.runoffTag)}})},
        {"grip", Value(std::move(grip))},
        {"roadSurfaces", Value(Value::Array(surfaceNames.begin(), surfaceNames.begin() + static_cast<long>(t.surfaceNames.size())))},
        {"points", Value(std::move(points))},
        {"base", Value(std::move(base))},
        {"bank", Value(std::move(bank))},
        {"roadSurface", Value(std::move(surface))},
        {"runoffLeft", Value(std::move(left))},
        {"runoffRight", Value(std::move(right))},
        {"waypoints", Value(std::move(waypoints))},
        {"brakeBends", Value(std::move(bends))},
    };
    // A layout without a terrain grid gets no "terrain" member at all, so a reader has to treat it
    // as optional.
    if (t.terrain.cols > 0) {
        Value::Array h;
        // Heights are kept to 0.1 m, coarser than the rest: 12.34 is written as 12.3.
        for (double v : t.terrain.heights) h.push_back(Value(std::round(v * 10.0) / 10.0));
        out.emplace_back("terrain", Value(Value::Object{{"x0", num(t.terrain.x0)},
                                                        {"z0", num(t.terrain.z0)},
                                                        {"cell", num(t.terrain.cell)},
                                                        {"cols", Value(t.terrain.cols)},
                                                        {"rows", Value(t.terrain.rows)},
                                                        {"heights", Value(std::move(h))}}));
    }
    return Value(std::move(out));
}

namespace {

bool scalar(const Value& v) { return !v.isArray() && !v.isObject(); }
// True for arrays that hold no arrays or objects. Strings count as scalars too, and an empty array
// is flat, so it prints as "[]".
bool flat(const Value& v) {
    if (!v.isArray()) return false;
    for (const Value& e : v.asArray())
        if (!scalar(e)) return false;
    return true;
}

// Appends v to out, indenting by one space per level. The text starts at the current position,
// after a member name or the caller's padding, so pad is written only after a line break. An array
// of points is not flat itself, but its elements are, which gives one line such as [1, 0, 2] per
// point.
void format(const Value& v, int depth, std::string& out) {
    std::string pad(static_cast<size_t>(depth), ' ');
    if (scalar(v)) {
        out += eng::toJson(v, -1);
    } else if (flat(v)) {
        out += "[";
        const auto& a = v.asArray();
        for (size_t i = 0; i < a.size(); ++i) out += (i ? ", " : "") + eng::toJson(a[i], -1);
        out += "]";
    } else if (v.isArray()) {
        const auto& a = v.asArray();
        out += "[\n";
        for (size_t i = 0; i < a.size(); ++i) {
            out += pad + " ";
            format(a[i], depth + 1, out);
            out += i + 1 < a.size() ? ",\n" : "\n";
        }
        out += pad + "]";
    } else {
        const auto& o = v.asObject();
        // Handled apart, since the general case would spread the two braces over two lines.
        if (o.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        for (size_t i = 0; i < o.size(); ++i) {
            // Member names go through toJson as string values, so they are quoted in the same way
            // as other strings.
            out += pad + " " + eng::toJson(Value(o[i].first), -1) + ": ";
            format(o[i].second, depth + 1, out);
            out += i + 1 < o.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    }
}

}  // namespace

std::string formatJson(const Value& v) {
    std::string out;
    format(v, 0, out);
    out += "\n";
    return out;
}

}  // namespace trackgen
