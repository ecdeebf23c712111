/*
 * Hands whatever enters the trigger to the controller's collect, while that controller exists.
 */
#include "vehicles/nitro_trigger_relay.h"

#include "platform/physics.h"
#include "vehicles/nitro_item_controller.h"

void NitroTriggerRelay::onTriggerEnter(eng::Collider& other) {
    if (NitroItemController* c = controller.get()) c->collect(other.gameObject());
}
