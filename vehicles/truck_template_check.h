#pragma once
// Whether a truck template has the parts a race needs before anything spawns it: a player
// truck's six wheels that VehicleControl turns, or an AI truck's four wheel colliders and
// wheel meshes of Car_Controller, each drawn by a mesh that exists; the body's mesh; the
// Rigidbody and the BoxCollider. The truck catalogue shows a truck with a fault as
// unavailable; the content check (tools/content_check) refuses it and also checks the
// template's wheels and centre of mass from what is read here.

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/value.h"

namespace truck_check {

/// A wheel that carries the truck, in the template's root frame (its parents' positions added).
struct TemplateWheel {
    std::string field;  ///< the controller field naming it ("VehicleControl.carWheels.wheels.frontRight")
    eng::Vec3 pos;      ///< wheel centre, m
    float radius = 0;   ///< m
    float travel = 0;   ///< suspension travel, m
};

struct TruckTemplate {
    std::string file;                 ///< "resources/<path>.template.json"
    std::vector<std::string> faults;  ///< each naming the file, the object and the field; empty when whole
    std::vector<TemplateWheel> wheels;
    eng::Vec3 boxCenter, boxSize;     ///< the root's BoxCollider
    float mass = 0;                   ///< Rigidbody.mass
    eng::Vec3 centreOfMass;           ///< what the controller sets
    std::string centreOfMassField;    ///< where it is set
};

/// The component of `type` on an object of a template or scene file, or null.
const eng::Value* componentOf(const eng::Value& object, const std::string& type);

/// Reads the template "<path>" (e.g. "PlayerVehicles/Ranger" or "AITrucks/Ranger").
TruckTemplate readTruckTemplate(const std::string& path);

/// Just the faults of readTruckTemplate.
inline std::vector<std::string> templateFaults(const std::string& path) { return readTruckTemplate(path).faults; }

}  // namespace truck_check
