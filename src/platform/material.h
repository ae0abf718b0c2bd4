// How a surface looks: its colour ("_Color"), a tint ("_TintColor", for the
// glowing and fading effects), a main texture ("_MainTex") with offset and
// scale, and how it blends. Renderers share materials; asking a renderer
// for its own material gives it a private copy first, so a change shows on
// that renderer alone.
#pragma once

#include "platform/draw_list.h"
#include "platform/texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace vk {

class Material {
 public:
  Material() = default;
  explicit Material(std::string n, glm::vec4 color = glm::vec4(1.0f)) : name(std::move(n)), color(color) {}

  std::string name;
  glm::vec4 color{1.0f};                      // "_Color"
  glm::vec4 tintColor{0.5f, 0.5f, 0.5f, 0.5f};  // "_TintColor": 0.5 leaves the colour as it is
  std::shared_ptr<Texture> mainTexture;       // "_MainTex"; none is plain white
  glm::vec2 mainTextureOffset{0.0f};
  glm::vec2 mainTextureScale{1.0f};
  // The picture of "_MainTex" by resource path ("Textures/Grid" is
  // assets/Textures/Grid.png), loaded when a renderer using the material is
  // first enabled; mainTexture is then that picture.
  std::string texture;
  BlendMode blend = BlendMode::Opaque;
  bool lit = true;
  bool overlay = false;  // drawn over everything

  // Named properties, as effect scripts address them. Unknown names are
  // ignored by the setters and read as white / zero.
  [[nodiscard]] bool HasProperty(std::string_view property) const;
  void SetColor(std::string_view property, glm::vec4 value);
  [[nodiscard]] glm::vec4 GetColor(std::string_view property) const;
  void SetTextureOffset(std::string_view property, glm::vec2 offset);
  void SetTextureScale(std::string_view property, glm::vec2 scale);
  [[nodiscard]] glm::vec2 GetTextureOffset(std::string_view property) const;
  [[nodiscard]] glm::vec2 GetTextureScale(std::string_view property) const;

  // The colour drawn: colour times twice the tint.
  [[nodiscard]] glm::vec4 DrawColor() const { return color * tintColor * 2.0f; }
  [[nodiscard]] SurfaceState Surface() const { return {mainTexture.get(), blend, lit, overlay}; }
  // Loads `texture` into mainTexture when it names one not loaded yet.
  void ResolveTexture();
  [[nodiscard]] glm::vec4 UvTransform() const {
    return {mainTextureScale.x, mainTextureScale.y, mainTextureOffset.x, mainTextureOffset.y};
  }
};

// Parses "#RRGGBB" or "#RRGGBBAA" into a 0..1 colour. False on anything else.
bool ParseHexColor(std::string_view text, glm::vec4* out);

}  // namespace vk
