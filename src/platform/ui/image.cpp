/*
 * Turns a sprite or plain colour into one quad or a partly filled polygon on the frame's draw
 * list. Setters change the fields and mark the picture changed; the sprite itself is resolved by
 * name when drawing first asks for it. Populate then settles corners, texture and fill, in that
 * order, as each step works on the result of the one before.
 */
#include "platform/ui/image.h"

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_resources.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace vk::ui {

// Compares after clamping, so 1.2 on an already full image counts as no change and marks nothing.
void Image::SetFillAmount(float amount) noexcept {
  const float a = std::clamp(amount, 0.0f, 1.0f);
  if (a == fillAmount) return;
  fillAmount = a;
  MarkChanged();
}

void Image::SetSprite(std::string name) {
  if (name == spriteName) return;
  spriteName = std::move(name);
  MarkChanged();
}

// Sets both names alike, so sprite() keeps the object handed in instead of loading one by name
// over it. Null leaves an empty name.
void Image::SetSprite(std::shared_ptr<Sprite> s) {
  MarkChanged();
  spriteName = s ? s->name : std::string();
  loadedName_ = spriteName;
  sprite_ = std::move(s);
}

const std::shared_ptr<Sprite>& Image::sprite() {
  if (spriteName != loadedName_) {
    // Recorded before the load, so a name that yields no sprite is not tried again on every draw.
    loadedName_ = spriteName;
    sprite_ = resources::LoadSprite(spriteName);
  }
  return sprite_;
}

void Image::Populate(DrawContext& ctx) {
  RectTransform* rt = ctx.corners ? nullptr : rectTransform();
  if (!rt && !ctx.corners) return;
  const glm::vec4 col = DrawnColor(ctx.alpha);
  if (col.a <= 0.0f) return;
  glm::vec2 c[4];
  if (ctx.corners) {
    for (int i = 0; i < 4; ++i) c[i] = ctx.corners[i];
  } else {
    rt->GetWorldCorners(c);
  }

  const Texture* tex = nullptr;
  Rect uv{{0, 0}, {1, 1}};
  const Sprite* sprite = this->sprite().get();
  if (sprite && sprite->texture) {
    tex = sprite->texture.get();
    uv = sprite->uv;
    if (preserveAspect && sprite->size.x > 0 && sprite->size.y > 0) {
      // Shrink the longer side around the centre to the sprite's shape.
      const glm::vec2 ex = c[1] - c[0], ey = c[3] - c[0];
      const float w = glm::length(ex), h = glm::length(ey);
      const float want = sprite->size.x / sprite->size.y;
      glm::vec2 f{1.0f};
      if (w > 0 && h > 0) {
        // A square sprite in a 200 by 100 rectangle: 2 > 1, so f.x = 100 * 1 / 200 = 0.5, and the
        // left edge moves in by a quarter of the width, 50.
        if (w / h > want) {
          f.x = (h * want) / w;
        } else {
          f.y = (w / want) / h;
        }
      }
      const glm::vec2 o = c[0] + ex * (1 - f.x) * 0.5f + ey * (1 - f.y) * 0.5f;
      c[0] = o;
      c[1] = o + ex * f.x;
      c[2] = o + ex * f.x + ey * f.y;
      c[3] = o + ey * f.y;
    }
  } else if (Font* font = resources::DefaultFont()) {
    // Plain panels take the atlas' white patch and batch with the text.
    tex = font->atlas().get();
    uv = font->whiteUv();
  }

  if (type == Type::Simple || fillAmount >= 1.0f) {
    ctx.list->AddQuad(tex, c, uv, PackedDrawnColor(ctx.alpha), ctx.clip);
    return;
  }
  glm::vec2 frac[7];
  const int n = FillPolygon({fillMethod, fillOrigin, fillAmount, fillClockwise}, frac);
  if (n < 3) return;
  glm::vec2 pts[7], uvs[7];
  // Taken again because preserveAspect may have moved the corners; the fill then covers the fitted
  // shape. One fraction drives both position and texture coordinate, so a partial fill cuts the
  // sprite rather than squeezing it.
  const glm::vec2 ex = c[1] - c[0], ey = c[3] - c[0];
  for (int i = 0; i < n; ++i) {
    pts[i] = c[0] + ex * frac[i].x + ey * frac[i].y;
    uvs[i] = uv.min + uv.size() * frac[i];
  }
  ctx.list->AddFan(tex, {pts, std::size_t(n)}, {uvs, std::size_t(n)}, col, ctx.clip);
}

}  // namespace vk::ui
