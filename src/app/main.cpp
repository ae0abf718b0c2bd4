// velkin-td: the game's executable. Reads the command line, picks the
// headless or windowed back end, loads the first scene and runs the loop.
#include "app/app.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
  app::Options opt;
  CLI::App cli{"Velkin TD: a 3D tower-defence game"};
  app::AddFlags(cli, opt);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int rc = cli.exit(e);
    return rc == 0 ? 0 : 2;
  }
  return app::Run(opt);
}
