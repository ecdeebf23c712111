#pragma once
// A CPU-simulated particle emitter: camera-facing quads that move, grow and fade over their
// life. Emits along its +z inside a cone. Times in seconds, speeds in m/s, sizes in metres.

#include <cstdint>
#include <vector>

#include "engine/render/material.h"

namespace eng::render {

enum class SimulationSpace { Local, World };

struct ParticleDef {
    int maxParticles = 256;
    bool looping = true;
    float duration = 5;           // s; a non-looping system stops emitting after it
    bool playOnCreate = true;
    bool emissionEnabled = true;
    float emissionRate = 10;      // particles per second while playing
    float startLifetime = 1.5f;   // s
    float startSpeed = 3;         // m/s along the emission direction
    float startSize = 0.5f;       // m
    float endSizeScale = 2;       // size at the end of life = startSize * this
    Color startColor = Color::white();
    float endAlpha = 0;           // alpha multiplier at the end of life
    Color endTint = Color::white();  // colour multiplier at the end of life (a flame cools)
    float sizeVariation = 0;      // 0..1: each particle's size is startSize * (1 +- this)
    float lifetimeVariation = 0;  // 0..1, likewise for its lifetime
    float speedVariation = 0;     // 0..1, likewise for its speed
    float stretch = 0;            // s: the quad is drawn this long along the velocity (sparks,
                                  // speed lines); 0: a square facing the camera
    float coneAngle = 25;         // degrees, half angle around +z
    float shapeRadius = 0.1f;     // m, spawn disc radius
    Vec3 gravity{0, 0, 0};        // m/s^2, world space
    float drag = 0;               // 1/s velocity damping
    SimulationSpace space = SimulationSpace::World;
    MaterialRef material;         // none: the renderer's soft-dot "Particle" material
    uint32_t seed = 1;
};

struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float sizeScale = 1;  // its own share of startSize (sizeVariation)
    Color color;
};

class ParticleSystem {
public:
    explicit ParticleSystem(const ParticleDef& def = {});

    void play();   // starts emitting (again); keeps live particles
    void stop();   // stops emitting; live particles finish their life
    void clear();  // removes every live particle
    bool isPlaying() const { return playing_; }
    /// Spawns `n` particles now, playing or not (capped by maxParticles).
    void emit(int n);

    bool emissionEnabled() const { return def_.emissionEnabled; }
    void setEmissionEnabled(bool on) { def_.emissionEnabled = on; }
    float emissionRate() const { return def_.emissionRate; }
    void setEmissionRate(float perSecond) { def_.emissionRate = perSecond < 0 ? 0 : perSecond; }
    Color startColor() const { return def_.startColor; }
    void setStartColor(Color c) { def_.startColor = c; }
    SimulationSpace space() const { return def_.space; }

    /// The emitter's pose in the world.
    void setTransform(Vec3 position, Quat rotation);
    Vec3 position() const { return position_; }
    Quat rotation() const { return rotation_; }
    bool visible = true;

    /// Advances by `dt` seconds of game time.
    void simulate(float dt);
    /// Advances by `dt` seconds when nothing will draw the particles (no display): the clock,
    /// the play state and the end of a non-looping run move on as in simulate, but no
    /// particle is made and the live ones are dropped.
    void advanceUnseen(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// World position of a particle (local-space systems follow the emitter).
    Vec3 worldPosition(const Particle& p) const;
    /// World velocity of a particle, m/s.
    Vec3 worldVelocity(const Particle& p) const;
    const ParticleDef& def() const { return def_; }

private:
    void spawnOne();
    float random01();

    ParticleDef def_;
    std::vector<Particle> particles_;
    Vec3 position_;
    Quat rotation_;
    bool playing_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    uint32_t rng_;
};

}  // namespace eng::render
