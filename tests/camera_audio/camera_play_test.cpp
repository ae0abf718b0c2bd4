// The strategy camera on "Military Base", moved as a player moves it: a
// script of keys, drags, wheel steps and pinches at screen points, played
// by the game's executable with no window. The closing line says where the
// rig was left: the pivot on the ground, its pitch and yaw, and the depth.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/run_command.h"
#include "support/scratch_dir.h"

namespace {

struct CameraReport {
  float x = 0, z = 0, pitch = 0, yaw = 0, zoom = 0;
};

float Number(const std::string& report, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const std::size_t at = report.find(tag, report.find("\"camera\":"));
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << key << " in " << report;
    return 0;
  }
  return std::strtof(report.c_str() + at + tag.size(), nullptr);
}

CameraReport PlayScript(const std::string& script, int frames = 300) {
  const velkin_test::ScratchDir dir("velkin-camera");
  std::ofstream(dir.path() / "s.txt") << script;
  const auto run = velkin_test::RunCommand(std::string("\"") + VELKIN_EXE + "\" --headless --seed 3 --scene \"Military Base\"" +
                                           " --frames " + std::to_string(frames) + " --data-dir \"" + dir.str() +
                                           "/data\" --script \"" + dir.str() + "/s.txt\" 2>/dev/null");
  EXPECT_EQ(run.code, 0) << run.out;
  const std::size_t line = run.out.rfind("{\"frames\"");
  if (line == std::string::npos || run.out.find("\"camera\":", line) == std::string::npos) {
    ADD_FAILURE() << "no camera in the closing line: " << run.out;
    return {};
  }
  const std::string report = run.out.substr(line);
  return {Number(report, "x"), Number(report, "z"), Number(report, "pitch"), Number(report, "yaw"),
          Number(report, "zoom")};
}

// The map's rig starts at (0, -2), pitch 55, yaw 0, 36 behind the pivot,
// pans at 12 units a second and stays 8 short of the map's edge (±24).
TEST(CameraPlay, KeysPanAtOneSpeedAtAnyGameSpeed) {
  struct Case {
    const char* what;
    const char* script;
    float x, z;
  } cases[] = {
      {"D for a second", "at 0.5 key D 1\n", 12.0f, -2.0f},
      {"W for half a second", "at 0.5 key W 0.5\n", 0.0f, 4.0f},
      {"the left arrow for a second", "at 0.5 key LeftArrow 1\n", -12.0f, -2.0f},
      {"D for a second at double speed", "at 0.1 fast-forward on\nat 0.5 key D 1\n", 12.0f, -2.0f},
      // Paused, the camera moves by 0.015 s a frame: 60 frames of 12 units a second.
      {"D for a second while paused", "at 0.1 pause\nat 0.5 key D 1\n", 10.8f, -2.0f},
      {"D for ten seconds stops at the map's edge", "at 0.5 key D 10\n", 24.0f, -2.0f},
      {"S and A for ten seconds stop in the corner", "at 0.5 key S 10\nat 0.5 key A 10\n", -24.0f, -24.0f},
  };
  for (const Case& c : cases) {
    const CameraReport r = PlayScript(c.script, 720);
    EXPECT_NEAR(r.x, c.x, 0.25f) << c.what;
    EXPECT_NEAR(r.z, c.z, 0.25f) << c.what;
    EXPECT_NEAR(r.zoom, -36.0f, 1e-3f) << c.what;
  }
}

// A drag pulls the map along under the pointer (the view moves the other
// way) and glides on after the finger or the button lets go.
TEST(CameraPlay, DragsPanTheOtherWayAndGlide) {
  const CameraReport finger = PlayScript("at 1 drag 600 300 800 300 0.25\n");
  EXPECT_LT(finger.x, -2.0f);
  EXPECT_NEAR(finger.z, -2.0f, 1e-3f);
  const CameraReport mouse = PlayScript("at 1 drag 600 300 600 500 0.25 -1\n");
  EXPECT_NEAR(mouse.x, 0.0f, 1e-3f);
  EXPECT_LT(mouse.z, -4.0f);
  // Stopping the run right as the finger lifts leaves the glide unfinished.
  const CameraReport lifted = PlayScript("at 1 drag 600 300 800 300 0.25\n", 76);
  EXPECT_LT(finger.x, lifted.x - 0.2f);
  EXPECT_NEAR(finger.yaw, 0.0f, 1e-3f);
}

// The wheel and a pinch zoom within 14 and 60 units behind the pivot; the
// right button turns the view, its pitch held within 30 and 85 degrees. A
// drag's last step comes with the button's release, so a drag of 100 pixels
// in 15 steps turns by 93.3 of them: 28 degrees.
TEST(CameraPlay, WheelPinchAndRightDragZoomAndTurnWithinLimits) {
  struct Case {
    const char* what;
    const char* script;
    float zoom, pitch, yaw;
  } cases[] = {
      {"five notches in", "at 1 wheel 5\n", -31.0f, 55.0f, 0.0f},
      {"a hundred notches in", "at 1 wheel 100\n", -14.0f, 55.0f, 0.0f},
      {"a hundred notches out", "at 1 wheel -100\n", -60.0f, 55.0f, 0.0f},
      {"a right drag of 100 pixels to the right", "at 1 drag 640 360 740 360 0.25 -2\n", -36.0f, 55.0f, 28.0f},
      {"a right drag far down", "at 1 drag 640 360 640 0 0.25 -2\n", -36.0f, 85.0f, 0.0f},
      {"a right drag far up", "at 1 drag 640 100 640 700 0.25 -2\n", -36.0f, 30.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const CameraReport r = PlayScript(c.script);
    EXPECT_NEAR(r.zoom, c.zoom, 0.05f) << c.what;
    EXPECT_NEAR(r.pitch, c.pitch, 0.1f) << c.what;
    EXPECT_NEAR(r.yaw, c.yaw, 0.1f) << c.what;
    EXPECT_NEAR(r.x, 0.0f, 1e-3f) << c.what;
  }
  const CameraReport spread = PlayScript("at 1 pinch 640 360 100 400 0.5\n");
  EXPECT_GT(spread.zoom, -30.0f);
  EXPECT_LE(spread.zoom, -14.0f);
  const CameraReport closed = PlayScript("at 1 pinch 640 360 400 100 0.5\n");
  EXPECT_LT(closed.zoom, -42.0f);
  EXPECT_GE(closed.zoom, -60.0f);
  EXPECT_NEAR(closed.x, 0.0f, 1e-3f);
}

// Turned a quarter to the right, the same key pans along the new view.
TEST(CameraPlay, KeysPanAlongTheTurnedView) {
  // 321.4 pixels in 15 steps, the last lost with the release: 300 pixels at
  // 0.3 degrees a pixel, yaw 90, so "forward" is +x.
  const CameraReport r = PlayScript("at 0.5 drag 500 360 821.4286 360 0.25 -2\nat 1.5 key W 1\n", 720);
  EXPECT_NEAR(r.yaw, 90.0f, 0.1f);
  EXPECT_NEAR(r.x, 12.0f, 0.25f);
  EXPECT_NEAR(r.z, -2.0f, 0.25f);
}

}  // namespace
