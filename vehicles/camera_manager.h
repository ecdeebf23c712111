#pragma once
// Switches between the race cameras. Until the cameras are filled in it keeps which one is
// active ("startingGrid", "player", "cinematic", "dummy").

#include <string>

#include "platform/scene.h"

class CameraManager : public eng::Component {
    ENG_COMPONENT(CameraManager)
public:
    static eng::Ref<CameraManager> instance;
    eng::Ref<eng::GameObject> minimapCamera;
    std::string activeCamera;
    static void reflect(eng::FieldList<CameraManager>& r) { r.field("minimapCamera", &CameraManager::minimapCamera); }
    void ActivateStartingGridCamera() { activeCamera = "startingGrid"; }
    void ActivatePlayerCamera() { activeCamera = "player"; }
    void DeActivatePlayerCamera() { activeCamera = "dummy"; }
    void ActivateCinematicCamera() { activeCamera = "cinematic"; }
    void onCreate() override { instance = this; }
};
