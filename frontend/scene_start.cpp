/*
 * Sets up a scene on its first frame, camera first and wired calls second, and offers scene
 * loading as a method that can be wired.
 */
#include "frontend/scene_start.h"

#include "platform/scene_manager.h"

void SceneStart::reflect(eng::FieldList<SceneStart>& r) {
    r.field("gridCamera", &SceneStart::gridCamera)
        .field("grid", &SceneStart::grid)
        .field("gridCameraDistance", &SceneStart::gridCameraDistance)
        .field("gridCameraHeight", &SceneStart::gridCameraHeight)
        .field("gridCameraLookAhead", &SceneStart::gridCameraLookAhead)
        .field("onStart", &SceneStart::onStart);
    r.method("PlaceGridCamera", &SceneStart::PlaceGridCamera).method("LoadScene", &SceneStart::LoadScene);
}

void SceneStart::onFirstFrame() {
    PlaceGridCamera();
    onStart.invoke();
}

void SceneStart::PlaceGridCamera() {
    eng::Transform* cam = gridCamera.get();
    eng::Transform* slots = grid.get();
    // An empty grid has no first slot to measure from, so the camera stays where the scene put it.
    if (!cam || !slots || slots->childCount() == 0) return;
    const eng::Transform* first = slots->child(0);
    const eng::Vec3 at = first->position();
    // For a slot at the origin facing +z, the defaults put the camera at (0, 8, -22), looking at
    // (0, 0, 6).
    cam->setPosition(at - first->forward() * gridCameraDistance + eng::Vec3{0, gridCameraHeight, 0});
    cam->lookAt(at + first->forward() * gridCameraLookAhead);
}

void SceneStart::LoadScene(const std::string& scene) { eng::SceneManager::loadScene(scene); }
