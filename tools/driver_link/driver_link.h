#pragma once
// A debug link for test drivers outside the game (tests/e2e/play_through.py): with
// --driver-link DIR the game tells the driver what a player would see of the race, and takes
// screenshots when asked. It never plays: the driver acts only through real input (X events,
// or a live scripted input file, engine/input/scripted_input.h).
//
//   DIR/state.json   rewritten (atomically) up to 30 times a second:
//     {"scene": "Track01", "frame": 812, "time": 13.5,
//      "race": {"state": "Racing", "started": true, "laps": 2},
//      "player": {"x": .., "y": .., "z": .., "fx": .., "fz": .., "speed": 23.1,
//                 "lap": 1, "rank": 2, "finished": false, "knockedOut": false}}
//   DIR/route.json   the route of the scene's race (points every 4 m along it), on each load
//   DIR/commands     lines appended by the driver, read as they come: "screenshot <path>"
//   DIR/timeline     lines appended as they happen, "<ns> loading <frame> <scene>" as a scene
//                    load begins, "<ns> drawn <frame> <scene>" once its first frame is drawn
//                    and "<ns> interactive <frame> <scene> <path>" at the first frame a
//                    click would reach one of its buttons; <ns> is the monotonic clock
//                    (steady_clock), so a benchmark can time the game from its own clock
//                    (bench/launch, bench/load)
//
// Hidden from --help; for test runs only.

#include <CLI/CLI.hpp>

namespace truckrace {

/// Adds the hidden --driver-link flag.
void addDriverLinkOptions(CLI::App& cli);
/// Adds the link's app hook when --driver-link was given.
void addDriverLinkHook();

}  // namespace truckrace
