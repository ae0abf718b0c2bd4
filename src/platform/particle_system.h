// A particle effect simulated on the CPU: sparks, dust, smoke, path marks.
// Particles start at the emitter (in a cone, a sphere or a point) with the
// start values, fly, age and fade, and are drawn as camera-facing or flat
// quads. Random starts come from the visual random stream, never the game's,
// so effects cannot change how a game plays out.
#pragma once

#include "platform/renderer.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace vk {

class ParticleSystem : public Renderer {
  VK_COMPONENT(ParticleSystem)

  enum class Shape { Point, Sphere, Cone };
  enum class Space { Local, World };
  enum class RenderMode { Billboard, Horizontal };  // facing the camera, or flat on the ground

  struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    float rotation = 0.0f;  // radians
    glm::vec4 color{1.0f};
  };

  // Main settings.
  float duration = 5.0f;  // seconds of emission per cycle
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 1.0f;   // seconds
  float startSpeed = 1.0f;      // world units per second
  float startSize = 0.3f;       // world units
  float startRotation = 0.0f;   // radians; flat marks turn about the vertical axis like a heading
  glm::vec4 startColor{1.0f};
  float startSpread = 0.0f;     // random spread of lifetime, speed and size, as a fraction (0.2 = ±20 %)
  float gravityModifier = 0.0f; // times 9.81 units per second², downwards
  int maxParticles = 1000;
  Space simulationSpace = Space::World;
  // Emission.
  float rateOverTime = 10.0f;   // particles per second while playing
  // Shape.
  Shape shape = Shape::Cone;
  float shapeRadius = 0.1f;     // world units
  float shapeAngle = 25.0f;     // degrees off the object's up axis (cone)
  glm::vec3 shapePosition{0.0f};  // where the shape sits in the emitter's frame (marks lifted off the ground)
  // Over the lifetime.
  float endSizeMultiplier = 1.0f;
  glm::vec4 endColorMultiplier{1.0f, 1.0f, 1.0f, 0.0f};  // fades out by default
  RenderMode renderMode = RenderMode::Billboard;

  void Play();
  // Stops emitting; particles in flight live on unless `clear` is set.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  [[nodiscard]] bool isPlaying() const { return playing_; }
  [[nodiscard]] int particleCount() const { return int(particles_.size()); }
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }

  // Advances the effect by `dt` seconds (Update does this with the scaled frame time).
  void Simulate(float dt);

  void OnEnable() override;
  void Update() override;
  void Collect(DrawList& list, float alpha) override;

 private:
  void EmitOne(const glm::mat4& world);
  std::vector<Particle> particles_;
  float emitDebt_ = 0.0f;
  float cycleTime_ = 0.0f;
  bool playing_ = false;
  bool initialised_ = false;
};

}  // namespace vk
