/*
 * Moves parts of an object by keyframed clips that a small state machine picks. The factories
 * build clips as offsets from a part's rest pose, and recipes turn stored settings into calls to
 * them. A controller holds states, parameters and transitions by name, and Resolve turns those
 * names into indices that the animator can read without searching. Each step advances the state's
 * time, takes at most one transition and then writes the pose, so a newly entered state shows in
 * the same step. Parts are looked up by path once, and the rest pose recorded then is the base for
 * later poses and for putting parts back.
 */
#include "platform/animator.h"

#include "platform/game_object.h"
#include "platform/time.h"
#include "platform/transform.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace vk {

// ---------------------------------------------------------------- clips

glm::vec3 AnimationTrack::Evaluate(float t) const {
  // A track without keys must leave its part unchanged. Pose multiplies scales but adds positions
  // and angles, so the neutral value is one for scale and zero for the others.
  if (keys.empty()) return Property::Scale == property ? glm::vec3(1.0f) : glm::vec3(0.0f);
  // Times outside the keys hold the first or last value, which is how a clip that does not loop
  // keeps its final pose. Keys must be in rising time order, as the search stops at the first key
  // not before t.
  if (t <= keys.front().first) return keys.front().second;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].first) {
      // Linear between neighbouring keys: with keys at 0.15 s (-0.4) and 0.5 s (-0.14), t = 0.325
      // gives f = 0.5 and the value -0.27. The test on span keeps two keys at one time from
      // dividing by zero.
      const float span = keys[i].first - keys[i - 1].first;
      const float f = span > 0.0f ? (t - keys[i - 1].first) / span : 1.0f;
      return glm::mix(keys[i - 1].second, keys[i].second, f);
    }
  }
  return keys.back().second;
}

namespace {

std::shared_ptr<AnimationClip> MakeClip(std::string name, float length, bool loop) {
  auto c = std::make_shared<AnimationClip>();
  c->name = std::move(name);
  // A negative length becomes zero, so the end test in Step and the wrap in Pose have no negative
  // length to deal with.
  c->length = std::max(length, 0.0f);
  c->loop = loop;
  return c;
}

}  // namespace

// One raised cosine per period, so the part moves between its rest height and `height` above it
// and does not dip below. With a height of 0.2, key 2 lies at 0.1, key 4 at 0.2 and key 8 back at
// 0. First and last key agree, so the loop has no jump.
std::shared_ptr<AnimationClip> AnimationClip::Bob(std::string name, std::string part, float height, float period) {
  auto c = MakeClip(std::move(name), period, true);
  AnimationTrack t{std::move(part), AnimationTrack::Property::Position, {}};
  const int n = 8;
  for (int i = 0; i <= n; ++i) {
    const float f = float(i) / float(n);
    t.keys.push_back({f * period, {0.0f, height * 0.5f * (1.0f - std::cos(f * 6.2831853f)), 0.0f}});
  }
  c->tracks.push_back(std::move(t));
  return c;
}

// Kicks back along the part's negative z in the first 15% of the duration, has recovered to 35% of
// the distance at half time, and then eases to rest. The last key is zero, so the part ends where
// it began.
std::shared_ptr<AnimationClip> AnimationClip::Recoil(std::string name, std::string part, float distance,
                                                     float duration) {
  auto c = MakeClip(std::move(name), duration, false);
  c->tracks.push_back({std::move(part),
                       AnimationTrack::Property::Position,
                       {{0.0f, glm::vec3(0.0f)},
                        {duration * 0.15f, {0.0f, 0.0f, -distance}},
                        {duration * 0.5f, {0.0f, 0.0f, -distance * 0.35f}},
                        {duration, glm::vec3(0.0f)}}});
  return c;
}

// The angle grows with the square of time, and eleven keys approximate that curve by straight
// pieces. For 720 degrees per second over 2 s, a is 360, so the part has turned 180 degrees after
// 1 s and 720 at the end.
std::shared_ptr<AnimationClip> AnimationClip::SpinUp(std::string name, std::string part, float degreesPerSecond,
                                                     float duration) {
  auto c = MakeClip(std::move(name), duration, false);
  AnimationTrack t{std::move(part), AnimationTrack::Property::Rotation, {}};
  // Steady acceleration: angle = ½ a t².
  const float a = duration > 0.0f ? degreesPerSecond / duration : 0.0f;
  const int n = 10;
  for (int i = 0; i <= n; ++i) {
    const float s = duration * float(i) / float(n);
    t.keys.push_back({s, {0.0f, 0.5f * a * s * s, 0.0f}});
  }
  c->tracks.push_back(std::move(t));
  return c;
}

// The empty path names the animator's own object, so the whole object moves. It starts `depth`
// below its rest position and ends on it; Sink is the same motion backwards.
std::shared_ptr<AnimationClip> AnimationClip::Rise(std::string name, float depth, float duration) {
  auto c = MakeClip(std::move(name), duration, false);
  c->tracks.push_back({"", AnimationTrack::Property::Position, {{0.0f, {0, -depth, 0}}, {duration, glm::vec3(0.0f)}}});
  return c;
}

std::shared_ptr<AnimationClip> AnimationClip::Sink(std::string name, float depth, float duration) {
  auto c = MakeClip(std::move(name), duration, false);
  c->tracks.push_back({"", AnimationTrack::Property::Position, {{0.0f, glm::vec3(0.0f)}, {duration, {0, -depth, 0}}}});
  return c;
}

// Two tracks overlap: the turn about x is complete at 70% of the duration and then holds, while
// the drop of 0.3 starts at 60%. The object therefore begins to settle just before it has finished
// tipping.
std::shared_ptr<AnimationClip> AnimationClip::TipOver(std::string name, float degrees, float duration) {
  auto c = MakeClip(std::move(name), duration, false);
  c->tracks.push_back({"",
                       AnimationTrack::Property::Rotation,
                       {{0.0f, glm::vec3(0.0f)}, {duration * 0.7f, {degrees, 0, 0}}, {duration, {degrees, 0, 0}}}});
  c->tracks.push_back({"",
                       AnimationTrack::Property::Position,
                       {{0.0f, glm::vec3(0.0f)}, {duration * 0.6f, glm::vec3(0.0f)}, {duration, {0, -0.3f, 0}}}});
  return c;
}

namespace {

std::vector<std::string> OrSelf(std::vector<std::string> parts) {
  // An empty path stands for the animator's own object in PartFor, so a clip given no parts moves
  // the whole object instead of nothing.
  if (parts.empty()) parts.emplace_back();
  return parts;
}

}  // namespace

// Degrees are interpolated as plain numbers, so the part makes a full turn from 0 through 180 to
// 360. As 360 degrees is the same pose as 0, the wrap at the end of the cycle does not show.
std::shared_ptr<AnimationClip> AnimationClip::Roll(std::string name, std::vector<std::string> parts, float cycle) {
  auto c = MakeClip(std::move(name), cycle, true);
  for (std::string& part : OrSelf(std::move(parts)))
    c->tracks.push_back({std::move(part),
                         AnimationTrack::Property::Rotation,
                         {{0.0f, glm::vec3(0.0f)}, {c->length * 0.5f, {180.0f, 0, 0}}, {c->length, {360.0f, 0, 0}}}});
  return c;
}

// The clip's length equals the spacing, so the offset along z equals the state's time: 0.1 s in
// gives 0.1 units. In a state whose rate is a speed parameter of 3, the part moves 3 units per
// second. At the end it jumps back by one spacing, which a row of pieces repeating at that
// distance hides.
std::shared_ptr<AnimationClip> AnimationClip::Slide(std::string name, std::vector<std::string> parts, float spacing) {
  auto c = MakeClip(std::move(name), spacing, true);
  for (std::string& part : OrSelf(std::move(parts)))
    c->tracks.push_back(
        {std::move(part), AnimationTrack::Property::Position, {{0.0f, glm::vec3(0.0f)}, {c->length, {0, 0, spacing}}}});
  return c;
}

std::shared_ptr<AnimationClip> AnimationClip::Walk(std::string name, std::vector<std::string> parts, float degrees,
                                                   float cycle) {
  auto c = MakeClip(std::move(name), cycle, true);
  // The sign flips from part to part, so neighbours in the list swing in opposite phase. With 30
  // degrees, a quarter into the cycle the first part stands at +30 and the second at -30. The
  // order of the list therefore decides which parts move together.
  float sign = 1.0f;
  for (std::string& part : OrSelf(std::move(parts))) {
    AnimationTrack t{std::move(part), AnimationTrack::Property::Rotation, {}};
    const int n = 8;
    for (int i = 0; i <= n; ++i) {
      const float f = float(i) / float(n);
      t.keys.push_back({f * c->length, {sign * degrees * std::sin(f * 6.2831853f), 0.0f, 0.0f}});
    }
    c->tracks.push_back(std::move(t));
    sign = -sign;
  }
  return c;
}

// Each part gets the same offsets: a jolt back and to one side, then smaller ones on alternating
// sides, ending at rest. Unlike Recoil it moves sideways as well as along z.
std::shared_ptr<AnimationClip> AnimationClip::Shake(std::string name, std::vector<std::string> parts, float distance,
                                                    float duration) {
  auto c = MakeClip(std::move(name), duration, false);
  const float d = distance;
  for (std::string& part : OrSelf(std::move(parts)))
    c->tracks.push_back({std::move(part),
                         AnimationTrack::Property::Position,
                         {{0.0f, glm::vec3(0.0f)},
                          {duration * 0.15f, {d * 0.6f, 0.0f, -d}},
                          {duration * 0.4f, {-d * 0.5f, 0.0f, -d * 0.4f}},
                          {duration * 0.7f, {d * 0.2f, 0.0f, -d * 0.1f}},
                          {duration, glm::vec3(0.0f)}}});
  return c;
}

// Grows from a twentieth of the rest size, overshoots to 1.12 at 70% of the duration and settles
// at 1. The factors multiply the part's own rest scale, so a part modelled at scale 2 peaks at
// 2.24.
std::shared_ptr<AnimationClip> AnimationClip::Pop(std::string name, std::vector<std::string> parts, float duration) {
  auto c = MakeClip(std::move(name), duration, false);
  for (std::string& part : OrSelf(std::move(parts)))
    c->tracks.push_back({std::move(part),
                         AnimationTrack::Property::Scale,
                         {{0.0f, glm::vec3(0.05f)}, {duration * 0.7f, glm::vec3(1.12f)}, {duration, glm::vec3(1.0f)}}});
  return c;
}

// Swells to 1.1 in the first 30% and then shrinks to nothing. The last key holds once the clip has
// ended, so the parts stay at zero scale until another state's pose or a rebind restores them.
std::shared_ptr<AnimationClip> AnimationClip::Shrink(std::string name, std::vector<std::string> parts, float duration) {
  auto c = MakeClip(std::move(name), duration, false);
  for (std::string& part : OrSelf(std::move(parts)))
    c->tracks.push_back({std::move(part),
                         AnimationTrack::Property::Scale,
                         {{0.0f, glm::vec3(1.0f)}, {duration * 0.3f, glm::vec3(1.1f)}, {duration, glm::vec3(0.0f)}}});
  return c;
}

std::shared_ptr<AnimationClip> AnimationClip::Fall(std::string name, std::vector<std::string> parts, float height,
                                                   float duration) {
  auto c = MakeClip(std::move(name), duration, false);
  for (std::string& part : OrSelf(std::move(parts))) {
    // The path is copied here because the next line moves it into the second track. Both tracks
    // name the same part, and Pose writes position and rotation separately, so they do not
    // overwrite each other.
    AnimationTrack drop{part, AnimationTrack::Property::Position, {}};
    AnimationTrack tumble{std::move(part), AnimationTrack::Property::Rotation, {}};
    const int n = 6;
    for (int i = 0; i <= n; ++i) {
      // With a height of 4, half time gives a drop of 1 and a tilt of 30 degrees; the end gives 4
      // and 60.
      const float f = float(i) / float(n);
      drop.keys.push_back({f * duration, {0.0f, -height * f * f, 0.0f}});  // falling: distance grows with t²
      tumble.keys.push_back({f * duration, {60.0f * f, 0.0f, 0.0f}});
    }
    c->tracks.push_back(std::move(drop));
    c->tracks.push_back(std::move(tumble));
  }
  return c;
}

// ---------------------------------------------------------------- controller

int AnimatorController::StateIndex(std::string_view state) const {
  // The first state of that name wins, and -1 means there is none. Resolve stores these indices,
  // so they hold just as long as the order of the states does.
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return int(i);
  return -1;
}

int AnimatorController::ParameterIndex(std::string_view parameter) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameter) return int(i);
  return -1;
}

// Must run again after states, parameters or transitions change, since it stores their positions.
// `resolved` keeps the order and length of `transitions`; Step reads both lists with one index and
// takes equal lengths as the sign that this has run.
void AnimatorController::Resolve() {
  resolved.clear();
  for (const Transition& t : transitions) {
    Resolved r;
    // An empty source means any state and is stored as -1. A failed lookup gives -1 too, which is
    // why the two cases are told apart again below.
    r.from = t.from.empty() ? -1 : StateIndex(t.from);
    r.to = StateIndex(t.to);
    for (const Condition& c : t.conditions) {
      const int i = ParameterIndex(c.parameter);
      // A condition on an unknown parameter is kept with index -1 and read as zero later, so it
      // still takes part in the test.
      r.conditions.emplace_back(i, c);
      if (i >= 0 && parameters[std::size_t(i)].type == ParameterType::Trigger) r.triggers.push_back(i);
    }
    // A transition from a state this controller does not have never fires.
    if (!t.from.empty() && r.from < 0) r.to = -1;
    resolved.push_back(std::move(r));
  }
  stateSpeed.clear();
  // One entry per state; -1 means the state runs at the plain rate, either because it names no
  // parameter or because the controller lacks the one it names.
  for (const State& s : states) stateSpeed.push_back(s.speedParameter.empty() ? -1 : ParameterIndex(s.speedParameter));
}

std::shared_ptr<const AnimatorController> AnimatorController::Unit() {
  // Built once; never changed afterwards.
  static const std::shared_ptr<const AnimatorController> kUnit = [] {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Unit";
    using P = ParameterType;
    for (const char* t : {"Spawn", "Hit", "Attack", "Construct", "Deconstruct"}) c->parameters.push_back({t, P::Trigger});
    c->parameters.push_back({"Destroyed", P::Bool});
    c->parameters.push_back({"Destination", P::Bool});
    c->parameters.push_back({"Speed", P::Float});
    // Idle must stay first, because binding and rebinding start in state 0. The second name is a
    // placeholder that each animator maps to its own clip. Move runs at the rate of Speed, so at 2
    // its clip plays twice as fast and at 0 it stands still.
    c->states = {{"Idle", "DummyIdle", ""},
                 {"Move", "DummyMove", "Speed"},
                 {"Spawn", "DummySpawn", ""},
                 {"Hit", "DummyHit", ""},
                 {"Attack", "DummyAttack", ""},
                 {"Construct", "DummyConstruct", ""},
                 {"Deconstruct", "DummyDeconstruct", ""},
                 {"Destroyed", "DummyDestroyed", ""},
                 {"Destination", "DummyDestination", ""}};
    using M = ConditionMode;
    // The end states win over everything and are never left until a rebind.
    c->transitions.push_back({"", "Destroyed", {{M::If, "Destroyed"}}, false});
    c->transitions.push_back({"", "Destination", {{M::If, "Destination"}}, false});
    for (const char* t : {"Spawn", "Hit", "Attack", "Construct", "Deconstruct"})
      c->transitions.push_back({"", t, {{M::If, t}}, false});
    // Both comparisons are strict, so a Speed of exactly 0.01 keeps whichever of the two states is
    // current.
    c->transitions.push_back({"Idle", "Move", {{M::Greater, "Speed", 0.01f}}, false});
    c->transitions.push_back({"Move", "Idle", {{M::Less, "Speed", 0.01f}}, false});
    for (const char* t : {"Spawn", "Hit", "Attack", "Construct", "Deconstruct"}) {
      // The order matters: Step takes the first transition that holds, and the one to Idle has no
      // condition. Put first, it would send a moving unit through Idle before Move.
      c->transitions.push_back({t, "Move", {{M::Greater, "Speed", 0.01f}}, true});
      c->transitions.push_back({t, "Idle", {}, true});
    }
    // Has to happen before the controller is shared as const; animators then read these indices
    // directly instead of each resolving a copy of their own.
    c->Resolve();
    return std::shared_ptr<const AnimatorController>(std::move(c));
  }();
  return kUnit;
}

// ---------------------------------------------------------------- animator

std::vector<std::string> ClipRecipe::PartList() const { return parts.empty() ? std::vector<std::string>{part} : parts; }

// Keeps the last clip made, so animators asking for the same name share one. There is one slot
// keyed by the name: asking for A, B and A again builds three clips. Clips handed out earlier live
// on through their own shared pointers.
std::shared_ptr<AnimationClip> ClipRecipe::Shared(std::string_view name) const {
  if (!made_ || made_->name != name) {
    ClipRecipe named = *this;
    named.placeholder = std::string(name);
    named.made_.reset();
    made_ = named.Make();
  }
  return made_;
}

// What `amount` means depends on the kind: a height, distance, depth, angle, turning speed or
// spacing. Bob, Recoil and SpinUp take the single `part`, the kinds from Roll on take the part
// list, and Rise, Sink and TipOver move the whole object. Slide takes its length from `amount` and
// does not read `duration`.
std::shared_ptr<AnimationClip> ClipRecipe::Make() const {
  switch (kind) {
    case Kind::Bob: return AnimationClip::Bob(placeholder, part, amount, duration);
    case Kind::Recoil: return AnimationClip::Recoil(placeholder, part, amount, duration);
    case Kind::SpinUp: return AnimationClip::SpinUp(placeholder, part, amount, duration);
    case Kind::Rise: return AnimationClip::Rise(placeholder, amount, duration);
    case Kind::Sink: return AnimationClip::Sink(placeholder, amount, duration);
    case Kind::TipOver: return AnimationClip::TipOver(placeholder, amount, duration);
    case Kind::Roll: return AnimationClip::Roll(placeholder, PartList(), duration);
    case Kind::Slide: return AnimationClip::Slide(placeholder, PartList(), amount);
    case Kind::Walk: return AnimationClip::Walk(placeholder, PartList(), amount, duration);
    case Kind::Shake: return AnimationClip::Shake(placeholder, PartList(), amount, duration);
    case Kind::Pop: return AnimationClip::Pop(placeholder, PartList(), duration);
    case Kind::Shrink: return AnimationClip::Shrink(placeholder, PartList(), duration);
    case Kind::Fall: return AnimationClip::Fall(placeholder, PartList(), amount, duration);
  }
  return nullptr;
}

// Settings and clips are taken over, while state, parameter values and found parts are not. The
// parts point at transforms below the original object, so the copy has to find its own.
Animator::Animator(const Animator& o)
    : Component(o), controller(o.controller), speed(o.speed), clips(o.clips), overrides_(o.overrides_) {}

// Recipes fill just the placeholders that have no clip yet. An override set earlier, or taken over
// from a copied animator, therefore wins, and of two recipes for one placeholder the first counts.
void Animator::Awake() {
  for (const ClipRecipe& c : clips)
    if (!ClipFor(c.placeholder)) SetOverride(c.placeholder, c.Make());
}

void Animator::SetOverride(std::string_view placeholder, std::shared_ptr<AnimationClip> clip) {
  for (auto& [name, c] : overrides_) {
    if (name == placeholder) {
      c = std::move(clip);
      // The cached clip is a bare pointer, and the clip replaced here may just have been freed.
      // Clearing the cache makes the next step look it up again; the state's time runs on.
      clipFor_ = -1;
      return;
    }
  }
  overrides_.emplace_back(std::string(placeholder), std::move(clip));
  clipFor_ = -1;
}

const AnimationClip* Animator::ClipFor(std::string_view placeholder) const {
  // A state without a motion has no clip, and Step treats that as a motion already ended. The
  // pointer returned is borrowed from the override list.
  if (placeholder.empty()) return nullptr;
  for (const auto& [name, c] : overrides_)
    if (name == placeholder) return c.get();
  return nullptr;
}

float Animator::GetClipLength(std::string_view placeholder) const {
  const AnimationClip* c = ClipFor(placeholder);
  return c ? c->length : 0.0f;
}

// Gives each parameter of the controller a slot in `values_` at the same index, filled with its
// default. A different controller, recognised by its address, throws away the old values and
// starts in state 0. Writes and steps call this first so that their indices fit.
void Animator::EnsureParameters() {
  if (boundTo_ == controller.get()) return;
  boundTo_ = controller.get();
  values_.clear();
  if (controller)
    for (const auto& p : controller->parameters) values_.push_back(p.defaultValue);
  state_ = 0;
  stateTime_ = 0.0f;
}

// Triggers and bools are stored as floats, 1 for set and 0 for clear. A trigger stays set until a
// transition uses it, it is reset, or the values are bound anew, so it can fire in a later step.
void Animator::SetTrigger(std::string_view name) { SetFloat(name, 1.0f); }
void Animator::ResetTrigger(std::string_view name) { SetFloat(name, 0.0f); }
void Animator::SetBool(std::string_view name, bool value) { SetFloat(name, value ? 1.0f : 0.0f); }
bool Animator::GetBool(std::string_view name) const { return GetFloat(name) != 0.0f; }

void Animator::SetFloat(std::string_view name, float value) {
  EnsureParameters();
  const int i = controller ? controller->ParameterIndex(name) : -1;
  // A name the controller does not have is ignored, so callers may set parameters without knowing
  // which controller is in use.
  if (i >= 0) values_[std::size_t(i)] = value;
}

// Lets a caller look a name up once and then set the value by index. The index belongs to the
// current controller and has to be fetched again after a change; -1 is accepted by the setter and
// does nothing.
int Animator::ParameterId(std::string_view name) const { return controller ? controller->ParameterIndex(name) : -1; }

void Animator::SetFloat(int id, float value) {
  EnsureParameters();
  if (id >= 0 && std::size_t(id) < values_.size()) values_[std::size_t(id)] = value;
}

float Animator::GetFloat(std::string_view name) const {
  // Being const, this cannot bind the values. Before the first write or step on this controller it
  // answers with the parameter's default instead, which is what binding would store.
  const int i = controller && boundTo_ == controller.get() ? controller->ParameterIndex(name) : -1;
  if (i >= 0) return values_[std::size_t(i)];
  if (controller) {
    const int d = controller->ParameterIndex(name);
    if (d >= 0) return controller->parameters[std::size_t(d)].defaultValue;
  }
  return 0.0f;
}

void Animator::Rebind() {
  // Forgetting the binding forces the values back to their defaults even though the controller is
  // the same. Recorded rest poses are kept, since reading them again here could take a half-played
  // pose for the rest.
  boundTo_ = nullptr;
  EnsureParameters();
  RestAll();
  Enter(0);
}

void Animator::RestAll() {
  for (Part& p : parts_) {
    if (!p.transform) continue;
    p.transform->SetLocalPosition(p.restPosition);
    p.transform->SetLocalEulerAngles(p.restEuler);
    p.transform->SetLocalScale(p.restScale);
    // The parts are at rest now, so the next pose has nothing left over to put back.
    p.moved = 0;
  }
}

std::string_view Animator::currentState() const {
  if (!controller || state_ < 0 || std::size_t(state_) >= controller->states.size()) return {};
  return controller->states[std::size_t(state_)].name;
}

// All conditions must hold, and an empty list holds. A missing parameter counts as zero, so If
// fails on it and IfNot passes. The negated comparisons make a value that is not a number fail
// both Greater and Less.
bool Animator::ConditionsHold(const AnimatorController::Resolved& t) const {
  for (const auto& [i, c] : t.conditions) {
    const float v = i >= 0 ? values_[std::size_t(i)] : 0.0f;
    switch (c.mode) {
      case AnimatorController::ConditionMode::If: if (v == 0.0f) return false; break;
      case AnimatorController::ConditionMode::IfNot: if (v != 0.0f) return false; break;
      case AnimatorController::ConditionMode::Greater: if (!(v > c.threshold)) return false; break;
      case AnimatorController::ConditionMode::Less: if (!(v < c.threshold)) return false; break;
    }
  }
  return true;
}

void Animator::Enter(int state) {
  state_ = state;
  stateTime_ = 0.0f;
  // Drops the cached clip even when the index stays the same, so the clip and its parts are looked
  // up again.
  clipFor_ = -1;
}

// Finds a part once and records its pose before this animator first moves it. A path that leads
// nowhere is stored as well, so it is not searched for again. Adding a part may move the list in
// memory, so the pointer returned is good only until the next call.
Animator::Part* Animator::PartFor(const std::string& path) {
  for (Part& p : parts_)
    if (p.path == path) return p.transform ? &p : nullptr;
  Part p;
  p.path = path;
  GameObject* go = path.empty() ? gameObject() : (gameObject() ? gameObject()->Find(path) : nullptr);
  if (go) {
    p.transform = &go->transform();
    p.restPosition = p.transform->localPosition();
    p.restEuler = p.transform->localEulerAngles();
    p.restScale = p.transform->localScale();
  }
  parts_.push_back(std::move(p));
  return parts_.back().transform ? &parts_.back() : nullptr;
}

void Animator::Step(float dt) {
  if (!controller || controller->states.empty()) return;
  EnsureParameters();
  // A controller made in code without Resolve is looked up by name once here.
  if (controller->resolved.size() != controller->transitions.size()) {
    if (!ownResolved_ || ownResolvedFor_ != controller.get()) {
      // The shared controller is const, so names are resolved in a private copy, kept for as long
      // as the same controller stays in use.
      ownResolved_ = std::make_shared<AnimatorController>(*controller);
      ownResolved_->Resolve();
      ownResolvedFor_ = controller.get();
    }
  }
  const AnimatorController& c =
      controller->resolved.size() == controller->transitions.size() ? *controller : *ownResolved_;
  const int speedParam = std::size_t(state_) < c.stateSpeed.size() ? c.stateSpeed[std::size_t(state_)] : -1;
  // For a step of 0.02 s at speed 1 in a state whose parameter is 3, the state's time grows by
  // 0.06.
  stateTime_ += dt * speed * (speedParam >= 0 ? values_[std::size_t(speedParam)] : 1.0f);
  const AnimationClip* clip = CurrentClip();
  // Without a clip the state counts as ended at once, so an animator lacking, say, a hit clip
  // leaves that state on its next step. A looping clip does not end, whatever its time.
  const bool ended = !clip || (!clip->loop && stateTime_ >= clip->length);
  for (std::size_t k = 0; k < c.resolved.size(); ++k) {
    const auto& t = c.resolved[k];
    // A transition into the current state is passed over without using its trigger. A second Hit
    // during Hit therefore stays set and plays after the first one has been left.
    if (t.to < 0 || t.to == state_) continue;
    if (t.from >= 0 && t.from != state_) continue;
    if (c.transitions[k].atEnd && !ended) continue;
    if (!ConditionsHold(t)) continue;
    // Triggers are used up by the transition they fire.
    for (int i : t.triggers) values_[std::size_t(i)] = 0.0f;
    Enter(t.to);
    // One transition per step: the remaining ones would be tested against a state that has just
    // changed.
    break;
  }
  Pose();
}

namespace {

// Euler degrees (y, then x, then z, as transforms take them) to a rotation,
// leaving out the turns of zero: a wheel's roll costs one sine and cosine.
glm::quat QuatFromEuler(const glm::vec3& degrees) {
  glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 half = glm::radians(degrees) * 0.5f;
  // A quaternion holds half the angle: 90 degrees about y gives w and y of about 0.707. Each
  // factor is multiplied on the right, so z acts on the part first and y last.
  if (half.y != 0.0f) q = q * glm::quat(std::cos(half.y), 0.0f, std::sin(half.y), 0.0f);
  if (half.x != 0.0f) q = q * glm::quat(std::cos(half.x), std::sin(half.x), 0.0f, 0.0f);
  if (half.z != 0.0f) q = q * glm::quat(std::cos(half.z), 0.0f, 0.0f, std::sin(half.z));
  return q;
}

}  // namespace

// The parts the current state's clip moves, found once per state entered.
const AnimationClip* Animator::CurrentClip() {
  // This also covers a state found to have no clip, so the search by name is not repeated each
  // step.
  if (clipFor_ == state_) return currentClip_;
  clipFor_ = state_;
  currentClip_ = ClipFor(controller->states[std::size_t(state_)].motion);
  trackParts_.clear();
  if (currentClip_) {
    for (const AnimationTrack& track : currentClip_->tracks) {
      Part* p = PartFor(track.path);
      // Indices are stored, not pointers, because a later track's lookup can make the part list
      // grow and move. The entries run parallel to the clip's tracks, with -1 for a part not
      // found.
      trackParts_.push_back(p ? int(p - parts_.data()) : -1);
    }
  }
  return currentClip_;
}

void Animator::Pose() {
  const AnimationClip* clip = CurrentClip();
  float t = stateTime_;
  // Wraps the time of a looping clip: 2.3 s in a clip of 1 s reads at 0.3. A length of zero is
  // left out, as the remainder would not be a number.
  if (clip && clip->loop && clip->length > 0.0f) t = std::fmod(t, clip->length);
  if (clip) {
    for (std::size_t k = 0; k < clip->tracks.size(); ++k) {
      if (trackParts_[k] < 0) continue;
      const AnimationTrack& track = clip->tracks[k];
      Part* p = &parts_[std::size_t(trackParts_[k])];
      const glm::vec3 v = track.Evaluate(t);
      switch (track.property) {
        case AnimationTrack::Property::Position:
          // Written from the rest pose and not from the current one, so offsets do not add up over
          // the frames. If two tracks move the same property of one part, the later track wins.
          p->transform->SetLocalPosition(p->restPosition + v);
          p->posed |= 1;
          break;
        case AnimationTrack::Property::Rotation:
          p->transform->SetLocalRotation(QuatFromEuler(p->restEuler + v));
          p->posed |= 2;
          break;
        case AnimationTrack::Property::Scale:
          p->transform->SetLocalScale(p->restScale * v);
          p->posed |= 4;
          break;
      }
    }
  }
  // What the last pose moved and this one does not goes back to where it was
  // first found, once; what no clip touches is left alone, so a barrel that
  // recoils along z still takes its aim from the turret.
  for (Part& p : parts_) {
    if (!p.transform) continue;
    // Bits 1, 2 and 4 stand for position, rotation and scale. If the last pose moved position and
    // rotation (3) and this one just position (1), the result is 2 and the rotation alone is put
    // back.
    const unsigned char rest = p.moved & ~p.posed;
    if (rest & 1) p.transform->SetLocalPosition(p.restPosition);
    if (rest & 2) p.transform->SetLocalEulerAngles(p.restEuler);
    if (rest & 4) p.transform->SetLocalScale(p.restScale);
    p.moved = p.posed;
    p.posed = 0;
  }
}

void Animator::Update() { Step(Time::deltaTime()); }

}  // namespace vk
