#include "vehicles/vehicle_camera.h"

eng::Ref<VehicleCamera> VehicleCamera::instance;
bool VehicleCamera::raceCompleted = false;
