// Runs a shell command line (usually the game's executable) and keeps what
// it printed on standard output and its exit code.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace velkin_test {

struct CommandRun {
  int code = -1;    // exit code; -1 when it could not run or did not exit
  std::string out;  // standard output (add 2>&1 to the line for the errors too)
};

inline CommandRun RunCommand(const std::string& line) {
  CommandRun r;
  FILE* p = popen(line.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), int(buf.size()), p)) r.out += buf.data();
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace velkin_test
