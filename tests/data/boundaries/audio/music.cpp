#include "audio/music.h"
#include "state/race_flags.h"
#include "vehicles/vehicle_camera.h"
#include <vector>
