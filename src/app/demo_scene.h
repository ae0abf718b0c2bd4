// The renderer's show-room: a scene built in code that shows what the game
// can draw (ground, towers built from primitives, a column of units on the
// move, a path line, sparks, and the blur on B).
#pragma once

namespace demo {

// Registers the scene "demo" with `units` moving units.
void RegisterDemoScenes(int units);

}  // namespace demo
