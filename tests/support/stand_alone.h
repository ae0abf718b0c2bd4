// Tests that stand alone. Under ctest every test runs in a process of its
// own, but a test binary run whole (`build/release/tests/test_units`) runs
// its tests one after another in one process: whatever a test leaves in the
// program's global state (hub listeners pointing at its locals, a loaded
// database, keys in the player store, a content report, the clock) would
// reach the next one. After every test, test_main puts that state back to
// where a fresh process starts.
//
// The engine's part is reset for every binary; a binary that links the game
// adds the game's part (game_reset.cpp registers it).
#pragma once

namespace velkin_test {

using GlobalReset = void (*)();

// Adds a reset that runs after every test, before the engine's own (so it
// may still clear listeners before the scene's objects are destroyed).
bool AddGlobalReset(GlobalReset reset);

// Puts the program's global state back as a fresh process has it.
void ResetGlobalState();

}  // namespace velkin_test
