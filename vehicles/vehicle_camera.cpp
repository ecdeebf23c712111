/*
 * Follows the truck tagged as the player, draws its dashboard and hands control events on to it.
 * Each frame finds the truck if there is none yet, refreshes carScript, handles the keys, updates
 * the gauges and then places the camera, either on one of the truck's own view points or on a
 * smoothed orbit behind it. Handlers such as CarShift store a value in the VehicleControl and
 * apply no force themselves.
 */
#include "vehicles/vehicle_camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "race/race_manager.h"
#include "vehicles/vehicle_control.h"

eng::Ref<VehicleCamera> VehicleCamera::instance;

void CarUIClass::reflect(eng::FieldList<CarUIClass>& r) {
    r.field("tachometerNeedle", &CarUIClass::tachometerNeedle)
        .field("barShiftGUI", &CarUIClass::barShiftGUI)
        .field("speedText", &CarUIClass::speedText)
        .field("GearText", &CarUIClass::GearText);
}

void VehicleCamera::reflect(eng::FieldList<VehicleCamera>& r) {
    r.field("target", &VehicleCamera::target)
        .field("smooth", &VehicleCamera::smooth)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("Angle", &VehicleCamera::Angle)
        .field("cameraSwitchView", &VehicleCamera::cameraSwitchView)
        .field("lineOfSightMask", &VehicleCamera::lineOfSightMask)
        .field("CarUI", &VehicleCamera::CarUI)
        .field("controlMode", &VehicleCamera::controlMode)
        .field("CameraBlurEffect", &VehicleCamera::CameraBlurEffect)
        .field("RaceStarted", &VehicleCamera::RaceStarted);
    r.method("CarAccelForward", &VehicleCamera::CarAccelForward)
        .method("CarAccelBack", &VehicleCamera::CarAccelBack)
        .method("CarSteer", &VehicleCamera::CarSteer)
        .method("CarHandBrake", &VehicleCamera::CarHandBrake)
        .method("CarShift", &VehicleCamera::CarShift)
        .method("CameraSwitch", &VehicleCamera::CameraSwitch)
        .method("RestCar", &VehicleCamera::RestCar)
        .method("PoliceLightSwitch", &VehicleCamera::PoliceLightSwitch)
        .method("startRace", &VehicleCamera::startRace);
}

// ---- handlers ----

void VehicleCamera::CarAccelForward(float amount) {
    eng::log::debug("CarAccelForward");
    if (VehicleControl* c = carScript.get()) c->accelFwd = amount;
}
void VehicleCamera::CarAccelBack(float amount) {
    if (VehicleControl* c = carScript.get()) c->accelBack = amount;
}
void VehicleCamera::CarSteer(float amount) {
    if (VehicleControl* c = carScript.get()) c->steerAmount = amount;
}
// In touch mode readInput leaves brake alone, so the value holds until the next call; the keyboard
// branch overwrites it.
void VehicleCamera::CarHandBrake(bool pressed) {
    if (VehicleControl* c = carScript.get()) c->brake = pressed;
}
void VehicleCamera::CarShift(bool pressed) {
    eng::log::debug("car shift");
    if (VehicleControl* c = carScript.get()) c->shift = pressed;
}

// With n fixed views the number runs from 0 to n: with three views, 3 is followed by 0. An empty
// list stays on the chase view.
void VehicleCamera::nextView() {
    ++Switch;
    if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}
void VehicleCamera::CameraSwitch() { nextView(); }

// Pushes the truck up and levels its pitch and roll but keeps its heading. The wait starts only
// once a body was found, so a call without one does not use up the turn.
void VehicleCamera::RestCar() {
    if (restTime != 0) return;
    eng::Rigidbody* rb = myRigidbody.get();
    if (!rb) return;
    rb->addForce({0, 500000, 0});
    rb->moveRotation(eng::Quat::euler(0, transform().eulerAngles().y, 0));
    restTime = 2;
}

void VehicleCamera::PoliceLightSwitch() {
    // Trucks carry no light bar; the toggle state is kept for one that does.
    PLValue = PLValue == 0 ? 1 : 0;
}

// ---- lifecycle ----

void VehicleCamera::onCreate() { instance = this; }

// Binds the camera to the player's transform, driving script and body, and replaces the view list
// with the truck's own.
bool VehicleCamera::findTarget() {
    eng::GameObject* player = eng::findWithTag("Player");
    if (!player) return false;
    target = &player->transform();
    eng::log::info("VehicleCamera: following \"", player->name(), "\"");
    carScript = player->getComponent<VehicleControl>();
    if (VehicleControl* c = carScript.get()) {
        c->controlMode = controlMode;
        cameraSwitchView = c->carSetting.cameraSwitchView;
    }
    myRigidbody = player->getComponent<eng::Rigidbody>();
    return true;
}

void VehicleCamera::onFirstFrame() {
    // Set before findTarget, which copies it to the truck.
    controlMode = ControlMode::touch;
    if (!target) findTarget();
}

void VehicleCamera::onFrame() {
    if (!target && !findTarget()) return;
    eng::Transform& truck = *target;
    carScript = truck.gameObject().getComponent<VehicleControl>();
    if (!carScript) return;

    if (eng::Input::getKeyDown(eng::Key::G)) RestCar();
    if (eng::Input::getKeyDown(eng::Key::R)) {
        // The time scale outlives the scene: a reload from the pause must not start frozen.
        eng::Time::setScale(1);
        eng::SceneManager::reloadActiveScene();
    }
    if (eng::Input::getKeyDown(eng::Key::E)) PoliceLightSwitch();
    // Stops exactly at 0, which is what RestCar tests for.
    restTime = eng::moveTowards(restTime, 0, eng::Time::frameTime());
    ShowCarUI();
    if (eng::Input::getKeyDown(eng::Key::C)) nextView();

    eng::Transform& cam = transform();
    // A truck with fewer views than the last one leaves the view number past its list.
    if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
    if (Switch > 0) {
        eng::Transform* view = cameraSwitchView[static_cast<size_t>(Switch - 1)].get();
        if (!view) return;
        // The position is taken over at once while the rotation eases: a frame of 0.02 s covers a
        // tenth of the remaining turn.
        cam.setPosition(view->position());
        cam.setRotation(eng::lerp(cam.rotation(), view->rotation(), eng::Time::frameTime() * 5.0f));
        return;
    }
    const float dt = eng::Time::frameTime();
    const eng::Vec3 camAngles = cam.eulerAngles(), truckAngles = truck.eulerAngles();
    // The damping speeds persist between frames in xVelocity and yVelocity. Behind a level truck,
    // an Angle of 20 settles at a pitch of 20 degrees.
    const float xAngle = eng::smoothDampAngle(camAngles.x, truckAngles.x + Angle, xVelocity, smooth, dt);
    const float yAngle = eng::smoothDampAngle(camAngles.y, truckAngles.y, yVelocity, smooth, dt);
    RaceManager* rm = RaceManager::instance.get();
    const bool held = rm && (rm->_raceState == RaceState::Paused || rm->_raceState == RaceState::Settings);
    // While paused or in the settings the angle is frozen, but the position is still worked out
    // below. Roll is set to 0, so the view does not lean with the truck.
    if (!held) cam.setLocalRotation(eng::Quat::euler(xAngle, yAngle, 0));
    const eng::Vec3 dir = cam.rotation() * eng::Vec3{0, 0, -1};
    const eng::Vec3 pivot = truck.position() + eng::Vec3{0, height, 0};
    float reach = distance;
    eng::RaycastHit hit;
    // Something in the mask 3 m from the pivot puts the camera at 3 m instead of the full
    // distance; a mask of 0 skips the test.
    if (lineOfSightMask != 0 && eng::Physics::raycast(pivot, dir, hit, distance, lineOfSightMask, eng::QueryTriggerInteraction::Ignore))
        reach = hit.distance;
    cam.setPosition(pivot + dir * reach);
}

void VehicleCamera::ShowCarUI() {
    VehicleControl* car = carScript.get();
    if (!car) return;
    gearst = car->currentGear;
    if (eng::Text* t = CarUI.speedText.get()) t->text = std::to_string(eng::truncToInt(car->speed));
    // The blur needs nitro in the tank as well as the key held, so it ends when the tank runs dry.
    if (eng::RadialBlur* blur = CameraBlurEffect.get()) blur->setEnabled(car->shift && car->PowerShiftValue > 0 && car->speed > 100);
    if (eng::Text* g = CarUI.GearText.get()) {
        const eng::Color green = eng::Color::green(), red = eng::Color::red(), white = eng::Color::white();
        if (raceCompleted) {
            // The finished truck's engine is off (its box is put in gear 0, which is reverse):
            // it rolls on in neutral, so the dial must not read "R" as it coasts forwards.
            g->text = "N";
            g->color = white;
        } else if (car->carSetting.automaticGear) {
            // At a speed of 1 or less the dial reads N whatever gear the box is in.
            if (gearst >= 1 && car->speed > 1) {
                g->text = std::to_string(gearst);
                g->color = green;
            } else if (gearst == 0 && car->speed > 1) {
                g->text = "R";
                g->color = red;
            } else {
                g->text = "N";
                g->color = white;
            }
        } else if (car->NeutralGear) {
            // Tested before gear 0, because the manual box stores neutral as gear 0 with
            // NeutralGear set.
            g->text = "N";
            g->color = white;
        } else if (gearst == 0) {
            g->text = "R";
            g->color = red;
        } else {
            g->text = std::to_string(gearst);
            g->color = green;
        }
    }
    // 3500 rpm gives 0 degrees, 5300 or more the upper stop of 90, and a stopped engine -175.
    thisAngle = std::clamp(car->motorRPM / 20.0f - 175.0f, -180.0f, 90.0f);
    if (eng::Image* needle = CarUI.tachometerNeedle.get()) needle->transform().setLocalEulerAngles({0, 0, -thisAngle});
    if (eng::Image* bar = CarUI.barShiftGUI.get()) bar->fillAmount = car->powerShift / 100.0f;
}
