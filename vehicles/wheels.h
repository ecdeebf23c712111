#pragma once
// One physics wheel of a car-controller truck: finds the listed surface under it every frame,
// plays that surface's skid particles and skid sound, lays skid marks while skidding, and
// raises the penalty flag the car controller reports to the race rules. The car controller
// also sets the wheel's suspension through SetupWheelCollider and writes `shouldEmit` from
// the wheel slip.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"

namespace eng {
class AudioSource;
}  // namespace eng
class SurfaceManager;
class Skidmark;

class Wheels : public eng::Component {
    ENG_COMPONENT(Wheels)
public:
    eng::Ref<SurfaceManager> surfaceManager;       // found on the first frame
    std::string currentTexture;                    // dominant terrain layer texture under the wheel
    std::string currentPhysicMaterial;             // material name of the collider under the wheel
    eng::Ref<eng::WheelCollider> wheelCollider;    // the physics wheel on this object
    eng::WheelHit wheelHit;                        // this frame's ground hit
    eng::Ref<Skidmark> skidmarks;
    int lastSkid = -1;                             // section of the open streak; -1: none
    eng::Ref<eng::TerrainCollider> terrain;        // the scene's terrain, if any
    eng::Ref<eng::AudioSource> skidAudioSource;
    bool shouldEmit = false;
    bool wheelOnPenaltySurface = false;
    eng::Ref<eng::GameObject> particleToEmit;      // skid particle instance of the current surface
    bool useSkidmarks = false;
    std::vector<std::string> wheelParticleChildren;  // names of the particle instances made here

    static void reflect(eng::FieldList<Wheels>& r);

    /// Suspension spring (N/m) and damper (N·s/m) with the rest point kept, wheel mass (kg),
    /// wheel damping rate 5.
    void SetupWheelCollider(float mass, float spring, float damper);
    void SetupWheelComponents();
    void GetTerrainInfo();
    /// Texture name of the dominant terrain layer at a world position; empty without terrain.
    std::string GetTerrainTexture(eng::Vec3 worldPos) const;
    /// Index of the layer with the largest weight in the weight-map cell under `worldPos`
    /// (a later layer wins only when strictly larger; 0 when all are 0). `corner` is the
    /// terrain's (min x, min z) corner. Positions on or past an edge read the edge cell.
    static int DominantLayer(const eng::TerrainGrid& grid, eng::Vec3 corner, eng::Vec3 worldPos);
    void Emit();

    void onFirstFrame() override;
    void onFrame() override;

private:
    template <typename Surface>
    void ApplySurface(const Surface& s);
    bool grounded_ = false;
    // Physics-material surfaces matching the last material name seen (names rarely change).
    std::string matchedMaterial_;
    std::vector<int> materialMatches_;
    size_t matchedListSize_ = SIZE_MAX;
    // This wheel's copy of the last surface particle found, and the template it copies.
    eng::Ref<eng::GameObject> particleCopy_;
    std::string particleCopyOf_;
};
