// The include check keeps the game's folders in one direction: given a
// small tree, it passes includes downwards and names the file and line of
// each include that runs up or sideways, and of a folder it cannot place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kChecker = fs::path(VELKIN_TEST_ASSETS).parent_path() / "tools/check_includes.py";

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

velkin_test::CommandRun Check(const fs::path& src) {
  return velkin_test::RunCommand("python3 '" + kChecker.string() + "' '" + src.string() + "' 2>&1");
}

TEST(IncludeCheck, PassesDownwardsAndNamesEveryIncludeAgainstTheOrder) {
  velkin_test::ScratchDir scratch("velkin-includes");
  const fs::path src = scratch.path() / "src";
  Write(src / "core/velkin.h", "#pragma once\n#include \"platform/handle.h\"\n#include <vector>\n");
  Write(src / "units/unit.h", "#pragma once\n#include \"core/velkin.h\"\n#include \"units/unit_stat.h\"\n");
  Write(src / "platform/handle.h", "#pragma once\n");
  ASSERT_EQ(Check(src).code, 0) << Check(src).out;

  // A unit that reaches up into the interface, the store that reaches the
  // side game beside it, the engine that reaches into the game.
  Write(src / "units/unit.cpp", "#include \"units/unit.h\"\n\n#include \"ui/ui_hud.h\"\n");
  Write(src / "progress/gem_wallet.cpp", "#include \"minigolf/golf_hole.h\"\n");
  Write(src / "platform/physics.cpp", "#include \"core/velkin.h\"\n");
  Write(src / "newfolder/thing.h", "#pragma once\n");
  const velkin_test::CommandRun run = Check(src);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.out.find("units/unit.cpp:3: units includes ui/ui_hud.h, above it"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("progress/gem_wallet.cpp:1: progress includes minigolf/golf_hole.h, on its own level"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("platform/physics.cpp:1: platform includes core/velkin.h, above it"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("folder newfolder stands on no level"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("core/velkin.h:"), std::string::npos) << run.out;
}

TEST(IncludeCheck, TheGameFollowsTheOrder) {
  const velkin_test::CommandRun run = Check(fs::path(VELKIN_TEST_ASSETS).parent_path() / "src");
  EXPECT_EQ(run.code, 0) << run.out;
}

}  // namespace
