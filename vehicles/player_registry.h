#pragma once
// Makes the player truck, its cameras and the player input components known to scene files.
void registerPlayerVehicleComponents();
