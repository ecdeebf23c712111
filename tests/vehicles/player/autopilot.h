#pragma once
// A test driver that plays the player's part through the input system: it steers by tilt
// towards a point ahead on the route, holds the throttle (axis "Vertical"), brakes before bends,
// drifts on the handbrake (axis "Jump") through the sharpest ones and burns nitro (left shift)
// on straights. Every input change is written down as a scripted input line, so a run can be
// recorded once and replayed from the file (engine/input/scripted_input.h).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/input/input_system.h"
#include "platform/physics.h"
#include "race/waypoint_circuit.h"
#include "vehicles/vehicle_control.h"

namespace test {

class Autopilot : public eng::input::InputBackend {
public:
    std::string script;  // the lines written so far
    bool driftEnabled = false;
    bool trace = false;
    float maxDriftSlip = 0;  // largest sideways slip (rad) seen on the handbrake
    /// Grip of the road at a point (1 = asphalt); bends are taken slower where it is less.
    std::function<float(eng::Vec3)> gripAt;

    void poll(eng::input::InputSystem& sink, float dt) override {
        clock_ += dt;
        // Written times never lie after the clock, so a replay applies each line in this frame.
        char at[32];
        std::snprintf(at, sizeof at, "t=%.4f", std::floor(clock_ * 10000.0) / 10000.0);
        eng::GameObject* p = eng::findWithTag("Player");
        WaypointCircuit* route = eng::findObjectOfType<WaypointCircuit>();
        VehicleControl* v = p ? p->getComponent<VehicleControl>() : nullptr;
        if (!v || !route || route->Length() <= 0) return;
        eng::Transform& t = v->transform();
        // Track the route distance near the last estimate.
        float best = 1e9f, bestD = dist_;
        for (float d = dist_ - 15; d <= dist_ + 40; d += 1.0f) {
            const float e = (route->GetRoutePosition(d) - t.position()).sqrMagnitude();
            if (e < best) best = e, bestD = d;
        }
        dist_ = bestD;
        const float mps = v->speed / 2.7f;
        const eng::Vec3 aim = t.inverseTransformPoint(route->GetRoutePosition(dist_ + 9.0f + mps * 0.55f));
        const float angle = std::atan2(aim.x, aim.z) * eng::kRad2Deg;
        const float vmax = allowedSpeed(*route, dist_, gripAt);
        const float bend = bendAt(*route, dist_ + 4.0f, 25.0f);
        float throttle = mps > vmax + 2.5f ? -1.0f : mps > vmax ? 0.0f : 1.0f;
        if (mps < 3) throttle = 1.0f;
        // Stuck against a wall with the throttle down: back off it for a moment, steering the
        // other way, as a player would.
        stuckFor_ = mps < 1.5f && clock_ > 12 ? stuckFor_ + dt : 0;
        if (stuckFor_ > 1.5 && reverseLeft_ <= 0) reverseLeft_ = 1.6;
        reverseLeft_ -= dt;
        // A drift is held for a while: the tyres need a second on the handbrake to let go.
        if (driftEnabled && driftLeft_ <= 0 && clock_ > driftAgainAt_ && bend > 18 && mps > 20 && std::fabs(angle) > 4) {
            driftLeft_ = 1.2;
            driftAgainAt_ = clock_ + 3.0;
        }
        driftLeft_ -= dt;
        const bool drift = driftLeft_ > 0;
        if (drift && throttle < 0) throttle = 0;
        const bool nitro = vmax > mps + 4 && bend < 10 && mps > 24 && v->PowerShiftValue > 5;
        if (trace && ++frame_ % 10 == 0)
            std::printf("%s d=%.0f v=%.1f vmax=%.1f bend=%.0f angle=%.1f thr=%.0f steer=%.2f\n", at, dist_, mps, vmax, bend, angle, throttle, v->steer);
        const bool reversing = reverseLeft_ > 0;
        send(sink, at, "tilt", tilt_, std::clamp((reversing ? -angle : angle) / 10.0f, -1.0f, 1.0f), 3);
        send(sink, at, "axis Vertical", throttle_, reversing ? -1.0f : throttle, 2);
        if (drift_ > 0)
            for (const WheelComponent& w : v->wheels) {
                eng::WheelHit hit;
                if (w.collider->getGroundHit(hit)) maxDriftSlip = std::max(maxDriftSlip, std::fabs(hit.sidewaysSlip));
            }
        send(sink, at, "axis Jump", drift_, drift ? 1.0f : 0.0f, 1);
        if (nitro != nitro_) {
            nitro_ = nitro;
            sink.keyEvent(eng::Key::LeftShift, nitro);
            script += std::string(at) + (nitro ? " key down LeftShift\n" : " key up LeftShift\n");
        }
    }

private:
    /// Heading change (degrees) of the route over `span` metres from `at`.
    static float bendAt(WaypointCircuit& route, float at, float span) {
        return eng::angleBetween(route.GetRoutePoint(at).direction, route.GetRoutePoint(at + span).direction);
    }
    /// Speed (m/s) from which the truck can still slow down for every bend of the next 250 m.
    static float allowedSpeed(WaypointCircuit& route, float from, const std::function<float(eng::Vec3)>& gripAt) {
        constexpr float kDecel = 5.0f;  // m/s², a safe braking rate
        float v = 60;
        for (float s = 0; s <= 250; s += 5) {
            const float bend = bendAt(route, from + s, 25.0f);
            const float grip = gripAt ? std::clamp(gripAt(route.GetRoutePosition(from + s)), 0.2f, 1.0f) : 1.0f;
            // About 9-11 m/s² of cornering: the long fast bends too (6-10 degrees over 25 m is a
            // radius of 140-240 m), or the truck runs wide into the outside wall at 50 m/s.
            float corner = bend > 60 ? 14.0f : bend > 45 ? 17.0f : bend > 32 ? 21.0f : bend > 20 ? 27.0f : bend > 10 ? 36.0f
                         : bend > 6 ? 40.0f : bend > 3 ? 52.0f : 60.0f;
            corner *= std::sqrt(grip);  // v = sqrt(a r): a bend's speed goes with the root of the grip
            v = std::min(v, std::sqrt(corner * corner + 2 * kDecel * grip * std::max(0.0f, s - 8.0f)));
        }
        return v;
    }
    void send(eng::input::InputSystem& sink, const char* at, const char* what, float& last, float value, int decimals) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        const float q = std::strtof(text, nullptr);  // what a replay reads back
        if (q == last) return;
        last = q;
        if (std::string(what) == "tilt") sink.tilt({q, 0, -1});
        else sink.axisOverride(std::string(what).substr(5), q);
        script += std::string(at) + " " + what + " " + text + "\n";
    }
    double clock_ = 0;
    float dist_ = 0;
    float tilt_ = 0, throttle_ = 0, drift_ = 0;
    bool nitro_ = false;
    long frame_ = 0;
    double driftLeft_ = 0, driftAgainAt_ = 0;
    double stuckFor_ = 0, reverseLeft_ = 0;
};

}  // namespace test
