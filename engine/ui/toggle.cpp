/*
 * Applies a toggle's state first and notifies afterwards: set() stores the value, switches the
 * graphic, turns off the others in the group, then runs the listeners. The others therefore report
 * off before this one reports on. A shared depth counter mutes notifications raised from inside a
 * listener.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "platform/log.h"

namespace eng::ui {
namespace {
int gNotifyDepth = 0;  // toggle listeners running (main thread only)
}

void Toggle::click(Node&, const PointerEvent&) {
    // In a group without allowSwitchOff, a click cannot turn off the toggle that is on.
    if (on_ && group && !group->allowSwitchOff) return;
    setIsOn(!on_);
}

void Toggle::set(bool on, bool notify) {
    if (on == on_) return;
    on_ = on;
    if (Node* g = graphic.get()) g->setActive(on_);
    if (on_ && group)
        for (Toggle* other : group->toggles_)
            if (other != this && other->on_) other->set(false, notify);
    if (!notify) return;
    if (gNotifyDepth > 0) {
        log::debug("Toggle changed from a toggle listener; its own listeners are not run");
        return;
    }
    ++gNotifyDepth;
    onValueChanged.invoke(on_);
    --gNotifyDepth;
}

void ToggleGroup::add(Toggle& t) {
    if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end()) toggles_.push_back(&t);
    t.group = this;
}

void ToggleGroup::remove(Toggle& t) {
    std::erase(toggles_, &t);
    if (t.group == this) t.group = nullptr;
}

}  // namespace eng::ui
