/*
 * Works out which surface a wheel is on and drives its skid sound, particles and skid marks from
 * that. The first frame finds the SurfaceManager, prepares the audio source and creates one silent
 * particle copy per template. After that, each frame reads the ground hit, matches the physics
 * material and then the terrain texture against the manager's lists, lets ApplySurface store the
 * settings of each match, and ends in Emit, which acts on them. Without a SurfaceManager the frame
 * work is skipped entirely.
 */
#include "vehicles/wheels.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/time.h"
#include "race/race_manager.h"
#include "vehicles/particle_fx.h"
#include "vehicles/skidmark.h"
#include "vehicles/surface_manager.h"

void Wheels::reflect(eng::FieldList<Wheels>& r) {
    r.field("surfaceManager", &Wheels::surfaceManager);
    r.field("wheelCollider", &Wheels::wheelCollider);
    r.field("skidmarks", &Wheels::skidmarks);
    r.field("lastSkid", &Wheels::lastSkid);
    r.field("skidAudioSource", &Wheels::skidAudioSource);
    r.field("shouldEmit", &Wheels::shouldEmit);
    r.field("wheelOnPenaltySurface", &Wheels::wheelOnPenaltySurface);
    r.field("useSkidmarks", &Wheels::useSkidmarks);
    r.field("wheelParticleChildren", &Wheels::wheelParticleChildren);
}

// Finds the collider itself when none is assigned, so it does not depend on onFirstFrame having
// run. With no collider it does nothing.
void Wheels::SetupWheelCollider(float mass, float spring, float damper) {
    if (!wheelCollider) wheelCollider = getComponent<eng::WheelCollider>();
    if (!wheelCollider) return;
    wheelCollider->suspensionSpring.spring = spring;
    wheelCollider->suspensionSpring.damper = damper;
    wheelCollider->mass = mass;
    wheelCollider->wheelDampingRate = 5;
}

void Wheels::onFirstFrame() {
    SurfaceManager* manager = eng::findObjectOfType<SurfaceManager>();
    if (!manager) return;
    // Must be set before SetupWheelComponents, which reads the manager's surface lists without a
    // null check.
    surfaceManager = manager;
    SetupWheelComponents();
    GetTerrainInfo();
}

void Wheels::SetupWheelComponents() {
    if (!wheelCollider) wheelCollider = getComponent<eng::WheelCollider>();
    skidmarks = eng::findObjectOfType<Skidmark>();
    if (auto* source = getComponent<eng::AudioSource>()) {
        skidAudioSource = source;
        source->setSpatialBlend(1);
        source->setLoop(true);
    }
    auto addParticle = [this](const eng::TemplateRef& particle) {
        if (!particle) return;
        const std::string cloneName = particle->root().name() + "(Clone)";
        // Surfaces that share a particle template get a single copy, recognised by its name.
        // ApplySurface later finds the copy by the same "(Clone)" name.
        if (std::find(wheelParticleChildren.begin(), wheelParticleChildren.end(), cloneName) !=
            wheelParticleChildren.end())
            return;
        eng::GameObject* instance = eng::instantiate(particle, transform().position(), eng::Quat{}, &gameObject());
        if (!instance) return;
        // Emission stays off because Emit releases the particles one at a time.
        particle_fx::setEmission(*instance, false);
        wheelParticleChildren.push_back(instance->name());
    };
    for (const auto& s : surfaceManager->terrainSurfaceTypes) addParticle(s.skidParticle);
    for (const auto& s : surfaceManager->physicMaterialSurface) addParticle(s.skidParticle);
}

void Wheels::GetTerrainInfo() { terrain = eng::findObjectOfType<eng::TerrainCollider>(); }

// Returns the index of the strongest texture layer at a world position, with corner as the
// terrain's origin. An empty, badly sized or too short grid gives 0, so the weights are never read
// out of bounds.
int Wheels::DominantLayer(const eng::TerrainGrid& grid, eng::Vec3 corner, eng::Vec3 worldPos) {
    const int layers = static_cast<int>(grid.textures.size());
    if (layers == 0 || grid.alphaWidth <= 0 || grid.alphaHeight <= 0 || grid.size.x <= 0 || grid.size.z <= 0 ||
        grid.weights.size() < static_cast<size_t>(grid.alphaWidth) * grid.alphaHeight * layers)
        return 0;
    // A wheel exactly on the far edge maps to one cell past the map: read the edge cell.
    auto cell = [](float t, int cells) {
        const float c = t * static_cast<float>(cells);
        // Written as a negated test so that NaN also ends at cell 0 instead of reaching the
        // integer cast.
        if (!(c > 0)) return 0;
        return std::min(static_cast<int>(c), cells - 1);
    };
    const int x = cell((worldPos.x - corner.x) / grid.size.x, grid.alphaWidth);
    const int z = cell((worldPos.z - corner.z) / grid.size.z, grid.alphaHeight);
    // Weights are stored by z row, then x, then layer. With 512 cells per row and 4 layers, cell x
    // 10, z 2 starts at (2 * 512 + 10) * 4 = 4136.
    const float* w = &grid.weights[(static_cast<size_t>(z) * grid.alphaWidth + x) * layers];
    // Ties go to the lower layer, since only a strictly larger weight replaces the best.
    int best = 0;
    for (int i = 1; i < layers; ++i)
        if (w[i] > w[best]) best = i;
    return best;
}

std::string Wheels::GetTerrainTexture(eng::Vec3 worldPos) const {
    const eng::TerrainCollider* t = eng::findObjectOfType<eng::TerrainCollider>();
    // An empty texture list must be refused here, because DominantLayer answers 0 even when there
    // are no layers.
    if (!t || !t->terrain() || t->terrain()->textures.empty()) return {};
    return t->terrain()->textures[DominantLayer(*t->terrain(), t->transform().position(), worldPos)];
}

// Shared by the terrain and the physics material surface types, which offer the same members. When
// several surfaces match in one frame, the last one applied decides the skid mark and penalty
// flags.
template <typename Surface>
void Wheels::ApplySurface(const Surface& s) {
    if (s.skidSound && skidAudioSource && skidAudioSource->clip() != s.skidSound.asset)
        skidAudioSource->setClip(s.skidSound.asset);
    if (s.skidParticle) {
        // The copy under this wheel is looked up once per particle template, not every frame.
        const std::string& name = s.skidParticle->root().name();
        if (!particleCopy_ || name != particleCopyOf_) {
            particleCopy_ = nullptr;
            if (eng::Transform* child = transform().find(name + "(Clone)")) {
                particleCopy_ = &child->gameObject();
                particleCopyOf_ = name;
            }
        }
        if (particleCopy_) particleToEmit = particleCopy_;
    }
    if (s.surfaceType == SurfaceManager::SurfaceType::OffRoad && skidAudioSource) {
        const eng::Rigidbody* body = wheelCollider ? wheelCollider->attachedRigidbody() : nullptr;
        // Off-road ground raises shouldEmit above 5 m/s. At lower speeds the flag is left as it
        // was.
        if (body && body->velocity().magnitude() > 5) shouldEmit = true;
    }
    useSkidmarks = s.allowSkidmark;
    wheelOnPenaltySurface = s.isPenaltySurface;
}

void Wheels::onFrame() {
    if (!surfaceManager) return;
    // The source is kept running all the time. Emit makes the skid heard or silent through the
    // volume alone.
    if (skidAudioSource && !skidAudioSource->isPlaying()) skidAudioSource->play();
    wheelHit = eng::WheelHit{};
    grounded_ = wheelCollider && wheelCollider->getGroundHit(wheelHit);

    eng::Collider* ground = wheelHit.collider.get();
    if (ground) {
        currentPhysicMaterial = ground->material().name;
        const auto& surfaces = surfaceManager->physicMaterialSurface;
        // Matching names against the list is repeated only when the material or the list length
        // changes. The raw material name is the key, while the cleaned name is used only for the
        // comparison.
        if (currentPhysicMaterial != matchedMaterial_ || surfaces.size() != matchedListSize_) {
            matchedMaterial_ = currentPhysicMaterial;
            matchedListSize_ = surfaces.size();
            materialMatches_.clear();
            const std::string listed = RaceManager::ReplaceString(currentPhysicMaterial, " (Instance)");
            for (size_t i = 0; i < surfaces.size(); ++i)
                if (surfaces[i].physicMaterial == listed) materialMatches_.push_back(static_cast<int>(i));
        }
        for (int i : materialMatches_)
            if (i < static_cast<int>(surfaces.size())) ApplySurface(surfaces[i]);
    }
    // Runs after the physics material match, so a matching terrain texture overrides its flags.
    if (terrain) {
        // A collider that is not terrain clears the texture. With no ground at all, the last
        // texture is kept until the wheel lands.
        if (ground) currentTexture = dynamic_cast<eng::TerrainCollider*>(ground) ? GetTerrainTexture(transform().position()) : "";
        for (const auto& s : surfaceManager->terrainSurfaceTypes)
            if (!currentTexture.empty() && s.texture == currentTexture) ApplySurface(s);
    }
    Emit();
}

void Wheels::Emit() {
    if (shouldEmit && grounded_) {
        if (particleToEmit) particle_fx::emit(*particleToEmit, 1);
        const eng::Rigidbody* body = wheelCollider ? wheelCollider->attachedRigidbody() : nullptr;
        // Moves the mark ahead by one physics step of travel: at 20 m/s and a 0.02 s step, 0.4 m.
        const eng::Vec3 markPos = wheelHit.point + (body ? body->velocity() : eng::Vec3{}) * eng::Time::stepTime();
        // The returned value is passed in again with the next mark. A surface that allows no marks
        // resets it to -1.
        if (skidmarks) lastSkid = useSkidmarks ? skidmarks->AddSkidMark(markPos, wheelHit.normal, 0.5f, lastSkid) : -1;
        if (skidAudioSource)
            skidAudioSource->setVolume(std::fabs(wheelHit.sidewaysSlip) + std::fabs(wheelHit.forwardSlip) + 0.5f);
    } else {
        // Ends the current trail, so the next mark does not continue from the old one after a jump
        // or a pause.
        lastSkid = -1;
        // Fades by 1 per second instead of cutting off: a skid at volume 0.8 takes about 0.8 s to
        // go quiet.
        if (skidAudioSource) skidAudioSource->setVolume(skidAudioSource->volume() - eng::Time::frameTime());
    }
}
