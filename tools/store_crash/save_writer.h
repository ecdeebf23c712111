#pragma once
// A debug rider for the game's crash test (scripts/crash-test-game.sh): with --save-writer the
// game, running whatever scene it was started in, also adds one coin through StoreManager and
// raises "LevelsUnlcoked_Circuit" by one every frame, and prints a line after each pair of
// writes has returned and reads back:
//   save-writer: start coins=C progress=P writable=yes|no
//   save-writer: saved coins=C progress=P
//   save-writer: save failed, kept coins=C progress=P      (the store has logged why)
//   save-writer: LOST ...                                   (a failed write took a saved value)
// Hidden from --help; it changes the saved game, so it is for throwaway --data-dir folders.

#include <CLI/CLI.hpp>

namespace truckrace {

/// Adds the hidden --save-writer flags.
void addSaveWriterOptions(CLI::App& cli);
/// Adds the writer's app hook when --save-writer was given. Call after the store is open.
void addSaveWriterHook();

}  // namespace truckrace
