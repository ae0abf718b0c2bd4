/*
 * Answers effect scripts' property calls by comparing the name against three fixed strings and
 * reading or writing the matching public field. Colours answer to two of the names, offset and
 * scale only to "_MainTex", so HasProperty being true doesn't mean every setter takes that name.
 * The hex parser below stands apart and touches no material.
 */
#include "platform/material.h"

namespace vk {

bool Material::HasProperty(std::string_view p) const {
  return p == "_Color" || p == "_TintColor" || p == "_MainTex";
}

void Material::SetColor(std::string_view p, glm::vec4 value) {
  if (p == "_Color") color = value;
  else if (p == "_TintColor") tintColor = value;
}

glm::vec4 Material::GetColor(std::string_view p) const {
  if (p == "_Color") return color;
  if (p == "_TintColor") return tintColor;
  return glm::vec4(1.0f);
}

void Material::SetTextureOffset(std::string_view p, glm::vec2 offset) {
  if (p == "_MainTex") mainTextureOffset = offset;
}

void Material::SetTextureScale(std::string_view p, glm::vec2 scale) {
  if (p == "_MainTex") mainTextureScale = scale;
}

glm::vec2 Material::GetTextureOffset(std::string_view p) const {
  return p == "_MainTex" ? mainTextureOffset : glm::vec2(0.0f);
}

glm::vec2 Material::GetTextureScale(std::string_view p) const {
  return p == "_MainTex" ? mainTextureScale : glm::vec2(1.0f);
}

bool ParseHexColor(std::string_view text, glm::vec4* out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha starts at 1 and stays so for the short form: "#FF8000" gives 1, 128/255 (about 0.502),
  // 0, 1. The output is written only after every digit passes.
  float v[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = nibble(text[1 + i * 2]), lo = nibble(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    v[i] = float(hi * 16 + lo) / 255.0f;
  }
  *out = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace vk
