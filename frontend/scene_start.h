#pragma once
// What a scene does once its objects exist, before anyone plays: places the starting grid
// camera behind the first grid slot, then runs the wired start-up calls (the main page's
// menu music and the countdown of its background race, which no button starts); and loads
// a scene for a button.

#include <string>

#include "platform/field_refs.h"
#include "platform/scene.h"

class SceneStart : public eng::Component {
    ENG_COMPONENT(SceneStart)
public:
    /// Camera placed behind and above the first child of `grid`, looking at the grid's front;
    /// nothing is moved when either is empty.
    eng::Ref<eng::Transform> gridCamera;
    eng::Ref<eng::Transform> grid;
    float gridCameraDistance = 22;  // m behind the first slot
    float gridCameraHeight = 8;     // m above it
    float gridCameraLookAhead = 6;  // m ahead of the first slot, the point looked at
    /// Wired calls run on the scene's first frame, in order.
    eng::Action onStart;

    static void reflect(eng::FieldList<SceneStart>& r);

    void onFirstFrame() override;
    /// Puts `gridCamera` behind the grid as above.
    void PlaceGridCamera();
    /// Leaves for the scene of the build list named `scene` (a button's handler).
    void LoadScene(const std::string& scene);
};
