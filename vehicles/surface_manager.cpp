/*
 * Lists the fields of the surface tables under the names by which the engine's reflection knows
 * them. The component lists its two tables, and each entry type lists its own fields.
 */
#include "vehicles/surface_manager.h"

void SurfaceManager::TerrainSurface::reflect(eng::FieldList<TerrainSurface>& r) {
    r.field("surfaceName", &TerrainSurface::surfaceName);
    r.field("surfaceType", &TerrainSurface::surfaceType);
    r.field("texture", &TerrainSurface::texture);
    r.field("skidParticle", &TerrainSurface::skidParticle);
    r.field("skidSound", &TerrainSurface::skidSound);
    r.field("allowSkidmark", &TerrainSurface::allowSkidmark);
    r.field("isPenaltySurface", &TerrainSurface::isPenaltySurface);
}

// Differs from the terrain entry in the field that identifies the surface: a physics material name
// takes the place of a texture name.
void SurfaceManager::PhysicMaterialSurface::reflect(eng::FieldList<PhysicMaterialSurface>& r) {
    r.field("surfaceName", &PhysicMaterialSurface::surfaceName);
    r.field("surfaceType", &PhysicMaterialSurface::surfaceType);
    r.field("physicMaterial", &PhysicMaterialSurface::physicMaterial);
    r.field("skidParticle", &PhysicMaterialSurface::skidParticle);
    r.field("skidSound", &PhysicMaterialSurface::skidSound);
    r.field("allowSkidmark", &PhysicMaterialSurface::allowSkidmark);
    r.field("isPenaltySurface", &PhysicMaterialSurface::isPenaltySurface);
}

// The two tables are separate lists, so one ground type may have an entry in each.
void SurfaceManager::reflect(eng::FieldList<SurfaceManager>& r) {
    r.field("terrainSurfaceTypes", &SurfaceManager::terrainSurfaceTypes);
    r.field("physicMaterialSurface", &SurfaceManager::physicMaterialSurface);
}
