// The shipped content is what the content tools write: run on a copy of the
// tree, every tool leaves the templates, databases and maps exactly as they
// are shipped. A hand edit that a tool does not reproduce would be lost the
// next time someone runs that tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files below `dir`, as paths relative to it.
std::vector<fs::path> FilesBelow(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dir));
  return out;
}

TEST(ContentTools, EveryToolReproducesTheShippedContent) {
  const fs::path source = fs::path(VELKIN_TEST_ASSETS).parent_path();
  velkin_test::ScratchDir scratch("velkin-tools");
  const fs::path copy = scratch.path();
  // The tools read the game's sources to learn which components and fields
  // exist, and write below assets/.
  for (const char* part : {"src", "assets", "tools/content", "tools/maps"}) {
    fs::create_directories((copy / part).parent_path());
    fs::copy(source / part, copy / part, fs::copy_options::recursive);
  }

  const char* tools[] = {"tools/content/make_towers.py", "tools/content/make_effects.py",
                         "tools/content/make_creeps.py", "tools/content/make_records.py",
                         "tools/content/make_ui.py", "tools/content/make_panels.py",
                         "tools/maps/make_maps.py", "tools/maps/make_menus.py"};
  for (const char* tool : tools) {
    const velkin_test::CommandRun run = velkin_test::RunCommand("python3 '" + (copy / tool).string() + "' 2>&1");
    ASSERT_EQ(run.code, 0) << tool << ":\n" << run.out;
  }

  std::vector<std::string> changed, added;
  for (const fs::path& rel : FilesBelow(copy / "assets")) {
    const fs::path shipped = source / "assets" / rel;
    if (!fs::exists(shipped))
      added.push_back(rel.string());
    else if (ReadAll(shipped) != ReadAll(copy / "assets" / rel))
      changed.push_back(rel.string());
  }
  EXPECT_TRUE(changed.empty()) << "the tools write these differently from the shipped files: "
                               << testing::PrintToString(changed);
  EXPECT_TRUE(added.empty()) << "the tools write these, and they are not shipped: " << testing::PrintToString(added);
}

}  // namespace
