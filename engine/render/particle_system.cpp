/*
 * Runs a capped pool of particles from spawn to removal. simulate first ages and moves the live
 * ones and then, while playing, advances the clock and turns the emission rate into whole spawns
 * through emit and spawnOne. Particles are stored in world or emitter space as the definition
 * says, and worldPosition and worldVelocity convert where needed. The random values come from one
 * seeded generator, so the same definition and the same calls repeat the same particles.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

namespace eng::render {

// A zero seed becomes 1 because the shifts and xors in random01 would never leave zero.
ParticleSystem::ParticleSystem(const ParticleDef& def) : def_(def), rng_(def.seed ? def.seed : 1) {
    def_.maxParticles = std::max(0, def_.maxParticles);
    particles_.reserve(static_cast<size_t>(def_.maxParticles));
    if (def_.playOnCreate) play();
}

void ParticleSystem::play() {
    // Only a stopped system restarts its clock, so calling this on a running one does not extend
    // its duration.
    if (!playing_) time_ = 0;
    playing_ = true;
}

void ParticleSystem::stop() {
    playing_ = false;
    emitCarry_ = 0;
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int n) {
    for (int i = 0; i < n; ++i) spawnOne();
}

void ParticleSystem::setTransform(Vec3 position, Quat rotation) {
    position_ = position;
    rotation_ = rotation;
}

float ParticleSystem::random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // 24 bits fit a float exactly, so the result runs from 0 to 1 with both ends possible.
    return (rng_ & 0xffffff) / static_cast<float>(0xffffff);
}

void ParticleSystem::spawnOne() {
    if (static_cast<int>(particles_.size()) >= def_.maxParticles) return;
    // Direction inside the cone around local +z, start point on a disc across it.
    float phi = random01() * 2.0f * kPi;
    float cosMax = std::cos(def_.coneAngle * kDeg2Rad);
    // Spreading the cosine evenly, rather than the angle, avoids crowding around the axis. The
    // square root in the disc radius below does the same for its centre.
    float cosT = 1.0f - random01() * (1.0f - cosMax);
    float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    Vec3 dir{std::cos(phi) * sinT, std::sin(phi) * sinT, cosT};
    float r = def_.shapeRadius * std::sqrt(random01());
    float phi2 = random01() * 2.0f * kPi;
    Vec3 offset{std::cos(phi2) * r, std::sin(phi2) * r, 0};

    Particle p;
    if (def_.space == SimulationSpace::World) {
        p.position = position_ + rotation_ * offset;
        p.velocity = rotation_ * dir * def_.startSpeed;
    } else {
        p.position = offset;
        p.velocity = dir * def_.startSpeed;
    }
    // An amount of 0.2 gives a factor from 0.8 to 1.2. The clamp keeps the factor from going
    // negative.
    auto vary = [&](float amount) { return 1.0f + (random01() * 2.0f - 1.0f) * std::clamp(amount, 0.0f, 1.0f); };
    p.velocity = p.velocity * vary(def_.speedVariation);
    // The minimum also keeps age / lifetime in simulate from dividing by zero.
    p.lifetime = std::max(0.01f, def_.startLifetime * vary(def_.lifetimeVariation));
    p.sizeScale = vary(def_.sizeVariation);
    p.size = def_.startSize * p.sizeScale;
    p.color = def_.startColor;
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    // Age and move live particles; dead ones are swapped out (order does not matter).
    Vec3 gravity = def_.space == SimulationSpace::World ? def_.gravity
                                                        : rotation_.inverse() * def_.gravity;
    // With drag 2 and dt 0.1 the factor is 0.8. The floor at 0 stops a long step from reversing
    // the velocity.
    float damp = def_.drag > 0 ? std::max(0.0f, 1.0f - def_.drag * dt) : 1.0f;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, since the particle moved in from the back still needs its own
            // step.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * damp;
        p.position += p.velocity * dt;
        float t = p.age / p.lifetime;
        p.size = def_.startSize * p.sizeScale * lerpUnclamped(1.0f, def_.endSizeScale, t);
        const Color& e = def_.endTint;
        p.color = {def_.startColor.r * lerpUnclamped(1.0f, e.r, t), def_.startColor.g * lerpUnclamped(1.0f, e.g, t),
                   def_.startColor.b * lerpUnclamped(1.0f, e.b, t),
                   def_.startColor.a * lerpUnclamped(1.0f, def_.endAlpha, t)};
        ++i;
    }
    if (!playing_) return;
    time_ += dt;
    if (!def_.looping && time_ >= def_.duration) {
        stop();
        return;
    }
    if (def_.emissionEnabled && def_.emissionRate > 0) {
        // The carry holds fractions of a particle between steps. At 10 per second and dt 0.016 it
        // grows by 0.16, so the seventh step reaches 1.12, spawns one and keeps 0.12.
        emitCarry_ += def_.emissionRate * dt;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        emit(n);
    }
}

void ParticleSystem::advanceUnseen(float dt) {
    particles_.clear();
    if (dt <= 0 || !playing_) return;
    time_ += dt;
    if (!def_.looping && time_ >= def_.duration) stop();
}

Vec3 ParticleSystem::worldVelocity(const Particle& p) const {
    return def_.space == SimulationSpace::World ? p.velocity : rotation_ * p.velocity;
}

Vec3 ParticleSystem::worldPosition(const Particle& p) const {
    return def_.space == SimulationSpace::World ? p.position : position_ + rotation_ * p.position;
}

}  // namespace eng::render
