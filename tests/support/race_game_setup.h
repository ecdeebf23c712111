#pragma once
// Everything a real track needs in a race test or benchmark: every component type of the
// game and the build list of the content folder, so a track scene loads as it does in the game.

#include "audio/register_audio.h"
#include "engine/core/scene_runtime.h"
#include "frontend/register_frontend.h"
#include "monetisation/register_monetisation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "race/register_race.h"
#include "race/register_race_hud.h"
#include "race/track/track_components.h"
#include "vehicles/player_registry.h"
#include "vehicles/vehicles_registry.h"

namespace test {

inline void registerGameComponents() {
    eng::registerPhysicsComponents();
    eng::registerRenderComponents();
    eng::registerAudioComponents();
    eng::registerUiComponents();
    registerGameAudioComponents();
    registerRaceComponents();
    registerRaceHudComponents();
    registerVehicleComponents();
    registerPlayerVehicleComponents();
    race::registerTrackComponents();
    registerMonetisationComponents();
    registerFrontendComponents();
}

/// The track scenes of the build list ("Track..."), in build order.
inline std::vector<std::string> trackScenes() {
    std::vector<std::string> out;
    if (!eng::SceneRuntime::loadBuildList()) return out;
    for (const std::string& s : eng::SceneManager::buildList())
        if (s.rfind("Track", 0) == 0) out.push_back(s);
    return out;
}

}  // namespace test
