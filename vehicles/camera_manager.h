#pragma once
// Owns the race cameras and switches between them as the race goes from the starting grid to
// racing, replay and the fail screen. It keeps the scene's single audio listener on the
// active camera. Cameras are switched by enabling their Camera component, so components on
// a camera's object (the player camera's gauges) keep running.

#include <vector>

#include "platform/scene.h"

namespace eng {
class AudioListener;
class Camera;
}  // namespace eng

class CameraManager : public eng::Component {
    ENG_COMPONENT(CameraManager)
public:
    static void reflect(eng::FieldList<CameraManager>& r);
    static eng::Ref<CameraManager> instance;

    std::vector<eng::Ref<eng::Camera>> cameraList;
    eng::Ref<eng::AudioListener> audioListener;
    eng::Ref<eng::Camera> startingGridCamera, playerCamera, cinematicCamera, DummyCamera;
    eng::Ref<eng::GameObject> minimapCamera;  // shown while racing; never in the list

    void ActivateStartingGridCamera();
    void ActivatePlayerCamera();
    void DeActivatePlayerCamera();
    void ActivateCinematicCamera();
    void SwicthBetweenReplayCameras();
    /// The listener becomes a child of `t` at its origin, unrotated.
    void SetAudioListerParent(eng::Transform* t);
    /// The camera whose component is enabled among the listed ones, or null.
    eng::Camera* activeCamera() const;

    void onCreate() override;

private:
    void activate(eng::Camera* chosen);
    void keepOneListener();
};
