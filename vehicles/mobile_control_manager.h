#pragma once
// Shows the touch or the tilt control panel (saved choice "MobileControlType": "Touch" or
// "Tilt") and binds the on-screen buttons among its children to the input manager's mobile
// input, or to the respawn, camera and pause actions. The chosen panel shows while the race
// is on and makes way for the other pages (results, pause, replay); the dashboard canvas it
// sits on (the dial) is not drawn once the race is over or replayed. With "Touch" the steering
// buttons steer the player's truck, beside the tilt its model always reads (held level, the
// buttons alone steer); with "Tilt" there are none.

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
    void onFrame() override;

private:
    void showPanels(bool racing);
    bool touch_ = true;             // the saved choice is "Touch"
    bool shownWhileRacing_ = true;  // the chosen panel is shown
};
