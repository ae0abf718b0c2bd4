// Where the sun's shadow map looks: an orthographic view along the sun that
// covers the part of the ground the camera sees, refitted every frame.
//
// The covered region is the square, across the sun's view, around what the
// camera sees between the ground and the tops of things on it; its side is
// rounded up to whole steps, so turning or zooming the camera changes the
// texel size only now and then, and its centre is snapped to whole
// shadow-map texels, so panning moves the map by whole texels and the edges
// of shadows stand still instead of crawling.
// Plain maths, apart from any GL, so it is checked headless.
#pragma once

#include "platform/projection.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace vk {

struct SunShadowView {
  glm::mat4 viewProj{1.0f};  // world to the shadow map's clip space
  glm::vec3 centre{0.0f};    // the middle of the covered region (snapped)
  float radius = 0.0f;       // half the side of the covered square, world units
  float texelWorld = 0.0f;   // the size of one shadow-map texel on the ground, world units
};

struct SunShadowFit {
  int mapSize = 2048;          // texels along each side of the shadow map
  float maxDistance = 120.0f;  // the farthest the covered view reaches from the camera, world units
  float groundY = 0.0f;        // the height of the ground the camera looks at
  float receiverHeight = 6.0f;  // the tallest things that take shadows, world units above the ground
  float sizeStep = 4.0f;        // the covered side grows and shrinks in steps of this, world units
  float casterReach = 40.0f;    // how far towards the sun casters outside the region still count, world units
};

// The shadow view for a camera and a sun shining along `sunDirection`.
[[nodiscard]] SunShadowView FitSunShadow(const CameraView& camera, glm::vec3 sunDirection, const SunShadowFit& fit);

}  // namespace vk
