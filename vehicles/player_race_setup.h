#pragma once
// What a track scene needs around the player's truck when it does not carry it itself: the
// rig template "PlayerVehicles/Rig/PlayerRaceRig" (input manager, race cameras and their
// manager, the dashboard gauges and the touch panel), with the starting grid camera placed
// behind the first grid slot.

namespace eng {
class GameObject;
}

namespace player_race_setup {

inline constexpr const char* kRigTemplate = "PlayerVehicles/Rig/PlayerRaceRig";

/// The rig added to the scene now, or null when the scene already has a player camera (or
/// the template is missing, logged).
eng::GameObject* ensurePlayerRig();

}  // namespace player_race_setup
