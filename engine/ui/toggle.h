#pragma once
// A toggle: on or off, flipped by a click, with an optional checkmark element and group.
//
// Value-changed listeners run for clicks and for changes made by code. A change made to any
// toggle while a toggle's listeners are running is applied without notifying: two toggles
// whose listeners set each other would otherwise recurse without end.

#include <vector>

#include "engine/ui/selectable.h"

namespace eng::ui {

class ToggleGroup;

class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    Ref<Node> graphic;  // shown while on
    ToggleGroup* group = nullptr;

    bool isOn() const { return on_; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    void click(Node&, const PointerEvent&) override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    bool on_ = true;
};

/// At most one toggle of the group is on; with allowSwitchOff false, exactly one once set.
class ToggleGroup {
public:
    bool allowSwitchOff = false;
    void add(Toggle& t);
    void remove(Toggle& t);
    const std::vector<Toggle*>& toggles() const { return toggles_; }

private:
    friend class Toggle;
    std::vector<Toggle*> toggles_;
};

}  // namespace eng::ui
