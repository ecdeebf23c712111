// The Environment component: a setting's look from content/environments/<setting>.json.
//
// The file (every part optional; colours are [r, g, b] or [r, g, b, a] in 0..1):
//   "sky":     {"top", "horizon", "ground": colour, "sunSize": number}
//   "clouds":  {"texture": content path, "cover": 0..1, "scale": number, "wind": [x, y],
//               "color", "shade": colour}
//   "horizon": {"shape": "hills" | "dunes" | "mountains" | "none", "height": degrees,
//               "near", "far": colour, "snow": 0..1, "seed": int}
//   "fog":     {"color": colour, or "sky" for the sky's horizon colour, "start", "end": m}
//   "sun":     {"pitch", "yaw": degrees, "color": colour, "intensity": number,
//               "shadowStrength": 0..1}
//   "ambient": {"sky", "ground": colour}
//   "ground":  {surface name: tint colour, ...}
//   "props":   {group name: [template path, ...], ...}

#include <map>

#include "engine/render/render_system.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"

namespace eng {

// What readLook gathers for one setting. The initial values here, and those of EnvironmentDef, are
// what remains where the file leaves a field out or has it wrong.
struct Environment::Look {
    std::string file;
    render::EnvironmentDef env;
    std::shared_ptr<Texture> clouds;
    float sunPitch = 45, sunYaw = 30;
    Color sunColor{1, 0.96f, 0.9f, 1};
    float sunIntensity = 1.1f;
    std::map<std::string, Color> groundTints;
    std::map<std::string, std::vector<std::string>> props;
};

namespace {

// Reads the fields of one part of the file, logging what is wrong by file and field.
struct Reader {
    // A reference, so a Reader must not outlive the string it was built with; in readLook that is
    // the Look's own file name.
    const std::string& file;
    std::string part;
    // Null when the file lacks the part; the field methods then return without touching their
    // output or logging.
    const Value* obj = nullptr;

    void bad(const std::string& field, const char* what) const {
        log::error("Environment '", file, "': \"", part, ".", field, "\" ", what, "; keeping the default");
    }
    // A missing field is silent, a wrong one is logged, and in both cases `out` keeps its value.
    // Both ends of the range are allowed.
    void number(const char* field, float& out, float lo = -1e9f, float hi = 1e9f) const {
        const Value* v = obj ? obj->find(field) : nullptr;
        if (!v) return;
        if (!v->isNumber() || v->asDouble() < lo || v->asDouble() > hi) return bad(field, "is not a number in range");
        out = static_cast<float>(v->asDouble());
    }
    void colour(const char* field, Color& out) const {
        const Value* v = obj ? obj->find(field) : nullptr;
        if (v) colourValue(*v, field, out);
    }
    // Components go into a local array first, so a bad third one leaves `out` whole and not half
    // replaced. The alpha of a three-part colour is 1: [0.2, 0.4, 0.6] gives {0.2, 0.4, 0.6, 1}.
    void colourValue(const Value& v, const std::string& field, Color& out) const {
        if (!v.isArray() || (v.asArray().size() != 3 && v.asArray().size() != 4)) return bad(field, "is not a colour [r, g, b]");
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.asArray().size(); ++i) {
            const Value& x = v.asArray()[i];
            if (!x.isNumber() || x.asDouble() < 0 || x.asDouble() > 4) return bad(field, "has a component outside 0..4");
            c[i] = static_cast<float>(x.asDouble());
        }
        out = {c[0], c[1], c[2], c[3]};
    }
    void vec2(const char* field, Vec2& out) const {
        const Value* v = obj ? obj->find(field) : nullptr;
        if (!v) return;
        if (!v->isArray() || v->asArray().size() != 2 || !v->asArray()[0].isNumber() || !v->asArray()[1].isNumber())
            return bad(field, "is not a pair [x, y]");
        out = {static_cast<float>(v->asArray()[0].asDouble()), static_cast<float>(v->asArray()[1].asDouble())};
    }
    // Null stands for both a missing field and one of the wrong type; only the second is logged.
    const Value* string(const char* field) const {
        const Value* v = obj ? obj->find(field) : nullptr;
        if (v && !v->isString()) {
            bad(field, "is not a string");
            return nullptr;
        }
        return v;
    }
};

// Never returns null: when the name is refused or the data is missing or not an object, the caller
// gets a Look with its defaults and the reason is logged. Otherwise the parts are read one by one,
// and a bad field costs only itself.
std::shared_ptr<Environment::Look> readLook(const std::string& setting) {
    auto look = std::make_shared<Environment::Look>();
    look->file = "environments/" + setting + ".json";
    std::string error;
    std::optional<Value> data;
    // The path is checked before loading; a refused name leaves `data` empty, so it ends in the
    // same error branch as a failed load.
    if (setting.empty() || !Resources::isSafePath(look->file)) error = "not a setting name";
    else data = Resources::loadData(look->file, error);
    if (!data || !data->isObject()) {
        log::error("Environment: setting \"", setting, "\": ", error.empty() ? "the file is not a JSON object" : error,
                   "; drawing the default sky");
        return look;
    }
    const std::string& f = look->file;
    render::EnvironmentDef& e = look->env;
    // The Readers point into `data`, which lives until the function returns.
    auto part = [&](const char* name) { return Reader{f, name, data->find(name)}; };

    Reader sky = part("sky");
    sky.colour("top", e.sky.top);
    sky.colour("horizon", e.sky.horizon);
    sky.colour("ground", e.sky.ground);
    sky.number("sunSize", e.sky.sunSize, 0, 10);

    Reader clouds = part("clouds");
    if (const Value* t = clouds.string("texture")) look->clouds = Assets::load<Texture>(t->asString());
    clouds.number("cover", e.sky.clouds.cover, 0, 1);
    clouds.number("scale", e.sky.clouds.scale, 0.001f, 100);
    clouds.vec2("wind", e.sky.clouds.wind);
    clouds.colour("color", e.sky.clouds.color);
    clouds.colour("shade", e.sky.clouds.shade);

    Reader horizon = part("horizon");
    if (const Value* s = horizon.string("shape")) {
        static const std::map<std::string, render::HorizonShape> shapes = {
            {"none", render::HorizonShape::None}, {"hills", render::HorizonShape::Hills},
            {"dunes", render::HorizonShape::Dunes}, {"mountains", render::HorizonShape::Mountains}};
        if (auto it = shapes.find(s->asString()); it != shapes.end()) e.horizon.shape = it->second;
        else horizon.bad("shape", "is not \"hills\", \"dunes\", \"mountains\" or \"none\"");
    }
    horizon.number("height", e.horizon.height, 0, 30);
    horizon.colour("near", e.horizon.nearColor);
    horizon.colour("far", e.horizon.farColor);
    horizon.number("snow", e.horizon.snow, 0, 1);
    // The seed passes through a float, which holds whole numbers exactly up to the limit of one
    // million used here. A fraction is cut off: 7.9 becomes 7.
    float seed = 1;
    horizon.number("seed", seed, 0, 1e6f);
    e.horizon.seed = static_cast<uint32_t>(seed);

    Reader fog = part("fog");
    // The presence of the part is what switches fog on; it needs no field inside.
    e.fog.enabled = fog.obj != nullptr;
    // Relies on the sky part having been read above. With no fog colour, or with "sky", the fog
    // keeps this horizon colour, and a malformed colour falls back to it as well.
    e.fog.color = e.sky.horizon;
    if (const Value* c = fog.obj ? fog.obj->find("color") : nullptr) {
        if (!(c->isString() && c->asString() == "sky")) fog.colourValue(*c, "color", e.fog.color);
    }
    fog.number("start", e.fog.start, 0, 1e5f);
    fog.number("end", e.fog.end, 0, 1e5f);
    // Each value can be in range and the pair still be reversed: start 400 with end 200 is logged
    // and end becomes 500. The GL back end's setViewUniforms turns fog off when the end is not
    // beyond the start.
    if (e.fog.end <= e.fog.start) {
        fog.bad("end", "is not beyond \"start\"");
        e.fog.end = e.fog.start + 100;
    }

    Reader sun = part("sun");
    sun.number("pitch", look->sunPitch, -90, 90);
    sun.number("yaw", look->sunYaw, -360, 360);
    sun.colour("color", look->sunColor);
    sun.number("intensity", look->sunIntensity, 0, 10);
    sun.number("shadowStrength", e.shadows.strength, 0, 1);

    Reader ambient = part("ambient");
    ambient.colour("sky", e.ambientSky);
    ambient.colour("ground", e.ambientGround);

    if (const Value* g = data->find("ground"); g && g->isObject()) {
        Reader ground{f, "ground", g};
        for (const auto& [surface, tint] : g->asObject()) {
            // A malformed tint is logged and the surface is still stored, with white.
            Color c = Color::white();
            ground.colourValue(tint, surface, c);
            look->groundTints[surface] = c;
        }
    }
    if (const Value* p = data->find("props"); p && p->isObject()) {
        for (const auto& [group, list] : p->asObject()) {
            if (!list.isArray()) {
                Reader{f, "props", p}.bad(group, "is not a list of template paths");
                continue;
            }
            // Entries that are not strings are skipped silently. A group with no string in it gets
            // no entry at all, and props() answers with its empty list.
            for (const Value& t : list.asArray())
                if (t.isString()) look->props[group].push_back(t.asString());
        }
    }
    return look;
}

}  // namespace

void Environment::reflect(FieldList<Environment>& r) { r.field("setting", &Environment::setting); }

// Hands the look to the render system with `this` as the owner, the same pointer onDestroy later
// passes to clearSceneLook. The ground tints are set surface by surface and have to be undone the
// same way.
void Environment::onCreate() {
    look_ = readLook(setting);
    render::RenderSystem::get().setSceneLook(look_->env, look_->clouds, this);
    for (const auto& [surface, tint] : look_->groundTints) setGroundTint(surface, tint);
}

void Environment::onFirstFrame() {
    if (!look_) return;
    Light* sun = nullptr;
    for (Light* l : findObjectsOfType<Light>())
        if (l->kind == LightKind::Directional) {
            // The first directional light found becomes the sun; others are left as they are. A
            // new light is made only when there is none.
            sun = l;
            break;
        }
    if (!sun) {
        sun = createObject("Sun", &gameObject())->addComponent<Light>();
        sun->kind = LightKind::Directional;
    }
    // Applied to a light found in the scene as well as to a new one, so the look's angles, colour
    // and intensity replace what the scene had set.
    sun->transform().setRotation(Quat::euler(look_->sunPitch, look_->sunYaw, 0));
    sun->color = look_->sunColor;
    sun->intensity = look_->sunIntensity;
    sun->shadows = true;
}

// Sets back to white only the surfaces this look had tinted. Without a look there are no tints to
// undo, but the scene look is still cleared for this owner.
void Environment::onDestroy() {
    render::RenderSystem::get().clearSceneLook(this);
    if (look_)
        for (const auto& [surface, tint] : look_->groundTints) setGroundTint(surface, Color::white());
}

// The result refers either to the list inside look_ or to a shared empty one, so it must not be
// kept past the life of the look.
const std::vector<std::string>& Environment::props(const std::string& group) const {
    static const std::vector<std::string> none;
    if (!look_) return none;
    auto it = look_->props.find(group);
    return it == look_->props.end() ? none : it->second;
}

}  // namespace eng
