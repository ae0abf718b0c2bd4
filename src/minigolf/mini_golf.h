// The side mini-golf game: a round of holes made from the course seed,
// played by dragging back from the ball (the arrow shows where and how hard
// it will go), with the wind pushing the rolling ball and slopes bending its
// line. A hole ends when the ball drops into the cup; the fewest strokes on
// each hole are kept in the player store ("Velkin_MiniGolfBest_" and the
// hole's number). Escape or the back button returns to the map menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "minigolf/golf_hole.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace vk::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace vk::ui

namespace golf {

class MiniGolf : public vk::Component {
  VK_COMPONENT(MiniGolf)

 public:
  // Number of aim dots the drag arrow is drawn with.
  static constexpr int kAimDots = 12;

  int courseSeed = 1;                     // the course: the same seed gives the same holes
  int holeCount = 9;                      // holes in a round
  float maxPull = 180.0f;                 // course units of drag for a full-strength shot
  float grabRadius = 70.0f;               // how near the ball a drag must start, course units
  float nextHoleDelay = 2.5f;             // seconds between the cup and the next hole
  std::string menuScene;                  // where Escape and the back button lead
  vk::Handle<vk::GameObject> course;      // the course panel, one interface unit per course unit
  vk::Handle<vk::ui::Text> lbHole;        // "Hole 1 of 9 · Par 3"
  vk::Handle<vk::ui::Text> lbStrokes;     // "Strokes 2"
  vk::Handle<vk::ui::Text> lbBest;        // "Best 3"
  vk::Handle<vk::ui::Text> lbWind;        // the wind's direction and strength
  vk::Handle<vk::ui::Text> lbMessage;     // a line in the middle of the course
  vk::Handle<vk::ui::Button> backButton;  // back to the menu

  // ---- called once at start, then every frame
  void Start() override;
  void Update() override;

  // ---- the round, as the screen shows it
  [[nodiscard]] const Hole& hole() const noexcept { return hole_; }
  [[nodiscard]] const Ball& ball() const noexcept { return ball_; }
  [[nodiscard]] int strokes() const noexcept { return strokes_; }
  // Course units of a screen point and back (through the course panel).
  [[nodiscard]] glm::vec2 CourseFromScreen(glm::vec2 screen) const;
  [[nodiscard]] glm::vec2 ScreenFromCourse(glm::vec2 p) const;
  // The player store key of a hole's best.
  [[nodiscard]] static std::string BestKey(int hole);

 private:
  void StartHole(int number);
  void BuildHole();
  void HandlePointer();
  void ShowAim(glm::vec2 pull);
  void HideAim();
  void Holed();
  void UpdateLabels();
  vk::Routine NextHoleLater();
  vk::ui::Image* Piece(const std::string& name, glm::vec2 centre, glm::vec2 size, const char* color,
                       const std::string& sprite = "");

  Hole hole_;
  Ball ball_;
  int strokes_ = 0;
  bool aiming_ = false;
  bool roundOver_ = false;
  std::vector<vk::Handle<vk::GameObject>> pieces_;  // what this hole drew
  vk::Handle<vk::ui::RectTransform> ballRect_;
  std::vector<vk::Handle<vk::ui::RectTransform>> aimDots_;
  vk::Handle<vk::ui::Text> aimLabel_;
  int totalStrokes_ = 0;
};

}  // namespace golf
