/*
 * Handles a pickup that is taken on contact and returns after a delay. A trigger entry reaches
 * collect either from onTriggerEnter, when the collider is on this object, or from a relay that
 * onFirstFrame adds to the collider's object. collect filters by tag, hides the pickup and
 * schedules ReActivateItem, then goes on to fill the tank if the player took it.
 */
#include "vehicles/nitro_item_controller.h"

#include <algorithm>

#include "audio/sound_manager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "race/race_manager.h"
#include "vehicles/nitro_trigger_relay.h"
#include "vehicles/particle_fx.h"
#include "vehicles/vehicle_camera.h"
#include "vehicles/vehicle_control.h"

void NitroItemController::reflect(eng::FieldList<NitroItemController>& r) {
    r.field("NitroItem", &NitroItemController::NitroItem);
    r.field("NitroCollider", &NitroItemController::NitroCollider);
    r.field("CollectedEffect", &NitroItemController::CollectedEffect);
    // Registered under the same name that collect passes to invoke; keep the two strings in step.
    r.method("ReActivateItem", &NitroItemController::ReActivateItem);
}

void NitroItemController::onFirstFrame() {
    // A trigger on a child reports to the child only: have it pass its entries on.
    eng::GameObject* triggerObject = NitroCollider ? &NitroCollider->gameObject() : nullptr;
    // An existing relay is left as it is, so no second one is added to report the same entry
    // twice.
    if (triggerObject && triggerObject != &gameObject() && !triggerObject->getComponent<NitroTriggerRelay>())
        triggerObject->addComponent<NitroTriggerRelay>()->controller = this;
}

void NitroItemController::onTriggerEnter(eng::Collider& other) {
    // The relay (above) delivers entries of a collider elsewhere; take only our own here.
    if (NitroCollider && &NitroCollider->gameObject() != &gameObject()) return;
    collect(other.gameObject());
}

void NitroItemController::collect(eng::GameObject& other) {
    // The collider that enters may sit on a child of the truck, so the tag is read from the
    // topmost object.
    eng::GameObject* root = other.root();
    eng::log::debug("Nitro pickup touched by ", root->tag());
    const bool player = root->compareTag("Player");
    if (!player && !root->compareTag("Opponent")) return;

    // Done before the player check, so an opponent uses up the pickup too. Turning the collider
    // off keeps further entries out until it is back.
    if (NitroItem) NitroItem->setActive(false);
    if (NitroCollider) NitroCollider->setEnabled(false);
    if (CollectedEffect) particle_fx::play(*CollectedEffect);
    invoke("ReActivateItem", kRearmDelay);

    if (!player) return;
    // The truck to fill comes from the player camera, not from the object that entered. Without
    // one the pickup is still spent and returns as usual.
    VehicleCamera* camera = VehicleCamera::instance.get();
    VehicleControl* truck = camera ? camera->carScript.get() : nullptr;
    if (!truck) {
        eng::log::warning("NitroItemController on \"", name(), "\": no player truck behind the player camera; nitro not added");
        return;
    }
    // The clamp caps a nearly full tank: 30 becomes 70, but 80 becomes 100, not 120.
    truck->PowerShiftValue = std::clamp(truck->PowerShiftValue + kNitroAmount, 0.0f, 100.0f);
    if (truck->BoosterCollectEffect) {
        particle_fx::clear(*truck->BoosterCollectEffect);
        particle_fx::play(*truck->BoosterCollectEffect);
    }
    if (RaceManager::instance) RaceManager::instance->SoundSFX("BoosterCollect");
}

void NitroItemController::ReActivateItem() {
    if (NitroItem) NitroItem->setActive(true);
    if (NitroCollider) NitroCollider->setEnabled(true);
    if (CollectedEffect) particle_fx::clear(*CollectedEffect);
}
