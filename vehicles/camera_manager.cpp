/*
 * Decides which race camera is live by enabling one Camera component and disabling the others in
 * cameraList. onCreate fills that list from the camera fields and creates the one audio listener,
 * so it has to run before the Activate calls. Those go through activate, which also moves the
 * listener to the chosen camera; DeActivatePlayerCamera sets its two cameras directly.
 * activeCamera reads the state back from the components, so there is no separate record to keep in
 * step.
 */
#include "vehicles/camera_manager.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render.h"
#include "vehicles/player_chase_camera.h"

eng::Ref<CameraManager> CameraManager::instance;

void CameraManager::reflect(eng::FieldList<CameraManager>& r) {
    r.field("startingGridCamera", &CameraManager::startingGridCamera)
        .field("playerCamera", &CameraManager::playerCamera)
        .field("cinematicCamera", &CameraManager::cinematicCamera)
        .field("minimapCamera", &CameraManager::minimapCamera)
        .field("DummyCamera", &CameraManager::DummyCamera);
    r.method("ActivateStartingGridCamera", &CameraManager::ActivateStartingGridCamera)
        .method("ActivatePlayerCamera", &CameraManager::ActivatePlayerCamera)
        .method("DeActivatePlayerCamera", &CameraManager::DeActivatePlayerCamera)
        .method("ActivateCinematicCamera", &CameraManager::ActivateCinematicCamera)
        .method("SwicthBetweenReplayCameras", &CameraManager::SwicthBetweenReplayCameras);
}

void CameraManager::onCreate() {
    instance = this;
    eng::GameObject* g = eng::createObject("AudioListener");
    audioListener = g->addComponent<eng::AudioListener>();
    keepOneListener();
    for (eng::Camera* c : {startingGridCamera.get(), playerCamera.get(), cinematicCamera.get(), DummyCamera.get()}) {
        if (!c) continue;
        // The same camera may sit in two fields; it is listed once.
        const bool listed = std::any_of(cameraList.begin(), cameraList.end(), [c](const auto& r) { return r.get() == c; });
        if (!listed) cameraList.emplace_back(c);
    }
}

void CameraManager::keepOneListener() {
    // audioListener must be set before this runs: while it is null the test matches every
    // listener, the new one included.
    for (eng::AudioListener* l : eng::findObjectsOfType<eng::AudioListener>())
        if (l != audioListener.get()) eng::destroy(l);
}

void CameraManager::SetAudioListerParent(eng::Transform* t) {
    eng::AudioListener* l = audioListener.get();
    if (!l || !t) return;
    l->transform().setParent(t, false);
    l->transform().setLocalPosition({});
    l->transform().setLocalRotation({});
}

void CameraManager::activate(eng::Camera* chosen) {
    // A missing camera changes nothing, so the view stays on the one already enabled instead of
    // going dark.
    if (!chosen) return;
    for (const auto& ref : cameraList) {
        eng::Camera* c = ref.get();
        if (!c) continue;
        if (c == chosen) {
            c->setEnabled(true);
            SetAudioListerParent(&c->transform());
        } else {
            c->setEnabled(false);
        }
    }
}

void CameraManager::ActivateStartingGridCamera() {
    eng::log::info("------- ActivateStartingGridCamera");
    activate(startingGridCamera.get());
}

void CameraManager::ActivatePlayerCamera() {
    eng::log::info("------- ActivatePlayerCamera");
    activate(playerCamera.get());
}

void CameraManager::DeActivatePlayerCamera() {
    for (const auto& ref : cameraList) {
        eng::Camera* c = ref.get();
        if (!c) continue;
        // Other listed cameras keep whatever state they had, unlike in activate.
        if (c == DummyCamera.get()) c->setEnabled(true);
        if (c == playerCamera.get()) c->setEnabled(false);
    }
}

void CameraManager::ActivateCinematicCamera() { activate(cinematicCamera.get()); }

void CameraManager::SwicthBetweenReplayCameras() {
    eng::Camera* active = activeCamera();
    // The test for null matters: with no camera enabled and cinematicCamera unset, null would
    // equal null.
    if (active && active == cinematicCamera.get()) {
        ActivatePlayerCamera();
    } else if (active && active == playerCamera.get()) {
        // Once on the player camera, the choice of the next view is left to PlayerCamera.
        if (PlayerCamera* pc = active->getComponent<PlayerCamera>()) pc->SwitchCameras();
    }
}

eng::Camera* CameraManager::activeCamera() const {
    for (const auto& ref : cameraList)
        if (eng::Camera* c = ref.get(); c && c->enabled()) return c;
    return nullptr;
}
