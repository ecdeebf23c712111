#pragma once

/// Makes the race HUD and its pages and panels (help panel, level complete and level fail
/// pages) known to scene files, and tells the reward dispatch where the HUD's videos pay.
void registerRaceHudComponents();
