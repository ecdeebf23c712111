#pragma once
// Reads the player's device every frame and passes throttle, brake, steering, handbrake and
// nitro on: to the car controller of a four-wheeled truck, or, on the player's six-wheeled
// truck, to the player camera's control handlers (only when a value changes, so the on-screen
// buttons keep working; and only once the countdown is over, as for the keyboard axes).

#include <array>
#include <string_view>

#include "platform/scene.h"

class Car_Controller;
class VehicleControl;

enum class InputTypes { Desktop = 0, Mobile = 1, Automatic = 2 };
enum class MobileSteerType { TiltToSteer = 0, TouchSteer = 1 };

template <>
struct eng::EnumNames<InputTypes> {
    static constexpr std::array<std::string_view, 3> names{"Desktop", "Mobile", "Automatic"};
};
template <>
struct eng::EnumNames<MobileSteerType> {
    static constexpr std::array<std::string_view, 2> names{"TiltToSteer", "TouchSteer"};
};

class PlayerControl : public eng::Component {
    ENG_COMPONENT(PlayerControl)
public:
    static void reflect(eng::FieldList<PlayerControl>& r);
    InputTypes inputType = InputTypes::Automatic;  // Automatic behaves like Mobile
    eng::Ref<Car_Controller> car_controller;
    MobileSteerType mobileSteerType = MobileSteerType::TiltToSteer;
    bool autoAcceleration = false;

    /// Throttle 0 while braking; every value 0..1 except steer -1..1.
    void SendInputs(float accel, float brake, float steer, float handbrake, bool nitro);
    /// Puts the truck back at the last route node it passed, with 3 s of ignored collisions.
    void Respawn();

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    void desktopControl();
    void mobileControl();
    /// The on-screen buttons added to the device's values: pedals at their largest, nitro
    /// when either is held, the steering buttons on top of the keys when they steer.
    void addOnScreen(float& throttle, float& brake, float& steer, float& handbrake, bool& nitro) const;
    struct Sent {
        float accel = 0, brake = 0, steer = 0;
        bool handbrake = false, nitro = false;
    };
    Sent sent_;  // last values handed to the six-wheeled truck
};
