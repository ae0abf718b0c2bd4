// The versions a recorded game is tied to. A recording replays only on a
// build with the same rules version and the same content version: the
// rules version is raised by hand whenever a change to the code alters how
// a game plays out (a rule, a timing, the order things happen in); the
// content version is a hash of the shipped content files, so it follows
// every content change by itself. A change that touches neither, such as
// the look, the interface's drawing or a tool, leaves recordings valid.
#pragma once

#include <string>

namespace td {

inline constexpr int kRulesVersion = 1;

// What refusal and divergence messages tell the reader to run.
inline constexpr const char* kRerecordCommand = "tools/replays/rerecord.sh";

[[nodiscard]] inline std::string RulesVersion() { return std::to_string(kRulesVersion); }

}  // namespace td
