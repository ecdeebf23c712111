#pragma once
// The track's start and finish markers: the finish is hidden until a racer's statistics
// show it, the start shows from the beginning.

#include "platform/scene.h"

class LevelHandler : public eng::Component {
    ENG_COMPONENT(LevelHandler)
public:
    static eng::Ref<LevelHandler> Instance;
    eng::Ref<eng::GameObject> FinishObj, StartObj;

    static void reflect(eng::FieldList<LevelHandler>& r);

    void ShowFinishObj();
    void HideFinishObj();
    void ShowStartObj();
    void HideStartObj();

    void onCreate() override;
};
