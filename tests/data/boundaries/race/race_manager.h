#pragma once
#include "vehicles/vehicle_camera.h"
