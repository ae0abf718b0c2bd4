// The run of the game: options from the command line, the loop, the exit report.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace app {

struct Options {
  bool headless = false;
  long long frames = -1;  // stop after this many frames; -1 runs on
  long long seed = -1;  // -1: from the clock (the report names it)
  std::string dataDir;
  std::string scene;
  // The window (ignored headless).
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  int fps = 60;
  std::string screenshot;
  bool stats = false;
  // Moving units in the demo scene.
  int units = 24;
  std::string assetsDir;   // --assets
  std::string sceneFile;   // --scene-file
  bool checkContent = false;
  std::string script;      // --script
  bool scores = false;     // --scores
  std::string shadows;     // --shadows off|low|high; empty: the player's stored choice
  std::string record;      // --record FILE: write the game down as it is played
  std::string replay;      // --replay FILE: play a recorded game back and check it
  std::string report;      // --report FILE.html: the run's balance report page
  std::string autoplay;    // --autoplay plain|varied; empty: nobody plays but the player
};

void AddFlags(CLI::App& cli, Options& opt);
// Runs the game; the exit code (0 ok, 1 failure, 2 bad arguments).
int Run(const Options& opt);

}  // namespace app
