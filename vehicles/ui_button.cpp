/*
 * Moves the button's value steadily towards 1 or 0 each frame.
 */
#include "vehicles/ui_button.h"

#include "platform/time.h"

void UIButton::onFrame() {
    const float step = inputSensitivity * eng::Time::frameTime();
    inputValue = eng::clamp01(eng::moveTowards(inputValue, buttonPressed ? 1.0f : 0.0f, step));
}
