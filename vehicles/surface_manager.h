#pragma once
// The ground surfaces of a track that matter to the AI trucks' wheels, told apart by terrain
// texture layer or by physics material name, and what each does: skid particles and sound,
// whether skid marks are laid, whether standing on it is a penalty. No behaviour of its own.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"

class SurfaceManager : public eng::Component {
    ENG_COMPONENT(SurfaceManager)
public:
    enum class SurfaceType { OnRoad = 0, OffRoad = 1 };

    struct TerrainSurface {
        ENG_STRUCT(TerrainSurface)
        std::string surfaceName;  // label only
        SurfaceType surfaceType = SurfaceType::OnRoad;
        std::string texture;      // terrain layer texture name that identifies the surface
        eng::TemplateRef skidParticle;
        eng::AssetRef<eng::AudioClip> skidSound;
        bool allowSkidmark = false;
        bool isPenaltySurface = false;
        static void reflect(eng::FieldList<TerrainSurface>& r);
    };
    struct PhysicMaterialSurface {
        ENG_STRUCT(PhysicMaterialSurface)
        std::string surfaceName;
        SurfaceType surfaceType = SurfaceType::OnRoad;
        std::string physicMaterial;  // physics material name that identifies the surface
        eng::TemplateRef skidParticle;
        eng::AssetRef<eng::AudioClip> skidSound;
        bool allowSkidmark = false;
        bool isPenaltySurface = false;
        static void reflect(eng::FieldList<PhysicMaterialSurface>& r);
    };

    std::vector<TerrainSurface> terrainSurfaceTypes;
    std::vector<PhysicMaterialSurface> physicMaterialSurface;

    static void reflect(eng::FieldList<SurfaceManager>& r);
};

template <>
struct eng::EnumNames<SurfaceManager::SurfaceType> {
    static constexpr std::array<std::string_view, 2> names{"OnRoad", "OffRoad"};
};
