#pragma once

/// Makes the race components known to scene files.
void registerRaceComponents();
