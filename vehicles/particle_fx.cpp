/*
 * Each call looks up the object's particle system afresh and forwards to it, so no emitter pointer
 * is kept that could outlive its object between calls.
 */
#include "vehicles/particle_fx.h"

#include "platform/render.h"

namespace particle_fx {

void setEmission(eng::GameObject& object, bool on) {
    if (auto* ps = object.getComponent<eng::ParticleSystem>()) ps->setEmissionEnabled(on);
}
void emit(eng::GameObject& object, int count) {
    if (auto* ps = object.getComponent<eng::ParticleSystem>()) ps->emit(count);
}
void play(eng::GameObject& object) {
    if (auto* ps = object.getComponent<eng::ParticleSystem>()) ps->play();
}
void clear(eng::GameObject& object) {
    if (auto* ps = object.getComponent<eng::ParticleSystem>()) ps->clear();
}

}  // namespace particle_fx
