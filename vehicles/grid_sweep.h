#pragma once
// The starting grid camera's flight while the countdown runs: it opens in front of the grid
// looking back at the trucks' faces, circles round the grid's side and settles on the player
// camera's chase pose and field of view by `duration`, so the cut to the player camera at
// "GO!" does not jump. Before the countdown it holds the opening view (the nitro offer is
// shown over it). It runs after the frame's logic, once the player camera has followed its
// truck, and only while its own Camera is enabled.

#include "platform/scene.h"

namespace eng {
class Camera;
}  // namespace eng

class GridSweep : public eng::Component {
    ENG_COMPONENT(GridSweep)
public:
    static void reflect(eng::FieldList<GridSweep>& r);

    eng::Ref<eng::Camera> playerCamera;  // the pose the sweep ends on
    float duration = 5.5f;               // s from the countdown's start to settled
    float openingDistance = 24;          // m from the grid's centre at the start, at least
    float openingHeight = 9;             // m above it
    float openingAngle = 60;             // degrees from straight ahead of the grid, to the right

    void onAfterFrame() override;
    /// Seconds since the countdown began, or a negative number before it.
    float elapsed() const { return elapsed_; }

private:
    float elapsed_ = -1;
    float startFov_ = -1;
};
