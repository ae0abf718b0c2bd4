// Writing a label without taking from the heap once its text has room:
// the interface rewrites numbers every frame.
#pragma once

#include "platform/ui/text.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

namespace td {

inline void SetLabel(vk::ui::Text* label, std::string_view text) {
  if (!label || label->text == text) return;
  label->text.assign(text.data(), text.size());
  label->MarkChanged();
}

template <class... Args>
void SetLabelF(vk::ui::Text* label, fmt::format_string<Args...> f, Args&&... args) {
  if (!label) return;
  std::array<char, 128> buf{};
  const auto end = fmt::format_to_n(buf.data(), buf.size(), f, std::forward<Args>(args)...).out;
  SetLabel(label, std::string_view(buf.data(), std::size_t(std::min(end, buf.data() + buf.size()) - buf.data())));
}

}  // namespace td
