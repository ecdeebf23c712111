#include "vehicles/camera_manager.h"

eng::Ref<CameraManager> CameraManager::instance;
