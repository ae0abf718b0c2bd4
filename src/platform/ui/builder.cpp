/*
 * Assembles interface objects from a few building blocks: MakeRect creates the object and its
 * rectangle, MakeImage and MakeText add a graphic to it, and the button and slider are composed
 * from those. The returned component sits on the new root, through which callers reach the object.
 * Colours are written as hex strings and converted by Hex.
 */
#include "platform/ui/builder.h"

#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

#include "platform/ui/slider.h"
#include "platform/ui/text.h"

#include <cstdlib>
#include <cstring>

namespace vk::ui {

GameObject* MakeCanvas(const std::string& name, glm::vec2 ref, int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<RectTransform>();
  go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  // The default reference of 0, 0 adds no scaler; both sides must be positive to get one.
  if (ref.x > 0 && ref.y > 0) {
    auto* s = go->AddComponent<CanvasScaler>();
    s->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s->referenceResolution = ref;
  }
  go->GetComponent<Canvas>()->UpdateLayout();
  return go;
}

GameObject* MakeRect(const std::string& name, GameObject* parent, const Place& p) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = p.anchorMin;
  rt->anchorMax = p.anchorMax;
  rt->pivot = p.pivot;
  rt->sizeDelta = p.size;
  rt->SetAnchoredPosition(p.position);
  return go;
}

Image* MakeImage(const std::string& name, GameObject* parent, const Place& p, glm::vec4 color,
                 const std::string& sprite) {
  auto* img = MakeRect(name, parent, p)->AddComponent<Image>();
  img->color = color;
  img->SetSprite(sprite);
  return img;
}

Text* MakeText(const std::string& name, GameObject* parent, const Place& p, const std::string& text, int fontSize,
               glm::vec4 color, TextAnchor alignment) {
  auto* t = MakeRect(name, parent, p)->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  return t;
}

Button* MakeButton(const std::string& name, GameObject* parent, const Place& p, const std::string& label,
                   const std::string& icon) {
  Image* bg = MakeImage(name, parent, p, Hex("#0072B2"));
  GameObject* root = bg->gameObject();
  auto* button = root->AddComponent<Button>();
  const bool withIcon = !icon.empty();
  if (withIcon) {
    // Pinned to the left edge and stretched vertically with a margin of 6: on a button 40 high the
    // icon is 28 by 28. This relies on p.size.y being the real height, so the button should not be
    // stretched vertically.
    MakeImage("Image", root, Place{{0, 0}, {0, 1}, {0, 0.5f}, {6, 0}, {p.size.y - 12, -12}}, {1, 1, 1, 1}, icon)
        ->raycastTarget = false;
  }
  // The label gives up a square as wide as the button is high. For 160 by 40 with an icon it is
  // 112 wide and centred 20 right of the middle, so it runs from 44 to 156.
  const float left = withIcon ? p.size.y : 0.0f;
  MakeText("Text", root, Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {left * 0.5f, 0}, {-left - 8, 0}}, label, 18);
  for (const char* n : {"Highlight", "HoverHighlight"}) {
    Image* h = MakeImage(n, root, Place::Fill(), std::strcmp(n, "Highlight") == 0 ? Hex("#F0E44266") : Hex("#FFFFFF33"));
    h->raycastTarget = false;
    h->gameObject()->SetActive(false);
  }
  return button;
}

Slider* MakeSlider(const std::string& name, GameObject* parent, const Place& p, float minValue, float maxValue) {
  GameObject* root = MakeRect(name, parent, p);
  MakeImage("Background", root, Place{{0, 0.25f}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, Hex("#000000BF"));
  GameObject* area = MakeRect("Fill Area", root, Place{{0, 0.25f}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  // Starts with no width, since both horizontal anchors are at 0 and the size delta is 0.
  Image* fill = MakeImage("Fill", area, Place{{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, Hex("#56B4E9"));
  GameObject* handleArea = MakeRect("Handle Slide Area", root, Place::Fill());
  // Full height and as wide as the slider's given height, which makes a square for a slider that
  // is not stretched vertically.
  Image* handle = MakeImage("Handle", handleArea, Place{{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {p.size.y, 0}},
                            Hex("#F2F2F2"));
  fill->raycastTarget = true;
  auto* s = root->AddComponent<Slider>();
  s->minValue = minValue;
  s->maxValue = maxValue;
  s->fillRect = fill->gameObject()->GetComponent<RectTransform>();
  s->handleRect = handle->gameObject()->GetComponent<RectTransform>();
  s->targetGraphic = handle;
  // Comes after the range and both rectangles are assigned, so the starting value meets a complete
  // slider.
  s->SetValueWithoutNotify(minValue);
  return s;
}

glm::vec4 Hex(const char* hex) {
  const std::size_t n = hex ? std::strlen(hex) : 0;
  // Null counts as length 0 and ends here too, before hex[0] is read.
  if ((n != 7 && n != 9) || hex[0] != '#') return glm::vec4(1.0f);
  // Alpha starts at 255, so the six-digit form is opaque: "#0072B2" gives 0, 114, 178, 255 before
  // the division.
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < (n - 1) / 2; ++i) {
    const char part[3] = {hex[1 + i * 2], hex[2 + i * 2], 0};
    char* end = nullptr;
    v[i] = unsigned(std::strtoul(part, &end, 16));
    // strtoul stops at the first character that is not a hex digit, so anything left in the pair,
    // as in "1G", turns the whole colour white.
    if (*end) return glm::vec4(1.0f);
  }
  return glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
}

}  // namespace vk::ui
