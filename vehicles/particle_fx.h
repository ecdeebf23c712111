#pragma once
// The few particle-emitter operations the truck and wheel effects use, on whatever emitter an
// object carries. Objects without one are left alone.

#include "platform/scene.h"

namespace particle_fx {

/// Switches the continuous emission of the object's emitter on or off.
void setEmission(eng::GameObject& object, bool on);
/// Emits `count` particles at once.
void emit(eng::GameObject& object, int count);
/// Starts the emitter (again).
void play(eng::GameObject& object);
/// Removes every live particle.
void clear(eng::GameObject& object);

}  // namespace particle_fx
