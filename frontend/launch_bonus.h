#pragma once
// The launch scene's way past its bonus popup without taking it ("later", or the back key):
// the popup goes, the main page offers the same bonus again when it opens, and the player
// goes on to the menu as a claim would take them. It also asks for the rating prompt on
// arrival at the main page every few launches, until the player has rated.

#include "platform/scene.h"

class LaunchBonus : public eng::Component {
    ENG_COMPONENT(LaunchBonus)
public:
    /// Launches between rating prompts (the third, sixth, ... launch); 0 never.
    int ratePromptEvery = 3;

    static void reflect(eng::FieldList<LaunchBonus>& r);
    /// Puts off whichever of the ad manager's bonus popups is shown.
    void Later();
    /// True on a launch that shows the rating prompt (the player has not rated yet).
    static bool ratePromptDue(int launches, int every);

    /// Set at launch: the main page shows the ad manager's rating prompt when it opens.
    static inline bool ratePromptOnArrival = false;
    void onFirstFrame() override;
};
