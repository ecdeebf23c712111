#pragma once
// The platform back key (Escape, Android back, a controller's B) on a page or popup: while
// its object is shown, a press runs the wired calls, as the page's close or back button
// would. Only the innermost of the pages on screen answers: the one shown last, so a popup
// over a page takes the key and the page below keeps still.

#include "platform/field_refs.h"
#include "platform/scene.h"

class BackKey : public eng::Component {
    ENG_COMPONENT(BackKey)
public:
    /// The calls a press makes (the close or back button's handler).
    eng::Action onBack;
    /// When set, the key only acts while this object is shown (a close button revealed late).
    eng::Ref<eng::GameObject> onlyWhileShown;

    static void reflect(eng::FieldList<BackKey>& r);
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

    /// The back key that answers a press now (the innermost page shown), or null.
    static BackKey* current();

private:
    uint64_t shownAt_ = 0;  // order of showing: the largest is the innermost page
};
