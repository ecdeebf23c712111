#pragma once
// Checks a page makes before it leaves for another scene, so a scene missing from the build
// list is a clear line in the log and the page stays usable (no cover left over it).

#include <string>

#include "platform/scene.h"

namespace scenecheck {

/// True when `scene` is in content/build.json; otherwise an error line naming the page
/// component `who`, its object and `what` asked for the scene.
bool inBuild(const std::string& scene, const eng::Component& who, const char* what);

}  // namespace scenecheck
