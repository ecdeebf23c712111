// The shared ground materials, one per surface name, textured from content/textures/ground/.

#include <map>
#include <set>

#include "platform/log.h"
#include "platform/render.h"

namespace eng {

namespace {

const std::set<std::string>& surfaces() {
    static const std::set<std::string> s = {"asphalt", "kerb", "grass", "dirt", "gravel", "sand", "snow", "concrete"};
    return s;
}

// Cache by surface name. The static map holds a reference to each material, so one stays loaded
// after its last user drops it.
std::map<std::string, std::shared_ptr<Material>>& made() {
    static std::map<std::string, std::shared_ptr<Material>> m;
    return m;
}

std::map<std::string, Color>& tints() {
    static std::map<std::string, Color> t;
    return t;
}

}  // namespace

// Works in either order: the stored tint is picked up when groundMaterial first builds the
// surface, and a material already built is recoloured in place for everyone sharing it.
void setGroundTint(const std::string& surface, Color tint) {
    tints()[surface] = tint;
    if (auto it = made().find(surface); it != made().end() && it->second) it->second->color = tint;
}

// An unknown name warns once, then shares the grass entry.
std::shared_ptr<Material> groundMaterial(const std::string& surface) {
    std::string name = surface;
    if (!surfaces().count(name)) {
        static std::set<std::string> warned;
        if (warned.insert(name).second)
            log::warning("Ground material \"", name, "\" is not a surface (asphalt, kerb, grass, dirt, gravel, sand, ",
                         "snow, concrete); drawing grass");
        name = "grass";
    }
    // A reference into the map, so assigning m below also fills the cache; a first request finds
    // null here.
    std::shared_ptr<Material>& m = made()[name];
    if (!m) {
        m = std::make_shared<Material>();
        m->name = "Ground/" + name;
        m->shader = "Standard";
        m->mainTexture = Assets::load<Texture>("textures/ground/" + name + ".png");
        if (auto t = tints().find(name); t != tints().end()) m->color = t->second;
    }
    return m;
}

}  // namespace eng
