// Runs the game's executable on a data folder of the test's own, with a
// script of player input written for the run, and reads back what the run
// reported: its closing JSON line, its exit code and its log.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_command.h"

namespace velkin_test {

struct GameRun {
  int code = -1;
  std::string out;     // standard output and errors
  std::string report;  // the closing JSON line
  std::string log;     // the run's log file

  // The report names this scene as the one the run ended in.
  [[nodiscard]] bool EndedIn(const std::string& scene) const {
    return report.find("\"scene\":\"" + scene + "\"") != std::string::npos;
  }
};

// Runs `velkin-td --data-dir DIR ARGS` (with `--script` of `script` when it
// is not empty) and keeps what it printed.
inline GameRun RunGameIn(const std::filesystem::path& dataDir, const std::string& args,
                         const std::string& script = "") {
  std::string line = std::string(VELKIN_EXE) + " --data-dir '" + dataDir.string() + "' " + args;
  if (!script.empty()) {
    const std::filesystem::path file = dataDir / "input.script";
    std::filesystem::create_directories(dataDir);
    std::ofstream(file) << script;
    line += " --script '" + file.string() + "'";
  }
  const CommandRun r = RunCommand(line + " 2>&1");
  GameRun g;
  g.code = r.code;
  g.out = r.out;
  std::string t = r.out;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  const auto nl = t.rfind('\n');
  g.report = nl == std::string::npos ? t : t.substr(nl + 1);
  std::ifstream in(dataDir / "velkin-td.log");
  g.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return g;
}

}  // namespace velkin_test
