#pragma once
// The rules every truck template keeps: the parts a race needs (vehicles/truck_template_check.h),
// wheels that all reach the ground at rest with the body clear of it, and the centre of mass
// inside the truck, over its wheels.

#include <string>
#include <vector>

namespace content_check {

/// The faults of the template "<path>" ("PlayerVehicles/Ranger"), each naming file and field.
std::vector<std::string> checkTruck(const std::string& path);

}  // namespace content_check
