/*
 * Looks a scene up by its build index, where a negative index means it is not listed, and logs a
 * miss before returning false.
 */
#include "frontend/scene_check.h"

#include "platform/log.h"
#include "platform/scene_manager.h"

namespace scenecheck {

bool inBuild(const std::string& scene, const eng::Component& who, const char* what) {
    if (eng::SceneManager::buildIndexOf(scene) >= 0) return true;
    eng::log::error(who.type().name, " on \"", who.name(), "\": ", what, " asks for the scene \"", scene,
                    "\", which is not in content/build.json; staying on this page");
    return false;
}

}  // namespace scenecheck
