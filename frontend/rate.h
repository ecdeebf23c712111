#pragma once
// The simple rating prompt on the ad manager's rating popup: "rate" opens the store page
// through the ad manager (which remembers "Rateclick"), "close" dismisses it. Its close
// button shows 5 s after the prompt first appears, so it cannot be waved away at once.

#include "platform/scene.h"

class rate : public eng::Component {
    ENG_COMPONENT(rate)
public:
    eng::Ref<eng::GameObject> closebtn;
    static constexpr float kCloseDelay = 5;  // s

    static void reflect(eng::FieldList<rate>& r);
    void onFirstFrame() override;
    void closebtnac();
    void callRate();
    void callrateclose();
};
