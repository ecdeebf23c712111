#pragma once
// Crash sound and sparks of the player's truck: on a collision the crash sound plays with a
// volume from the strength of the hit, and the first idle spark emitters jump to the contact.

#include <vector>

#include "platform/scene.h"

namespace eng {
class AudioSource;
class ParticleSystem;
struct Collision;
}  // namespace eng

class VehicleDamage : public eng::Component {
    ENG_COMPONENT(VehicleDamage)
public:
    static void reflect(eng::FieldList<VehicleDamage>& r);
    float YforceDamp = 0.1f;  // share of the vertical relative speed that counts
    eng::Ref<eng::AudioSource> crashSound;
    std::vector<eng::Ref<eng::ParticleSystem>> contactSparkeList;
    /// Of the last hit: truck position minus the contact point (m), and the hit strength.
    eng::Vec3 colPointToMe;
    float colStrength = 0;

    void onCollisionEnter(const eng::Collision& c) override;
};
