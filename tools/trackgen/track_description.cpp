#include "tools/trackgen/track_description.h"

#include <cctype>
#include <cmath>
#include <set>

#include "engine/core/json_value.h"

namespace trackgen {

namespace {

struct Reader {
    const std::string& file;
    std::vector<std::string>& errors;
    size_t before = errors.size();

    void fail(const std::string& field, const std::string& what) { errors.push_back(file + ": \"" + field + "\" " + what); }
    bool ok() const { return errors.size() == before; }

    void number(const eng::Value& obj, const char* key, double& out, double lo, double hi, bool required = false) {
        const eng::Value* v = obj.find(key);
        if (!v) {
            if (required) fail(key, "is missing");
            return;
        }
        if (!v->isNumber()) return fail(key, std::string("must be a number, not ") + v->kindName());
        double d = v->asDouble();
        if (!std::isfinite(d) || d < lo || d > hi)
            return fail(key, "is " + std::to_string(d) + "; use a value from " + std::to_string(lo) + " to " +
                                 std::to_string(hi));
        out = d;
    }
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
    static const std::set<std::string> known = {"name", "level", "seed", "controlPoints", "shape", "roadWidth",
                                                "banking", "sceneryDensity", "surfaces", "comment"};
    for (const auto& [key, _] : doc.asObject())
        if (!known.count(key)) r.fail(key, "is not a known field (name, level, seed, controlPoints, shape, roadWidth, banking, sceneryDensity, surfaces)");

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
    double level = 1;
    r.number(doc, "level", level, 1, 30, true);
    if (level != std::floor(level)) r.fail("level", "must be a whole number");
    d.level = static_cast<int>(level);
    r.number(doc, "roadWidth", d.roadWidth, 0, 1000, true);
    if (r.ok() && d.roadWidth < 14)
        r.fail("roadWidth", "is " + std::to_string(d.roadWidth) + " m: four trucks side by side need at least 14 m");
    if (d.roadWidth > 30) r.fail("roadWidth", "is wider than 30 m; the generator's barriers and grid assume a road");
    r.number(doc, "banking", d.banking, 0, 10);
    r.number(doc, "sceneryDensity", d.sceneryDensity, 0, 3);

    if (const eng::Value* seed = doc.find("seed")) {
        if (!seed->isInt() || seed->asInt() < 0) r.fail("seed", "must be a whole number >= 0");
        else d.seed = static_cast<uint64_t>(seed->asInt());
    }
    if (const eng::Value* cps = doc.find("controlPoints")) {
        if (!cps->isArray()) r.fail("controlPoints", "must be an array of [x, z] pairs");
        else {
            int k = 0;
            for (const eng::Value& p : cps->asArray()) {
                if (!p.isArray() || p.asArray().size() != 2 || !p.asArray()[0].isNumber() || !p.asArray()[1].isNumber()) {
                    r.fail("controlPoints[" + std::to_string(k) + "]", "must be an [x, z] pair of numbers");
                } else {
                    P2 q{p.asArray()[0].asDouble(), p.asArray()[1].asDouble()};
                    if (!std::isfinite(q.x) || !std::isfinite(q.z) || std::fabs(q.x) > 5000 || std::fabs(q.z) > 5000)
                        r.fail("controlPoints[" + std::to_string(k) + "]", "lies outside +-5000 m");
                    else if (!d.controlPoints.empty() && (q - d.controlPoints.back()).length() < 1.0)
                        r.fail("controlPoints[" + std::to_string(k) + "]", "repeats the point before it");
                    d.controlPoints.push_back(q);
                }
                ++k;
            }
            if (d.controlPoints.size() < 4) r.fail("controlPoints", "needs at least 4 points for a closed loop");
        }
    } else if (!doc.find("seed")) {
        r.fail("seed", "or \"controlPoints\" is needed to shape the track");
    }
    if (const eng::Value* shape = doc.find("shape")) {
        if (!shape->isObject()) r.fail("shape", "must be an object");
        else {
            double pts = d.shape.points;
            r.number(*shape, "points", pts, 5, 30);
            d.shape.points = static_cast<int>(pts);
            r.number(*shape, "radiusX", d.shape.radiusX, 40, 1500);
            r.number(*shape, "radiusZ", d.shape.radiusZ, 40, 1500);
            r.number(*shape, "jitter", d.shape.jitter, 0, 0.6);
        }
    }
    if (const eng::Value* s = doc.find("surfaces")) {
        if (!s->isObject()) r.fail("surfaces", "must be an object with \"road\", \"verge\" and \"runoff\" tags");
        else {
            r.text(*s, "road", d.roadTag, "surfaces.");
            r.text(*s, "verge", d.vergeTag, "surfaces.");
            r.text(*s, "runoff", d.runoffTag, "surfaces.");
        }
    }
    if (!r.ok()) return std::nullopt;
    return d;
}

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
