// `velkin-td --check-content` on the shipped content and on broken copies.
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the executable's content check on asset folders and compares the exit code and the printed
// report. RunCheck sends both output streams to a file in the scratch folder and reads it back
// into an ExeRun once the command has ended. Apart from the shipped content, each test first
// builds its own assets folder there, so the files must be written and closed before RunCheck is
// called.
struct ExeRun {
  int code = -1;
  std::string output;
};

ExeRun RunCheck(const std::string& assets, const fs::path& work) {
  const fs::path out = work / "out.txt";
  std::string cmd = std::string(VELKIN_EXE) + " --check-content --data-dir " + (work / "data").string();
  if (!assets.empty()) cmd += " --assets " + assets;
  cmd += " > " + out.string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  // A shell ended by a signal has no exit code, so -1 stands in and matches no expected result. A
  // crash of the game that the shell reports itself arrives as a code above 128 and fails the
  // checks too.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

class CheckContent : public ::testing::Test {
 protected:
  // Must stay declared before work_, which is initialised from it; members are built in the order
  // they are declared.
  velkin_test::ScratchDir scratch_{"velkin-check"};
  fs::path work_ = scratch_.path();
};

// Without --assets the game reads the content beside its executable.
TEST_F(CheckContent, ShippedContentPasses) {
  const ExeRun r = RunCheck("", work_);
  EXPECT_EQ(r.code, 0) << r.output;
  // Built from VELKIN_EXE, so the report has to spell the folder the same way.
  const std::string beside = (fs::path(VELKIN_EXE).parent_path() / "assets").string();
  EXPECT_NE(r.output.find("content check of " + beside + ": 0 problems"), std::string::npos) << r.output;
}

// Engine components that only content names still reach the game's program.
TEST_F(CheckContent, EngineComponentsNamedOnlyByContentAreKnown) {
  const fs::path assets = work_ / "assets";
  fs::create_directories(assets / "Prefabs");
  fs::create_directories(assets / "scenes");
  std::ofstream(assets / "scenes" / "build.json") << R"({"scenes": []})";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the game reads it.
  std::ofstream(assets / "Prefabs" / "Parts.json") << R"({"name": "Parts", "components": [
    {"type": "SphereCollider", "fields": {"radius": 0.5}}, {"type": "BoxCollider"}, {"type": "Canvas"}]})";
  const ExeRun r = RunCheck(assets.string(), work_);
  EXPECT_EQ(r.code, 0) << r.output;
}

TEST_F(CheckContent, BrokenCopyFailsNamingFileAndPlace) {
  const fs::path assets = work_ / "assets";
  // Works on a copy, so the broken files never land in the source assets.
  fs::copy(VELKIN_TEST_ASSETS, assets, fs::copy_options::recursive);
  fs::create_directories(assets / "Prefabs");
  std::ofstream(assets / "Prefabs" / "Odd.json") << R"({"name": "Odd", "components": [{"type": "NoSuchPart"}]})";
  // Unlike Odd.json, which parses and then names an unknown type, this one stops in the middle of
  // an object.
  std::ofstream(assets / "Prefabs" / "Torn.json") << "{\"name\": \"Torn\",";
  const ExeRun r = RunCheck(assets.string(), work_);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("Prefabs/Odd.json /components/0/type: unknown component type \"NoSuchPart\""),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Prefabs/Torn.json: broken JSON"), std::string::npos) << r.output;
  // Exactly two: the copied content adds no problem of its own, and one bad file does not keep the
  // other from being reported. The colon and space keep "12 problems" from matching.
  EXPECT_NE(r.output.find(": 2 problems"), std::string::npos) << r.output;
}

// Each broken folder fails the check with its problem named, and nothing
// crashes on the way: a refused path, objects nested thousands deep, a wave
// whose creep is no creep.
TEST_F(CheckContent, EveryRefusalAndEveryUnspawnableWaveFails) {
  // Every opened object and list is closed again, so the text is valid JSON and only its depth,
  // far beyond 64, can be the reason for refusal.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += R"({"children":[)";
  deep += "{}";
  for (int i = 0; i < 5000; ++i) deep += "]}";
  struct Case {
    const char* file;
    std::string text;
    const char* says;
  };
  // In the last case Rock exists in the scene but has no components, so the wave finds its unit
  // and still cannot spawn it as a creep.
  const Case cases[] = {
      {"Prefabs/Out.json", R"({"name": "Out", "children": [{"template": "../../outside/Thing"}]})",
       "refused resource path \"../../outside/Thing\""},
      {"Prefabs/Deep.json", deep, "nested more than 64 deep"},
      {"scenes/Level.json",
       R"({"objects": [{"name": "Rock"}, {"name": "Path", "components": [{"type": "PathTD"}]},
          {"name": "Waves", "components": [{"type": "SpawnManager", "fields": {
           "waveList": [{"subWaveList": [{"unit": "Rock"}]}]}}]}]})",
       "scenes/Level.json Waves SpawnManager.waveList[0].subWaveList[0]: its template is no creep"},
  };
  for (const Case& c : cases) {
    const fs::path assets = work_ / "assets";
    // Clears the previous case's file, whose problem would otherwise be reported again in this
    // run.
    fs::remove_all(assets);
    fs::create_directories(assets / "Prefabs");
    fs::create_directories(assets / "scenes");
    // The list names no scenes, yet the problem in Level.json must be found, so the check cannot
    // rely on this list alone.
    std::ofstream(assets / "scenes" / "build.json") << R"({"scenes": []})";
    std::ofstream(assets / c.file) << c.text;
    const ExeRun r = RunCheck(assets.string(), work_);
    EXPECT_EQ(r.code, 1) << c.file << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(": 0 problems"), std::string::npos) << r.output;
  }
}

// Sounds are resources like any other: a link under Sounds/ that leads out
// of the assets is refused, and a sound source naming a clip that neither a
// file nor the synthesiser has is a problem.
TEST_F(CheckContent, SoundsAreCheckedLikeEveryResource) {
  const fs::path assets = work_ / "assets";
  fs::create_directories(assets / "Sounds");
  fs::create_directories(assets / "Prefabs");
  fs::create_directories(assets / "scenes");
  std::ofstream(assets / "scenes" / "build.json") << R"({"scenes": []})";
  // Lies beside the assets folder, not in it. Its text is no sound either, but the expected
  // message is about where the link leads.
  std::ofstream(work_ / "secret.wav") << "not a sound at all";
  fs::create_symlink(work_ / "secret.wav", assets / "Sounds" / "snd_leak.wav");
  std::ofstream(assets / "Prefabs" / "Horn.json")
      << R"({"name": "Horn", "components": [{"type": "AudioSource", "fields": {"clip": "snd_no_such_thing"}}]})";
  const ExeRun r = RunCheck(assets.string(), work_);
  EXPECT_EQ(r.code, 1) << r.output;
  // The path is given as a resource name, without the .wav ending.
  EXPECT_NE(r.output.find("refused resource path \"Sounds/snd_leak\": it leads outside the assets folder"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Prefabs/Horn.json Horn: no sound \"snd_no_such_thing\""), std::string::npos) << r.output;
}

}  // namespace
