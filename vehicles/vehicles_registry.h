#pragma once
// Makes the AI truck, wheel, surface and track-marker components known to scene files.

void registerVehicleComponents();
