#pragma once
// The cover of the launch scene: it stays for `seconds`, then hides and asks the ad manager
// for the launch bonus popup.

#include "platform/scene.h"

class LaunchSplash : public eng::Component {
    ENG_COMPONENT(LaunchSplash)
public:
    eng::Ref<eng::GameObject> splashimage;
    float seconds = 3;

    static void reflect(eng::FieldList<LaunchSplash>& r) {
        r.field("splashimage", &LaunchSplash::splashimage).field("seconds", &LaunchSplash::seconds);
        r.method("CloseSplashscreen", &LaunchSplash::CloseSplashscreen);
    }
    void onFirstFrame() override { startSequence(CloseSplashscreen()); }
    eng::Sequence CloseSplashscreen();
};
