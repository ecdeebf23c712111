#pragma once
// What the executable adds on top of the engine: the game's components, its command-line
// options and end-of-run reports. One line per area in game_registry.cpp.

#include <CLI/CLI.hpp>

#include "engine/app/app_config.h"

namespace truckrace {

/// Adds the game's own flags (race reports) to the command line.
void addGameOptions(CLI::App& cli);
/// Registers every component type and facility hook. Called once before the first scene.
void registerGame(const eng::AppConfig& cfg);
/// After each frame (reports that watch a race).
void afterFrame(const eng::AppConfig& cfg);
/// True when a report has what it needs and the run can stop.
bool finished();
/// Prints end-of-run reports; returns a process exit code (0: fine).
int report(const eng::AppConfig& cfg);

}  // namespace truckrace
