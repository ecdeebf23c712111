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

}  // namespace

std::shared_ptr<Material> groundMaterial(const std::string& surface) {
    static std::map<std::string, std::shared_ptr<Material>> made;
    std::string name = surface;
    if (!surfaces().count(name)) {
        static std::set<std::string> warned;
        if (warned.insert(name).second)
            log::warning("Ground material \"", name, "\" is not a surface (asphalt, kerb, grass, dirt, gravel, sand, ",
                         "snow, concrete); drawing grass");
        name = "grass";
    }
    std::shared_ptr<Material>& m = made[name];
    if (!m) {
        m = std::make_shared<Material>();
        m->name = "Ground/" + name;
        m->shader = "Standard";
        m->mainTexture = Assets::load<Texture>("textures/ground/" + name + ".png");
    }
    return m;
}

}  // namespace eng
