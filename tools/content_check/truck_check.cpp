#include "tools/content_check/truck_check.h"

#include <algorithm>
#include <sstream>

#include "vehicles/truck_template_check.h"

namespace content_check {

namespace {

std::string fmt(double v) {
    std::ostringstream s;
    s.precision(2);
    s << std::fixed << v;
    return s.str();
}

}  // namespace

std::vector<std::string> checkTruck(const std::string& templatePath) {
    const truck_check::TruckTemplate t = truck_check::readTruckTemplate(templatePath);
    std::vector<std::string> faults = t.faults;
    if (!faults.empty() || t.wheels.empty()) return faults;
    auto fault = [&](const std::string& what) { faults.push_back(t.file + ": " + what); };
    if (!(t.mass > 0)) fault("Rigidbody.mass must be above 0");

    // Pressed to the top of their travel the wheels' lowest point is the ground; every wheel
    // must reach it within its suspension travel, and the body must clear it.
    double ground = 1e9;
    eng::Vec3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
    for (const truck_check::TemplateWheel& w : t.wheels) {
        if (!(w.radius > 0.1f)) fault(w.field + ": the wheel's radius (" + fmt(w.radius) + " m) must be above 0.1 m");
        ground = std::min(ground, static_cast<double>(w.pos.y - w.radius));
        lo.x = std::min(lo.x, w.pos.x), lo.z = std::min(lo.z, w.pos.z), hi.x = std::max(hi.x, w.pos.x), hi.z = std::max(hi.z, w.pos.z);
    }
    for (const truck_check::TemplateWheel& w : t.wheels)
        if (w.pos.y - w.radius > ground + w.travel + 0.01)
            fault(w.field + ": the wheel hangs " + fmt(w.pos.y - w.radius - ground) + " m above the ground at rest, beyond its suspension travel (" +
                  fmt(w.travel) + " m)");
    const double bottom = t.boxCenter.y - t.boxSize.y * 0.5, top = t.boxCenter.y + t.boxSize.y * 0.5;
    if (bottom < ground + 0.05)
        fault("BoxCollider: the body's bottom (" + fmt(bottom) + " m) is not clear of the ground the wheels stand on (" + fmt(ground) + " m)");
    // The centre of mass: within the truck's height, and over its wheels seen from above.
    const eng::Vec3 m = t.centreOfMass;
    if (m.y < ground || m.y > top || m.x < lo.x || m.x > hi.x || m.z < lo.z || m.z > hi.z)
        fault(t.centreOfMassField + " (" + fmt(m.x) + ", " + fmt(m.y) + ", " + fmt(m.z) +
              ") is outside the truck: it must lie over the wheels and between the ground and the roof");
    return faults;
}

}  // namespace content_check
