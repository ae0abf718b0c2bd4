// Animation of the game's models: clips of keyframed poses of named parts
// (a barrel's recoil, a pump's bob, a tower rising out of the ground), a
// controller of states and transitions driven by parameters (triggers,
// booleans, floats), and the animator component that runs them.
//
// A controller plays placeholder clips by name ("DummyIdle", "DummyHit"...);
// each animator can override a placeholder with a clip of its own model, so
// one controller serves every unit. Clip poses are offsets from the pose a
// part had when the animator first moved it: positions add, angles add,
// scales multiply.
#pragma once

#include "platform/component.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vk {

class Transform;

struct AnimationTrack {
  enum class Property { Position, Rotation, Scale };  // rotation keys are Euler degrees
  std::string path;  // child path from the animator's object ("Turret/Barrel"); "" is the object itself
  Property property = Property::Position;
  std::vector<std::pair<float, glm::vec3>> keys;  // (seconds, value), in time order

  // Linear between keys, held before the first and after the last.
  [[nodiscard]] glm::vec3 Evaluate(float t) const;
};

class AnimationClip {
 public:
  std::string name;
  float length = 0.0f;  // seconds
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  // Procedural clips for models built from primitives.
  // Up and down by `height` once per `period` (idle bobbing, a pump).
  static std::shared_ptr<AnimationClip> Bob(std::string name, std::string part, float height, float period);
  // Kicks back `distance` along -z and eases forward again (a gun firing).
  static std::shared_ptr<AnimationClip> Recoil(std::string name, std::string part, float distance, float duration);
  // Spins about y, speeding up to `degreesPerSecond` over `duration` (a rotary barrel).
  static std::shared_ptr<AnimationClip> SpinUp(std::string name, std::string part, float degreesPerSecond,
                                               float duration);
  // Rises from `depth` below its place to its place (construction).
  static std::shared_ptr<AnimationClip> Rise(std::string name, float depth, float duration);
  // Sinks `depth` into the ground (deconstruction).
  static std::shared_ptr<AnimationClip> Sink(std::string name, float depth, float duration);
  // Tips over by `degrees` about x and sinks a little (destruction).
  static std::shared_ptr<AnimationClip> TipOver(std::string name, float degrees, float duration);

  // Clips that move several parts at once (`parts`: child paths; "" is the
  // animator's object). Looping ones meant for the walk state are timed for
  // a speed of 1 and play at the unit's speed, so `cycle` is world units
  // travelled per cycle.
  // Wheels: one turn about their local x per `cycle` (a wheel's circumference).
  static std::shared_ptr<AnimationClip> Roll(std::string name, std::vector<std::string> parts, float cycle);
  // Track cleats: slide `spacing` forward along +z and start again, so a row
  // of cleats `spacing` apart seems to run on without end.
  static std::shared_ptr<AnimationClip> Slide(std::string name, std::vector<std::string> parts, float spacing);
  // Legs: swing by `degrees` about x, every other part the opposite way.
  static std::shared_ptr<AnimationClip> Walk(std::string name, std::vector<std::string> parts, float degrees,
                                             float cycle);
  // A flinch: a quick jolt of `distance` back and to the sides, dying away.
  static std::shared_ptr<AnimationClip> Shake(std::string name, std::vector<std::string> parts, float distance,
                                              float duration);
  // Grows from nothing to a little over its size and settles (entering the map).
  static std::shared_ptr<AnimationClip> Pop(std::string name, std::vector<std::string> parts, float duration);
  // Shrinks to nothing (leaving the map).
  static std::shared_ptr<AnimationClip> Shrink(std::string name, std::vector<std::string> parts, float duration);
  // Drops `height`, speeding up, tumbling forward by 60 degrees (a drone shot down).
  static std::shared_ptr<AnimationClip> Fall(std::string name, std::vector<std::string> parts, float height,
                                             float duration);
};

class AnimatorController {
 public:
  enum class ParameterType { Trigger, Bool, Float };
  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    float defaultValue = 0.0f;  // bools: 0 or 1
  };
  enum class ConditionMode { If, IfNot, Greater, Less };  // If: a set trigger or a true bool
  struct Condition {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
  };
  struct State {
    std::string name;
    std::string motion;          // placeholder clip name; empty plays nothing
    std::string speedParameter;  // a float parameter the clip's playing rate follows; empty: rate 1
  };
  struct Transition {
    std::string from;  // empty: from any state (except the target itself)
    std::string to;
    std::vector<Condition> conditions;
    bool atEnd = false;  // only once the state's clip has played through
  };

  std::string name;
  std::vector<Parameter> parameters;
  std::vector<State> states;  // the first is the default state
  std::vector<Transition> transitions;

  // Looked up once by Resolve, so a step compares no names.
  struct Resolved {
    int from = -1, to = -1;  // from -1: any state
    std::vector<std::pair<int, Condition>> conditions;  // parameter index (-1: none), condition
    std::vector<int> triggers;                          // trigger parameters the transition uses up
  };
  std::vector<Resolved> resolved;  // parallel to transitions
  std::vector<int> stateSpeed;     // per state: parameter index of its speed parameter, -1 none
  // Fills `resolved` and `stateSpeed` from the names; call after the last change.
  void Resolve();

  [[nodiscard]] int StateIndex(std::string_view state) const;
  [[nodiscard]] int ParameterIndex(std::string_view parameter) const;

  // The controller of towers and creeps: placeholders "DummyIdle", "DummyMove",
  // "DummySpawn", "DummyHit", "DummyAttack", "DummyConstruct", "DummyDeconstruct",
  // "DummyDestroyed", "DummyDestination"; triggers "Spawn", "Hit", "Attack",
  // "Construct", "Deconstruct"; bools "Destroyed", "Destination"; float "Speed"
  // (walking above 0.01; the walk clip plays at that rate).
  [[nodiscard]] static std::shared_ptr<const AnimatorController> Unit();
};

// A procedural clip as content writes it: which placeholder it stands for,
// its kind and its numbers.
struct ClipRecipe {
  enum class Kind { Bob, Recoil, SpinUp, Rise, Sink, TipOver, Roll, Slide, Walk, Shake, Pop, Shrink, Fall };
  std::string placeholder;  // "DummyAttack", ...
  Kind kind = Kind::Bob;
  std::string part;         // child path ("Turret/Barrel"); Rise, Sink and TipOver move the animator's object
  std::vector<std::string> parts;  // Roll ... Fall: the parts moved; none: `part` alone
  float amount = 0.2f;      // height or distance (world units), degrees, or degrees per second (SpinUp)
  float duration = 1.0f;    // seconds (the period of a bob; for walk clips, world units per cycle)

  [[nodiscard]] std::shared_ptr<AnimationClip> Make() const;
  // The clip made for `placeholder`, made once and then shared by every
  // unit whose template holds this record.
  [[nodiscard]] std::shared_ptr<AnimationClip> Shared(std::string_view placeholder) const;
  [[nodiscard]] std::vector<std::string> PartList() const;

 private:
  mutable std::shared_ptr<AnimationClip> made_;
};

class Animator : public Component {
  VK_COMPONENT(Animator)

  Animator() = default;
  Animator(const Animator& o);

  std::shared_ptr<const AnimatorController> controller = AnimatorController::Unit();
  float speed = 1.0f;
  // Content: clips made at creation and set as overrides of their placeholders.
  std::vector<ClipRecipe> clips;

  // Clips standing in for the controller's placeholders, by placeholder name.
  void SetOverride(std::string_view placeholder, std::shared_ptr<AnimationClip> clip);
  [[nodiscard]] const AnimationClip* ClipFor(std::string_view placeholder) const;
  // Length in seconds of the clip a placeholder plays; 0 without one.
  [[nodiscard]] float GetClipLength(std::string_view placeholder) const;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  [[nodiscard]] float GetFloat(std::string_view name) const;
  // The same by parameter index (ParameterId), for callers that set a
  // parameter every frame.
  [[nodiscard]] int ParameterId(std::string_view name) const;
  void SetFloat(int id, float value);

  // Back to the default state with the parameters' default values and every
  // animated part at its resting pose.
  void Rebind();
  [[nodiscard]] std::string_view currentState() const;
  // Seconds spent in the current state.
  [[nodiscard]] float stateTime() const { return stateTime_; }

  // Advances by `dt` seconds: takes a transition whose conditions hold,
  // then poses the parts (Update does this with the scaled frame time).
  void Step(float dt);

  void Awake() override;
  void OnEnable() override { Rebind(); }
  void Update() override;

 private:
  struct Part {
    std::string path;
    Transform* transform = nullptr;
    glm::vec3 restPosition{0.0f}, restEuler{0.0f}, restScale{1.0f};
    unsigned char moved = 0;  // bits of the properties the last pose moved off rest (1 position, 2 rotation, 4 scale)
    unsigned char posed = 0;  // bits the pose being made has set
  };
  void EnsureParameters();
  bool ConditionsHold(const AnimatorController::Resolved& t) const;
  void Enter(int state);
  Part* PartFor(const std::string& path);
  void Pose();
  void RestAll();
  const AnimationClip* CurrentClip();

  std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> overrides_;
  std::vector<float> values_;  // parallel to the controller's parameters
  const AnimatorController* boundTo_ = nullptr;
  std::vector<Part> parts_;
  int state_ = 0;
  float stateTime_ = 0.0f;
  std::shared_ptr<AnimatorController> ownResolved_;  // for a controller built without Resolve
  const AnimatorController* ownResolvedFor_ = nullptr;
  int clipFor_ = -1;  // the state currentClip_ and trackParts_ were found for; -1 none
  const AnimationClip* currentClip_ = nullptr;
  std::vector<int> trackParts_;  // per track of currentClip_: its part in parts_, -1 none
};

}  // namespace vk
