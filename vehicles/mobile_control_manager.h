#pragma once
// Shows the touch or the tilt control panel (saved choice "MobileControlType": "Touch" or
// "Tilt") and binds the on-screen buttons among its children to the input manager's mobile
// input, or to the respawn, camera and pause actions.

#include "platform/scene.h"

class PlayerControl;

class MobileControlManager : public eng::Component {
    ENG_COMPONENT(MobileControlManager)
public:
    static void reflect(eng::FieldList<MobileControlManager>& r);
    static eng::Ref<MobileControlManager> instance;
    eng::Ref<PlayerControl> playerControl;
    eng::Ref<eng::GameObject> touchPanel, tiltPanel;

    void UpdateControls(PlayerControl* control);
    void SetMobileUiButtons();
    void onCreate() override;
};
