#include "vehicles/player_race_setup.h"

#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "vehicles/vehicle_camera.h"

namespace player_race_setup {

eng::GameObject* ensurePlayerRig() {
    if (eng::findObjectOfType<VehicleCamera>()) return nullptr;
    eng::TemplateRef t = eng::Resources::loadTemplate(kRigTemplate);
    if (!t) return nullptr;  // logged by the loader
    eng::GameObject* rig = eng::instantiate(t);
    if (!rig) return nullptr;
    rig->setName("PlayerRaceRig");
    // The grid camera looks at the front of the grid from behind and above it.
    eng::GameObject* grid = eng::findObject("SpawnPoints");
    eng::GameObject* cam = eng::findObject("StartingGridCamera");
    if (grid && cam && grid->transform().childCount() > 0) {
        eng::Transform* first = grid->transform().child(0);
        const eng::Vec3 at = first->position();
        cam->transform().setPosition(at - first->forward() * 22.0f + eng::Vec3{0, 8, 0});
        cam->transform().lookAt(at + first->forward() * 6.0f);
    }
    eng::log::info("Player race rig added");
    return rig;
}

}  // namespace player_race_setup
