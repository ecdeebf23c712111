/*
 * Turns a track's JSON into a checked TrackDescription, or into messages saying what is wrong with
 * it. loadDescription() reads the file and hands the document to parseDescription(), which starts
 * from the struct's defaults, overwrites them with what the document holds and carries on after
 * most faults, so one run can report many. Reader does the common field checks and tells from the
 * length of the shared error list whether this document added a fault. Surface names are checked
 * against the table from surfaces(), which is read from disk on first use and then kept.
 */
#include "tools/trackgen/track_description.h"

#include <cctype>
#include <cstdio>
#include <cmath>
#include <set>

#include "engine/core/json_value.h"

namespace trackgen {

namespace {

// Holds references, so the file name and the error list must outlive it.
struct Reader {
    const std::string& file;
    std::vector<std::string>& errors;
    // Initialised from `errors`, so it must stay declared after it. Messages already in the
    // caller's list do not count against this document.
    size_t before = errors.size();

    void fail(const std::string& field, const std::string& what) { errors.push_back(file + ": \"" + field + "\" " + what); }
    bool ok() const { return errors.size() == before; }

    // `out` changes only when the value passes; a missing or bad field leaves the caller's default
    // there, and later checks run on that default.
    void number(const eng::Value& obj, const char* key, double& out, double lo, double hi, bool required = false) {
        const eng::Value* v = obj.find(key);
        if (!v) {
            if (required) fail(key, "is missing");
            return;
        }
        if (!v->isNumber()) return fail(key, std::string("must be a number, not ") + v->kindName());
        double d = v->asDouble();
        // The finite test comes first because NaN would slip through both comparisons.
        if (!std::isfinite(d) || d < lo || d > hi)
            return fail(key, "is " + std::to_string(d) + "; use a value from " + std::to_string(lo) + " to " +
                                 std::to_string(hi));
        out = d;
    }
    // `prefix` only completes the field path in the message, as in "surfaces." before "road"; the
    // lookup uses the bare key.
    void text(const eng::Value& obj, const char* key, std::string& out, const std::string& prefix = "") {
        const eng::Value* v = obj.find(key);
        if (!v) return;
        if (!v->isString() || v->asString().empty()) return fail(prefix + key, "must be a non-empty string");
        out = v->asString();
    }
};

}  // namespace

std::optional<TrackDescription> parseDescription(const eng::Value& doc, const std::string& file,
                                                 std::vector<std::string>& errors) {
    Reader r{file, errors};
    if (!doc.isObject()) {
        r.fail("(top level)", "must be an object");
        return std::nullopt;
    }
    // Covers top-level keys only. "comment" is accepted but never read, so a description can carry
    // notes.
    static const std::set<std::string> known = {"name", "level", "seed", "setting", "controlPoints", "shape", "reverse",
                                                "elevation", "terrain", "roadWidth", "banking", "sceneryDensity",
                                                "surfaces", "roadSections", "comment"};
    for (const auto& [key, _] : doc.asObject())
        if (!known.count(key))
            r.fail(key, "is not a known field (name, level, seed, setting, controlPoints, shape, reverse, elevation, terrain, "
                        "roadWidth, banking, sceneryDensity, surfaces, roadSections)");

    TrackDescription d;
    const eng::Value* name = doc.find("name");
    if (!name || !name->isString() || name->asString().empty()) r.fail("name", "must be the scene name, e.g. \"Track01\"");
    else {
        d.name = name->asString();
        for (char ch : d.name)
            if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') {
                r.fail("name", "may hold only letters, digits and '_' (it names the scene file)");
                break;
            }
    }
    // Starts at a valid whole number, so a missing or out-of-range level gets one message and not
    // a second from the check below.
    double level = 1;
    r.number(doc, "level", level, 1, 30, true);
    if (level != std::floor(level)) r.fail("level", "must be a whole number");
    d.level = static_cast<int>(level);
    // The wide range lets a width such as 12 or 40 through to the two checks below, which explain
    // the real limits of 14 and 30 m.
    r.number(doc, "roadWidth", d.roadWidth, 0, 1000, true);
    if (r.ok() && d.roadWidth < 14)
        r.fail("roadWidth", "is " + std::to_string(d.roadWidth) + " m: four trucks side by side need at least 14 m");
    if (d.roadWidth > 30) r.fail("roadWidth", "is wider than 30 m; the generator's barriers and grid assume a road");
    r.number(doc, "banking", d.banking, 0, 10);
    r.number(doc, "sceneryDensity", d.sceneryDensity, 0, 3);

    // Read as an integer and not through number(), since a double cannot hold every whole number
    // above 2^53.
    if (const eng::Value* seed = doc.find("seed")) {
        if (!seed->isInt() || seed->asInt() < 0) r.fail("seed", "must be a whole number >= 0");
        else d.seed = static_cast<uint64_t>(seed->asInt());
    }
    if (const eng::Value* cps = doc.find("controlPoints")) {
        if (!cps->isArray()) r.fail("controlPoints", "must be an array of [x, z] or [x, z, y] points");
        else {
            int k = 0;
            bool heights = false, flat = false;
            for (const eng::Value& p : cps->asArray()) {
                const std::string at = "controlPoints[" + std::to_string(k++) + "]";
                // Anything but an array counts as size 0, so it fails the size test and its
                // elements are never touched.
                const size_t n = p.isArray() ? p.asArray().size() : 0;
                bool numbers = n == 2 || n == 3;
                for (size_t j = 0; numbers && j < n; ++j) numbers = p.asArray()[j].isNumber();
                if (!numbers) {
                    r.fail(at, "must be an [x, z] pair or an [x, z, y] triple of numbers");
                    continue;
                }
                P2 q{p.asArray()[0].asDouble(), p.asArray()[1].asDouble()};
                const double y = n == 3 ? p.asArray()[2].asDouble() : 0.0;
                (n == 3 ? heights : flat) = true;
                if (!std::isfinite(q.x) || !std::isfinite(q.z) || std::fabs(q.x) > 5000 || std::fabs(q.z) > 5000)
                    r.fail(at, "lies outside +-5000 m");
                else if (!std::isfinite(y) || std::fabs(y) > 300)
                    r.fail(at, "has a height outside +-300 m");
                else if (!d.controlPoints.empty() && (q - d.controlPoints.back()).length() < 1.0)
                    r.fail(at, "repeats the point before it");
                // A point that failed a range check is still stored, so the count below stays
                // right and the next point has a neighbour to be compared with. The fault already
                // recorded makes the whole result be dropped at the end.
                d.controlPoints.push_back(q);
                d.controlHeights.push_back(y);
            }
            if (heights && flat) r.fail("controlPoints", "give a height to every point or to none");
            // Pairs stored a height of 0 to keep both lists in step. Clearing them makes an empty
            // list mean that no heights were drawn, while a filled one has an entry per control
            // point.
            if (!heights) d.controlHeights.clear();
            if (d.controlPoints.size() < 4) r.fail("controlPoints", "needs at least 4 points for a closed loop");
        }
    } else if (!doc.find("seed")) {
        // Only an absent seed counts here; a bad one was reported above. With control points and
        // no seed, the seed stays 1 and still drives the scenery and the land noise.
        r.fail("seed", "or \"controlPoints\" is needed to shape the track");
    }
    if (const eng::Value* shape = doc.find("shape")) {
        if (!shape->isObject()) r.fail("shape", "must be an object");
        else {
            // number() writes doubles, so the count passes through one. The range check comes
            // before the cast, which drops any fraction: 9.7 gives 9.
            double pts = d.shape.points;
            r.number(*shape, "points", pts, 5, 30);
            d.shape.points = static_cast<int>(pts);
            r.number(*shape, "radiusX", d.shape.radiusX, 40, 1500);
            r.number(*shape, "radiusZ", d.shape.radiusZ, 40, 1500);
            r.number(*shape, "jitter", d.shape.jitter, 0, 0.6);
        }
    }
    if (const eng::Value* v = doc.find("setting")) {
        d.setting = v->isString() ? v->asString() : "";
        bool ok = false;
        for (const char* setting : kSettings) ok = ok || d.setting == setting;
        if (!ok) r.fail("setting", "must be \"hills\", \"desert\" or \"snow\"");
    }
    // The land beside the road follows the setting unless the description says otherwise.
    if (d.setting == "desert") d.vergeTag = "sand", d.runoffTag = "sand";
    // Has to run before "surfaces" is read, so that explicit names win: snow with a "verge" of
    // "grass" gives a grass verge and a snow run-off. The road's own surface does not depend on
    // the setting.
    if (d.setting == "snow") d.vergeTag = "snow", d.runoffTag = "snow";
    if (const eng::Value* v = doc.find("reverse")) {
        if (!v->isBool()) r.fail("reverse", "must be true or false");
        else d.reverse = v->asBool();
    }
    if (const eng::Value* e = doc.find("elevation")) {
        if (!e->isObject()) r.fail("elevation", "must be an object {\"amplitude\", \"waves\", \"seed\"}");
        else {
            double waves = d.elevation.waves, seed = 0;
            r.number(*e, "amplitude", d.elevation.amplitude, 0, 40);
            // At least one wave is needed, because shapeElevation() divides by the summed weights
            // of its waves.
            r.number(*e, "waves", waves, 1, 8);
            r.number(*e, "seed", seed, 0, 1e9);
            d.elevation.waves = static_cast<int>(waves);
            d.elevation.seed = static_cast<uint64_t>(seed);
        }
    }
    if (const eng::Value* e = doc.find("terrain")) {
        if (!e->isObject()) r.fail("terrain", "must be an object {\"hills\", \"scale\"}");
        else {
            r.number(*e, "hills", d.terrain.hills, 0, 120);
            // Must stay above zero: buildTerrain() divides coordinates by it.
            r.number(*e, "scale", d.terrain.scale, 40, 1000);
        }
    }
    // If the table could not be read it is empty, and every surface name checked below is then
    // reported as unknown.
    const SurfaceTable& table = surfaces();
    auto knownSurface = [&](const std::string& field, const std::string& surface) {
        if (table.count(surface)) return true;
        std::string names;
        for (const auto& [n, _] : table) names += (names.empty() ? "" : ", ") + n;
        r.fail(field, "names the surface \"" + surface + "\"; use one of " + names);
        return false;
    };
    if (const eng::Value* s = doc.find("surfaces")) {
        if (!s->isObject()) r.fail("surfaces", "must be an object with \"road\", \"verge\" and \"runoff\" surfaces");
        else {
            r.text(*s, "road", d.roadTag, "surfaces.");
            r.text(*s, "verge", d.vergeTag, "surfaces.");
            r.text(*s, "runoff", d.runoffTag, "surfaces.");
        }
    }
    // Outside the block above on purpose: the defaults and the setting's own tags are checked too,
    // so a desert track needs "sand" in the table even when it names no surfaces.
    knownSurface("surfaces.road", d.roadTag);
    knownSurface("surfaces.verge", d.vergeTag);
    knownSurface("surfaces.runoff", d.runoffTag);
    if (const eng::Value* list = doc.find("roadSections")) {
        if (!list->isArray()) r.fail("roadSections", "must be an array of {\"from\", \"to\", \"surface\"}");
        else {
            int k = 0;
            for (const eng::Value& e : list->asArray()) {
                const std::string at = "roadSections[" + std::to_string(k++) + "]";
                if (!e.isObject()) {
                    r.fail(at, "must be an object {\"from\", \"to\", \"surface\"}");
                    continue;
                }
                RoadSection sec;
                // -1 lies outside the accepted 0 to 1 and marks an end that was not read, which
                // keeps the length check below from judging it.
                sec.from = -1, sec.to = -1;
                r.number(e, "from", sec.from, 0, 1, true);
                r.number(e, "to", sec.to, 0, 1, true);
                r.text(e, "surface", sec.surface, at + ".");
                if (sec.surface.empty()) r.fail(at + ".surface", "is missing");
                else knownSurface(at + ".surface", sec.surface);
                // A section cannot run across the start line: 0.9 to 0.1 gives -0.8 and is
                // refused, so it has to be written as 0 to 0.1 and 0.9 to 1.
                if (sec.from >= 0 && sec.to >= 0 && sec.to - sec.from < 0.02)
                    r.fail(at, "must run forwards (\"to\" after \"from\") over at least 2 % of the lap");
                // Comparing with the previous section is enough because the list must be in lap
                // order. Sections may touch, as in 0.55 after 0.55, since shapeElevation()
                // includes "from" and excludes "to".
                if (!d.roadSections.empty() && sec.from < d.roadSections.back().to)
                    r.fail(at, "overlaps the section before it; list sections in lap order");
                d.roadSections.push_back(sec);
            }
        }
    }
    // All or nothing: a single fault, even an unknown key, discards the description.
    if (!r.ok()) return std::nullopt;
    return d;
}

// Adds to `out` without clearing it. An entry with a bad grip is still stored, with the default
// grip of 1, so callers must look at the result.
bool loadSurfaces(const std::string& path, SurfaceTable& out, std::vector<std::string>& errors) {
    std::string err;
    auto doc = eng::readJsonFile(path, err);
    const eng::Value* list = doc ? doc->find("surfaces") : nullptr;
    if (!list || !list->isObject()) {
        errors.push_back(path + ": no \"surfaces\" object" + (err.empty() ? "" : ": " + err));
        return false;
    }
    const size_t before = errors.size();
    for (const auto& [name, v] : list->asObject()) {
        SurfaceInfo info;
        // Grip is the one required field. speedProfile() multiplies cornering and braking by it,
        // so a value near zero would bring the trucks almost to a halt.
        const eng::Value* grip = v.find("grip");
        if (!grip || !grip->isNumber() || grip->asDouble() <= 0.1 || grip->asDouble() > 1.5)
            errors.push_back(path + ": surface \"" + name + "\": \"grip\" must be a number above 0.1 and up to 1.5");
        else info.grip = grip->asDouble();
        if (const eng::Value* b = v.find("onRoad"); b && b->isBool()) info.onRoad = b->asBool();
        if (const eng::Value* b = v.find("skidmarks"); b && b->isBool()) info.skidmarks = b->asBool();
        if (const eng::Value* p = v.find("particle"); p && p->isString()) info.particle = p->asString();
        out[name] = info;
    }
    return errors.size() == before;
}

const SurfaceTable& surfaces() {
    // The lambda runs once, on the first call, so later edits to the file need a restart. Faults
    // go to stderr because there is no caller's list here, and whatever was read is kept.
    static const SurfaceTable table = [] {
        SurfaceTable t;
        std::vector<std::string> errors;
        if (!loadSurfaces(TRACKGEN_DIR "/surfaces.json", t, errors))
            for (const std::string& e : errors) std::fprintf(stderr, "trackgen: %s\n", e.c_str());
        return t;
    }();
    return table;
}

// The path doubles as the file name in parseDescription()'s messages.
std::optional<TrackDescription> loadDescription(const std::string& path, std::vector<std::string>& errors) {
    std::string err;
    auto doc = eng::readJsonFile(path, err);
    if (!doc) {
        errors.push_back(path + ": cannot read the description: " + err);
        return std::nullopt;
    }
    return parseDescription(*doc, path, errors);
}

}  // namespace trackgen
