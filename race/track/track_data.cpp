/*
 * Turns a track's JSON document into a TrackData and answers questions about the closed loop of
 * points it holds. Loading reads the points early, because their count sets the length that the
 * per-point arrays must have and the limit for waypoint indices. Bad data in those arrays rejects
 * the whole track, while bad names, grips, terrain or waypoints fall back to defaults or are
 * dropped. The queries index the points through wrap, which divides by their count, so they need a
 * track that has points.
 */
#include "race/track/track_data.h"

#include <cmath>

#include "platform/log.h"
#include "platform/resources.h"

namespace race {

using eng::Vec3;

// The chord from the previous point to the next, so a bend gets a heading halfway through it.
// Wrapping closes the loop: with 100 points, point 0 uses points 99 and 1. Height is dropped
// before normalizing, so a slope does not shorten the result.
Vec3 TrackData::direction(int i) const {
    Vec3 d = points[static_cast<size_t>(wrap(i + 1))] - points[static_cast<size_t>(wrap(i - 1))];
    d.y = 0;
    return d.normalized();
}

// The direction turned a quarter turn about the vertical: heading (0, 0, 1) gives (1, 0, 0).
Vec3 TrackData::right(int i) const {
    Vec3 d = direction(i);
    return {d.z, 0, -d.x};
}

// Scans the points in order by squared ground-plane distance, so height plays no part and the
// lower index wins a tie. Asking for the lateral offset needs at least one point.
int TrackData::nearest(Vec3 p, float* lateral) const {
    int best = 0;
    float bestD = 1e30f;
    for (int i = 0; i < size(); ++i) {
        Vec3 d = p - points[static_cast<size_t>(i)];
        float dd = d.x * d.x + d.z * d.z;
        if (dd < bestD) bestD = dd, best = i;
    }
    if (lateral) {
        // Projecting on the right vector drops the part along the road: with right (1, 0, 0), an
        // offset of 3 in x and 5 in z gives 3.
        Vec3 d = p - points[static_cast<size_t>(best)];
        *lateral = d.x * right(best).x + d.z * right(best).z;
    }
    return best;
}

float TrackData::gripOf(const std::string& surface) const {
    auto it = grip.find(surface);
    return it == grip.end() ? 1.0f : it->second;
}

namespace {

// Appends to the output without clearing it, so callers pass an empty vector. A wrong entry
// part-way leaves the earlier ones in it, and the caller must then discard or reset what it was
// filling.
bool readFloats(const eng::Value& doc, const char* key, size_t count, std::vector<float>& out, const std::string& file) {
    const eng::Value* v = doc.find(key);
    if (!v || !v->isArray() || v->asArray().size() != count) {
        eng::log::error(file, ": track field \"", key, "\" must be an array of ", count, " numbers");
        return false;
    }
    for (const eng::Value& e : v->asArray()) {
        if (!e.isNumber()) {
            eng::log::error(file, ": track field \"", key, "\" holds a ", e.kindName(), "; expected numbers");
            return false;
        }
        out.push_back(static_cast<float>(e.asDouble()));
    }
    return true;
}

}  // namespace

std::optional<TrackData> loadTrackData(const std::string& path) {
    std::string err;
    auto doc = eng::Resources::loadData(path, err);
    if (!doc) {
        eng::log::error("track file \"", path, "\": cannot read the track: ", err);
        return std::nullopt;
    }
    const std::string file = eng::Resources::resolve(path);
    if (!doc->isObject()) {
        eng::log::error(file, ": cannot read the track: not an object");
        return std::nullopt;
    }
    TrackData t;
    t.file = file;
    // A missing number keeps the default already in the struct, and the warning prints that value.
    auto number = [&](const char* key, float& out) {
        if (const eng::Value* v = doc->find(key); v && v->isNumber()) out = static_cast<float>(v->asDouble());
        else eng::log::warning(file, ": track field \"", key, "\" missing or not a number; using ", out);
    };
    // Accepts a null object, so a file without "surfaces" keeps the default tags, with no warning.
    auto text = [&](const eng::Value* obj, const char* key, std::string& out) {
        if (const eng::Value* v = obj ? obj->find(key) : nullptr; v && v->isString()) out = v->asString();
    };
    text(&*doc, "name", t.name);
    text(&*doc, "setting", t.setting);
    number("length", t.length);
    number("spacing", t.spacing);
    number("roadWidth", t.roadWidth);
    number("kerbWidth", t.kerbWidth);
    number("vergeWidth", t.vergeWidth);
    number("barrierHeight", t.barrierHeight);
    number("barrierThickness", t.barrierThickness);
    number("barrierWallHeight", t.barrierWallHeight);
    const eng::Value* surfaces = doc->find("surfaces");
    text(surfaces, "road", t.roadTag);
    text(surfaces, "verge", t.vergeTag);
    text(surfaces, "runoff", t.runoffTag);

    const eng::Value* pts = doc->find("points");
    if (!pts || !pts->isArray() || pts->asArray().size() < 8) {
        eng::log::error(file, ": track field \"points\" must list at least 8 [x, y, z] points");
        return std::nullopt;
    }
    for (const eng::Value& p : pts->asArray()) {
        if (!p.isArray() || p.asArray().size() != 3 || !p.asArray()[0].isNumber() || !p.asArray()[1].isNumber() ||
            !p.asArray()[2].isNumber()) {
            eng::log::error(file, ": track field \"points\" holds an entry that is not [x, y, z]");
            return std::nullopt;
        }
        const auto& a = p.asArray();
        t.points.push_back({static_cast<float>(a[0].asDouble()), static_cast<float>(a[1].asDouble()),
                            static_cast<float>(a[2].asDouble())});
    }
    const size_t n = t.points.size();
    // Stops at the first bad array, so only that one is logged.
    if (!readFloats(*doc, "bank", n, t.bank, file) || !readFloats(*doc, "runoffLeft", n, t.runoffLeft, file) ||
        !readFloats(*doc, "runoffRight", n, t.runoffRight, file))
        return std::nullopt;
    // Ground heights, road surfaces and grip: a flat asphalt track when the file has none.
    if (doc->find("base")) {
        // Only an absent "base" means flat ground; one that is present but malformed rejects the
        // track.
        if (!readFloats(*doc, "base", n, t.base, file)) return std::nullopt;
    } else {
        t.base.assign(n, 0.0f);
    }
    t.roadSurfaces = {t.roadTag};
    if (const eng::Value* names = doc->find("roadSurfaces"); names && names->isArray() && !names->asArray().empty()) {
        t.roadSurfaces.clear();
        // A non-string entry becomes the main road tag instead of being skipped, so later names
        // keep their index: in ["asphalt", 5, "dirt"], dirt stays number 2.
        for (const eng::Value& e : names->asArray()) t.roadSurfaces.push_back(e.isString() ? e.asString() : t.roadTag);
    }
    t.roadSurface.assign(n, 0);
    if (const eng::Value* per = doc->find("roadSurface")) {
        if (!per->isArray() || per->asArray().size() != n) {
            eng::log::error(file, ": track field \"roadSurface\" must be an array of ", n, " surface numbers");
            return std::nullopt;
        }
        for (size_t i = 0; i < n; ++i) {
            const eng::Value& e = per->asArray()[i];
            // The geometry builder indexes roadSurfaces with this number unchecked. With two
            // surfaces, 0 and 1 pass and 2 rejects the track.
            if (!e.isInt() || e.asInt() < 0 || e.asInt() >= static_cast<int64_t>(t.roadSurfaces.size())) {
                eng::log::error(file, ": track field \"roadSurface\" entry ", i, " is not a number below ", t.roadSurfaces.size());
                return std::nullopt;
            }
            t.roadSurface[i] = static_cast<int>(e.asInt());
        }
    }
    if (const eng::Value* g = doc->find("grip"); g && g->isObject())
        for (const auto& [name, v] : g->asObject()) {
            // Zero is refused and 4 accepted. A refused surface is left out of the map, so gripOf
            // returns 1 for it.
            if (v.isNumber() && v.asDouble() > 0 && v.asDouble() <= 4) t.grip[name] = static_cast<float>(v.asDouble());
            else eng::log::warning(file, ": track field \"grip\" of \"", name, "\" is not a number in 0..4; the surface keeps full grip");
        }
    if (const eng::Value* land = doc->find("terrain"); land && land->isObject()) {
        auto num = [&](const char* key, float& out) {
            const eng::Value* v = land->find(key);
            if (v && v->isNumber()) out = static_cast<float>(v->asDouble());
        };
        num("x0", t.terrain.x0);
        num("z0", t.terrain.z0);
        num("cell", t.terrain.cell);
        const eng::Value* cols = land->find("cols");
        const eng::Value* rows = land->find("rows");
        t.terrain.cols = cols && cols->isInt() ? static_cast<int>(cols->asInt()) : 0;
        t.terrain.rows = rows && rows->isInt() ? static_cast<int>(rows->asInt()) : 0;
        // Both sizes are bounded before they are multiplied, so the product is at most 4,000,000
        // and no negative value reaches the cast.
        const size_t cells = t.terrain.cols > 1 && t.terrain.rows > 1 && t.terrain.cols <= 2000 && t.terrain.rows <= 2000
                                 ? static_cast<size_t>(t.terrain.cols) * static_cast<size_t>(t.terrain.rows)
                                 : 0;
        // The zero test must come first: readFloats would accept an empty "heights" array for a
        // count of 0.
        if (cells == 0 || !(t.terrain.cell > 0.5f) || !readFloats(*land, "heights", cells, t.terrain.heights, file)) {
            eng::log::error(file, ": track field \"terrain\" needs cols and rows from 2 to 2000, a cell above 0.5 m and cols x rows heights; the ground is left flat");
            // Clears any heights already read, because the geometry builder takes a non-empty list
            // as usable land. The track itself still loads.
            t.terrain = {};
        }
    }
    if (const eng::Value* w = doc->find("waypoints"); w && w->isArray())
        for (const eng::Value& e : w->asArray())
            if (e.isInt() && e.asInt() >= 0 && e.asInt() < static_cast<int64_t>(n)) t.waypoints.push_back(static_cast<int>(e.asInt()));
    // Spacing defaults to 0, so a file without it is warned about above and rejected here, while a
    // missing road width keeps 17 and passes.
    if (t.roadWidth < 1 || t.spacing <= 0) {
        eng::log::error(file, ": track \"roadWidth\" and \"spacing\" must be positive");
        return std::nullopt;
    }
    return t;
}

}  // namespace race
