/*
 * Turns a showroom truck by mouse drag while the menu is in its VehicleSelect state: onFrame
 * settles whether the drag is held, then onDrag applies that frame's step and flags it on the menu
 * manager.
 */
#include "frontend/object_rotate.h"

#include "frontend/menu_manager.h"
#include "frontend/showroom_truck.h"
#include "platform/input.h"
#include "platform/ui.h"

void ObjectRotate::reflect(eng::FieldList<ObjectRotate>& r) { r.field("multiplier", &ObjectRotate::multiplier); }

void ObjectRotate::onFrame() {
    MenuManager* m = MenuManager::Instance.get();
    // Touches turn the truck through the menu manager; this is the mouse's drag.
    if (!m || m->state != MenuManager::State::VehicleSelect || eng::Input::touchCount() > 0) {
        held_ = false;
        return;
    }
    const eng::Vec2 at = eng::Input::mousePosition();
    // The press alone decides: one that starts on the UI or off this truck cannot become a drag
    // later, while a held drag goes on after the pointer leaves the truck.
    if (eng::Input::getMouseButtonDown(0))
        held_ = !eng::EventSystem::isPointerOverUi(at) && ShowroomTruck::underPointer(transform(), at);
    if (!eng::Input::getMouseButton(0)) held_ = false;
    if (held_) onDrag();
}

void ObjectRotate::onDrag() {
    MenuManager* m = MenuManager::Instance.get();
    if (!m || m->state != MenuManager::State::VehicleSelect) return;
    const float x = eng::Input::getAxis("Mouse X");
    if (x == 0) return;
    m->IsCarRotatedWithDrag = true;
    // With multiplier 10, a "Mouse X" of 0.5 gives -5 degrees.
    transform().rotate({0, -x * multiplier, 0}, true);
}
