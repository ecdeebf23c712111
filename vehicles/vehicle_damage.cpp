/*
 * Turns one collision into a hit strength, a crash sound and sparks at the first contact point,
 * all inside the collision callback.
 */
#include "vehicles/vehicle_damage.h"

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "vehicles/vehicle_camera.h"

void VehicleDamage::reflect(eng::FieldList<VehicleDamage>& r) {
    r.field("YforceDamp", &VehicleDamage::YforceDamp)
        .field("crashSound", &VehicleDamage::crashSound)
        .field("contactSparkeList", &VehicleDamage::contactSparkeList);
}

void VehicleDamage::onCollisionEnter(const eng::Collision& c) {
    if (VehicleCamera::raceCompleted || c.contacts.empty()) return;
    eng::Vec3 rel = c.relativeVelocity;
    rel.y *= YforceDamp;
    const eng::ContactPoint& first = c.contacts.front();
    colPointToMe = transform().position() - first.point;
    // Closing speed scaled by how squarely the contact normal points at the truck's origin. It is
    // stored even when the checks below end the call.
    colStrength = rel.magnitude() * eng::dot(first.normal, colPointToMe.normalized());
    eng::AudioSource* sound = crashSound.get();
    if (colPointToMe.magnitude() <= 1 || (sound && sound->isPlaying())) return;
    if (sound) {
        // A strength of 40 plays at volume 0.2.
        sound->setVolume(colStrength / 200.0f);
        sound->play();
    }
    for (const auto& ref : contactSparkeList) {
        eng::ParticleSystem* p = ref.get();
        if (!p) continue;
        // Emitters listed after the first one still playing are left untouched.
        if (p->isPlaying()) break;
        p->transform().setPosition(first.point);
        p->setEmissionEnabled(true);
        p->play();
    }
}
