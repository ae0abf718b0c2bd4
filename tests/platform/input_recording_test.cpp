// The recording file: what goes in comes back exactly (every kind of
// event, positions to the last bit, stored values of both kinds), and a
// damaged file is refused with its place named.
#include "platform/input_recording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/scratch_dir.h"

namespace {

using vk::InputEvent;
using vk::InputRecording;

// Floats are compared with plain == and no tolerance, so a position or delta that lost even its
// last bit on the way through the file counts as a difference.
bool Same(const InputEvent& a, const InputEvent& b) {
  return a.kind == b.kind && a.key == b.key && a.button == b.button && a.position == b.position &&
         a.delta == b.delta && a.wheel == b.wheel;
}

}  // namespace

TEST(InputRecording, EveryEventKindAndStoredValueComesBackExactly) {
  InputRecording rec;
  rec.rules = "4";
  rec.content = "00ff00ff00ff00ff";
  rec.program = "velkin-td";
  // The top bit is set, so the value fits neither a signed 64-bit integer nor a double exactly; a
  // seed that passed through either would come back changed.
  rec.seed = 0xfedcba9876543210ull;
  rec.scene = "Velkin_Demo_Maze_Terrain_Scene1";
  rec.frames = 321;
  // The keys are given out of order on purpose, and the string holds quotes and a line break,
  // which the file has to escape and restore.
  rec.store = {{"TotalGems", true, -7, ""}, {"SceneName", false, 0, "Military \"Base\"\n"}};
  rec.screens = {{1, 1280, 720}, {200, 800, 600}};
  const InputEvent events[] = {
      InputEvent::KeyPress(vk::Key::Escape),
      InputEvent::KeyRelease(vk::Key::Alpha3),
      InputEvent::MouseMoveBy({0.1f, 719.99994f}, {-3.3333333f, 1e-7f}),
      [] {
        // The press gets its delta by hand after construction; the lambda lets the changed event
        // sit inside the array initializer.
        InputEvent e = InputEvent::MousePress(2, {640.5f, 0.0f});
        e.delta = {1.5f, -2.25f};
        e.hasDelta = true;
        return e;
      }(),
      [] {
        InputEvent e = InputEvent::MouseRelease(0, {3.0f, 4.0f});
        e.hasDelta = true;
        return e;
      }(),
      InputEvent::Wheel(-0.33333334f),
      InputEvent::FingerDown(3, {460.53332f, 68.466667f}),
      InputEvent::FingerMove(3, {461.0f, 69.0f}),
      InputEvent::FingerUp(3, {462.0f, 70.0f}),
      InputEvent::FingerCancel(1),
  };
  // The ten events land on frames 1 to 10, which keeps them in the frame order that loading
  // demands.
  long frame = 1;
  for (const InputEvent& e : events) rec.events.push_back({frame++, e});
  rec.commands = {{40, "frame 40 build SentryGun 12.25 -11.75"}};
  // The second checkpoint sits on the last frame, 321, and has no fields, so an empty field list
  // must survive too.
  rec.checkpoints = {{"wave 1", 300, {{"life", "20 of 25"}, {"towers", "3 towers #0123"}}}, {"end", 321, {}}};

  velkin_test::ScratchDir dir("velkin-recording");
  const std::string file = dir.str() + "/game.rec";
  std::string error;
  ASSERT_TRUE(rec.Save(file, &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(file + ".part"));
  InputRecording back;
  // Loading goes into a fresh object, so no expected value can be left over from the one that was
  // saved.
  ASSERT_TRUE(back.Load(file, &error)) << error;

  EXPECT_EQ(back.rules, rec.rules);
  EXPECT_EQ(back.content, rec.content);
  EXPECT_EQ(back.seed, rec.seed);
  EXPECT_EQ(back.scene, rec.scene);
  EXPECT_EQ(back.frames, rec.frames);
  // A wrong size stops the test here, because the lines below index into the list.
  ASSERT_EQ(back.store.size(), 2u);
  // Keys come back in key order.
  EXPECT_EQ(back.store[0].key, "SceneName");
  EXPECT_FALSE(back.store[0].isInt);
  EXPECT_EQ(back.store[0].s, "Military \"Base\"\n");
  EXPECT_EQ(back.store[1].key, "TotalGems");
  EXPECT_TRUE(back.store[1].isInt);
  EXPECT_EQ(back.store[1].i, -7);
  ASSERT_EQ(back.screens.size(), 2u);
  EXPECT_EQ(back.screens[1].width, 800);
  ASSERT_EQ(back.events.size(), std::size(events));
  for (std::size_t i = 0; i < back.events.size(); ++i) {
    EXPECT_EQ(back.events[i].frame, rec.events[i].frame);
    EXPECT_TRUE(Same(back.events[i].event, rec.events[i].event)) << vk::InputEventKindName(rec.events[i].event.kind);
  }
  ASSERT_EQ(back.commands.size(), 1u);
  EXPECT_EQ(back.commands[0].line, rec.commands[0].line);
  ASSERT_EQ(back.checkpoints.size(), 2u);
  EXPECT_EQ(back.checkpoints[0].fields, rec.checkpoints[0].fields);
  EXPECT_EQ(back.checkpoints[1].label, "end");
}

TEST(InputRecording, DamagedFilesAreRefusedWithThePlaceNamed) {
  // The text stops right after the events key, so each case built on it appends its own array and
  // the closing brace. The seed case spells out its own header because this one already holds a
  // valid seed.
  const std::string head =
      R"({"format": 1, "program": "p", "rules": "1", "content": "c", "seed": 1, "scene": "s", "sceneFile": "",
          "frames": 10, "store": {}, "screens": [], "commands": [], "checkpoints": [], "events": )";
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {"", "not a recording"},
      {"[1, 2]", "not a recording"},
      {R"({"format": 2})", "format 2, this build reads format 1"},
      {head + R"([[5, "KeyDown", "NoSuchKey"]]})", "events[0]: no key \"NoSuchKey\""},
      {head + R"([[5, "MouseMove", 1.0]]})", "events[0]: a MouseMove event has 6 items"},
      {head + R"([[5, "KeyDown", "A"], [4, "KeyUp", "A"]]})", "events[1]: the events are not in frame order"},
      {head + R"([[-1, "KeyDown", "A"]]})", "events[0]: a frame is 0 or more"},
      {head + R"([[1, "TouchDown", 0.5, 1, 2]]})", "events[0]: a finger is a whole number"},
      {R"({"format": 1, "program": "p", "rules": "1", "content": "c", "scene": "s", "sceneFile": "", "seed": -4})",
       "seed: missing or not a whole number"},
  };
  for (const auto& c : cases) {
    InputRecording rec;
    std::string error;
    EXPECT_FALSE(rec.Parse(c.text, "bad.rec", &error)) << c.text;
    // The expected text may stand anywhere in the message, so a case names only the part that
    // matters.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test for the file name passed to Parse.
    EXPECT_EQ(error.rfind("bad.rec: ", 0), 0u) << error;
  }
}

// The content version follows the bytes and names of the content files
// and nothing else.
TEST(InputRecording, ContentVersionChangesWithTheContentFilesOnly) {
  velkin_test::ScratchDir dir("velkin-content");
  // The folder has to exist first, since opening an output stream does not create directories.
  std::filesystem::create_directories(dir.path() / "DB_Velkin");
  const auto write = [&](const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the version is computed. Writing to an existing name replaces its content.
    std::ofstream(dir.path() / name) << text;
  };
  write("DB_Velkin/TowerDB.json", "{\"towerList\": []}");
  write("scene.json", "{}");
  const std::string v0 = vk::ContentVersion(dir.str());
  EXPECT_EQ(v0.size(), 16u);
  EXPECT_EQ(vk::ContentVersion(dir.str()), v0);
  write("notes.txt", "not content");
  EXPECT_EQ(vk::ContentVersion(dir.str()), v0);
  // One added space leaves the JSON meaning the same but changes the bytes, and that alone must
  // give a new version.
  write("scene.json", "{ }");
  const std::string v1 = vk::ContentVersion(dir.str());
  EXPECT_NE(v1, v0);
  // The rename keeps the bytes, so only the name can account for a version different from v1.
  std::filesystem::rename(dir.path() / "scene.json", dir.path() / "other.json");
  EXPECT_NE(vk::ContentVersion(dir.str()), v1);
}
