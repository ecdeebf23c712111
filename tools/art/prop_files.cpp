// Writing the props: their mesh files, templates and atlas.

#include <cmath>
#include <cstdio>

#include "engine/render/mesh_file.h"
#include "tools/art/noise.h"
#include "tools/art/props.h"

namespace art {

namespace {

std::vector<uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

std::string meshList(const PropModel& p, const char* suffix) {
    std::string meshes;
    for (size_t v = 0; v < p.variants.size(); ++v)
        meshes += (v ? ", " : "") + std::string("\"meshes/props/") + p.name + "_" + std::to_string(v) + suffix + ".mesh\"";
    return meshes;
}

// The template: what the prop is (TrackProp), its first variant drawn (with the others to pick
// from by position, and their far versions beyond the far distance), casting shadows, drawn
// out to its draw distance.
std::string templateJson(const PropModel& p) {
    const bool far = !p.farVariants.empty();
    const std::string material = p.textured ? "material:Standard?texture=textures/props/trackside.png" : "material:Standard";
    char dist[64];
    std::snprintf(dist, sizeof dist, "%g", p.drawDistance);
    std::string farFields;
    if (far) {
        char farDist[32];
        std::snprintf(farDist, sizeof farDist, "%g", p.farDistance);
        farFields = ", \"farMesh\": \"meshes/props/" + p.name + "_0_far.mesh\", \"farDistance\": " + farDist;
    }
    return "{\n \"root\": {\n  \"name\": \"" + p.name + "\",\n  \"components\": [\n"
           "   {\"type\": \"TrackProp\", \"kind\": \"" + p.name + "\"},\n"
           "   {\"type\": \"MeshRenderer\", \"mesh\": \"meshes/props/" + p.name + "_0.mesh\", \"materials\": [\"" + material +
           "\"], \"castShadows\": true, \"drawDistance\": " + dist + farFields + "},\n"
           "   {\"type\": \"MeshVariant\", \"meshes\": [" + meshList(p, "") + "]" +
           (far ? ", \"farMeshes\": [" + meshList(p, "_far") + "]" : std::string()) + "}\n  ]\n }\n}\n";
}

Color atlas(float u, float v) {
    if (v < 0.125f) return Color::white();
    if (v < 0.25f) {  // chequered band: 32 squares across, 4 down
        int cx = static_cast<int>(u * 32), cy = static_cast<int>((v - 0.125f) * 32);
        return (cx + cy) % 2 ? Color{0.06f, 0.06f, 0.07f, 1} : Color{0.95f, 0.95f, 0.95f, 1};
    }
    if (v >= 0.75f) return Color::white();
    const int design = static_cast<int>((v - 0.25f) * 8);
    const float y = (v - 0.25f) * 8 - static_cast<float>(design);  // 0..1 down the banner
    const float x = u * 6.0f;                                     // metres along a 6 m banner
    const float border = std::min(std::min(y, 1 - y) * 1.2f, std::min(u, 1 - u) * 6.0f);
    if (border < 0.06f) return {0.95f, 0.95f, 0.95f, 1};
    switch (design) {
        case 0: {  // red with white chevrons running along
            float c = std::fmod(x * 1.4f + std::fabs(y - 0.5f) * 1.2f, 1.0f);
            return c < 0.3f ? Color{0.97f, 0.97f, 0.95f, 1} : Color{0.82f, 0.1f, 0.08f, 1};
        }
        case 1: {  // blue with a yellow band and white rings
            if (std::fabs(y - 0.5f) < 0.12f) return {0.98f, 0.8f, 0.1f, 1};
            float dx = std::fmod(x, 1.5f) - 0.75f, dy = (y - 0.5f) * 1.2f;
            float r = std::sqrt(dx * dx + dy * dy);
            if (r > 0.28f && r < 0.4f) return {0.95f, 0.95f, 0.98f, 1};
            return {0.1f, 0.28f, 0.7f, 1};
        }
        case 2: {  // hazard stripes
            return std::fmod(x * 2.0f + y * 1.0f, 1.0f) < 0.5f ? Color{0.08f, 0.08f, 0.08f, 1} : Color{0.98f, 0.78f, 0.05f, 1};
        }
        default: {  // green with a white wave and dots
            float wave = 0.5f + 0.22f * std::sin(x * 3.1f);
            if (std::fabs(y - wave) < 0.07f) return {0.97f, 0.97f, 0.97f, 1};
            float dx = std::fmod(x, 0.6f) - 0.3f, dy = y - 0.2f;
            if (dx * dx + dy * dy < 0.006f) return {0.97f, 0.97f, 0.97f, 1};
            return {0.1f, 0.5f, 0.25f, 1};
        }
    }
}

// The corner boards: yellow chevrons on black, three across the 3 m x 1 m face, pointing to
// the right (`left`: mirrored). They tile along u, where the board's animation scrolls them.
Color chevrons(float u, float v, bool left) {
    const float x = (left ? 1 - u : u) * 3.0f, y = v;
    if (std::min(y, 1 - y) < 0.05f) return {0.95f, 0.95f, 0.95f, 1};
    const float c = std::fmod(x + std::fabs(y - 0.5f) * 0.9f, 1.0f);
    return c < 0.38f ? Color{1.0f, 0.8f, 0.08f, 1} : Color{0.06f, 0.06f, 0.07f, 1};
}

}  // namespace

std::vector<File> propFiles() {
    std::vector<File> out;
    for (const PropModel& p : propModels()) {
        for (size_t v = 0; v < p.variants.size(); ++v)
            out.push_back({"meshes/props/" + p.name + "_" + std::to_string(v) + ".mesh", eng::render::meshFileBytes(p.variants[v])});
        for (size_t v = 0; v < p.farVariants.size(); ++v)
            out.push_back({"meshes/props/" + p.name + "_" + std::to_string(v) + "_far.mesh",
                           eng::render::meshFileBytes(p.farVariants[v])});
        out.push_back({"resources/Props/" + p.name + ".template.json", text(templateJson(p))});
    }
    return out;
}

std::vector<Image> propTextures() {
    return {{"textures/props/trackside.png", paint(512, atlas)},
            {"textures/props/arrowboard_right.png", paint(256, [](float u, float v) { return chevrons(u, v, false); })},
            {"textures/props/arrowboard_left.png", paint(256, [](float u, float v) { return chevrons(u, v, true); })}};
}

}  // namespace art
