#include "frontend/register_frontend.h"

#include "frontend/scene_start.h"

void registerFrontendComponents() { eng::registerComponent<SceneStart>(); }
