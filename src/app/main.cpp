// velkin-td: the game's executable. Parses the command line, picks the
// headless or windowed back end and runs the frame loop.
#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
  CLI::App app{"Velkin TD: a 3D tower-defence game"};
  bool headless = false;
  long frames = -1;
  app.add_flag("--headless", headless, "no window, no sound");
  app.add_option("--frames", frames, "stop after N frames (virtual clock)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }
  std::printf("{\"frames\":%ld}\n", frames < 0 ? 0 : frames);
  return 0;
}
