#include "platform/ui/draw_list.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vk::ui {

std::uint32_t PackColor(glm::vec4 c) noexcept {
  // Rounds half away from zero as lround does; the sum is exact in double,
  // so this is lround's answer without its call.
  const auto b = [](float v) { return std::uint32_t(double(std::clamp(v, 0.0f, 1.0f) * 255.0f) + 0.5); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

glm::vec4 UnpackColor(std::uint32_t c) noexcept {
  return {float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f,
          float((c >> 24) & 0xFF) / 255.0f};
}

void DrawList::Clear() noexcept {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

DrawList::Mark DrawList::Here() const noexcept {
  return {vertices_.size(), indices_.size(), batches_.size(), batches_.empty() ? 0u : batches_.back().indexCount};
}

void DrawList::Rewind(const Mark& m) noexcept {
  vertices_.resize(m.vertices);
  indices_.resize(m.indices);
  batches_.resize(m.batches);
  if (!batches_.empty()) batches_.back().indexCount = m.lastBatchIndices;
}

void DrawList::Record(const Mark& from, Recording& out) const {
  out.vertices.assign(vertices_.begin() + std::ptrdiff_t(from.vertices), vertices_.end());
  out.indices.resize(indices_.size() - from.indices);
  const auto base = std::uint32_t(from.vertices);
  for (std::size_t k = 0; k < out.indices.size(); ++k) out.indices[k] = indices_[from.indices + k] - base;
  out.runs.clear();
  // The batch open at the mark may have gone on: its part after the mark
  // is the first run.
  for (std::size_t b = from.batches > 0 ? from.batches - 1 : 0; b < batches_.size(); ++b) {
    const UiBatch& x = batches_[b];
    const std::uint32_t lo = std::max(x.firstIndex, std::uint32_t(from.indices));
    const std::uint32_t hi = x.firstIndex + x.indexCount;
    if (hi <= lo) continue;
    out.runs.push_back({x.texture, Clip{x.clipped, x.clip}, hi - lo});
  }
}

void DrawList::Play(const Recording& r, glm::vec2 offset) {
  const auto base = std::uint32_t(vertices_.size());
  vertices_.resize(base + r.vertices.size());
  UiVertex* out = vertices_.data() + base;
  for (std::size_t k = 0; k < r.vertices.size(); ++k) {
    out[k] = r.vertices[k];
    out[k].position += offset;
  }
  for (const Recording::Snapped& s : r.snapped) {
    const glm::vec2 whole = glm::round(s.origin + offset) - glm::round(s.origin);
    for (std::uint32_t k = s.first; k < s.first + s.count; ++k) out[k].position = r.vertices[k].position + whole;
  }
  const std::size_t first = indices_.size();
  indices_.resize(first + r.indices.size());
  std::uint32_t* idx = indices_.data() + first;
  for (std::size_t k = 0; k < r.indices.size(); ++k) idx[k] = r.indices[k] + base;
  // The indices are in already: a batch opened here starts where its run does.
  auto at = std::uint32_t(first);
  for (const Recording::Run& run : r.runs) {
    const std::size_t batches = batches_.size();
    UiBatch& b = BatchFor(run.texture, run.clip);
    if (batches_.size() != batches) b.firstIndex = at;
    b.indexCount += run.indexCount;
    at += run.indexCount;
  }
}

// Continues the last batch when texture and clip match, otherwise opens a
// new one: drawing order is kept, and neighbours of one kind share a draw.
UiBatch& DrawList::BatchFor(const Texture* texture, const Clip& clip) {
  if (!batches_.empty()) {
    UiBatch& b = batches_.back();
    const bool sameClip = b.clipped == clip.enabled && (!clip.enabled || b.clip == clip.rect);
    if (b.texture == texture && sameClip) return b;
  }
  UiBatch b;
  b.texture = texture;
  b.clipped = clip.enabled;
  b.clip = clip.rect;
  b.firstIndex = std::uint32_t(indices_.size());
  batches_.push_back(b);
  return batches_.back();
}

void DrawList::AddQuad(const Texture* texture, const glm::vec2 corners[4], const Rect& uv, glm::vec4 color,
                       const Clip& clip) {
  if (color.a <= 0.0f) return;
  AddQuad(texture, corners, uv, PackColor(color), clip);
}

void DrawList::AddQuad(const Texture* texture, const glm::vec2 corners[4], const Rect& uv, std::uint32_t col,
                       const Clip& clip) {
  UiBatch& b = BatchFor(texture, clip);
  const std::size_t v = vertices_.size(), i = indices_.size();
  const auto base = std::uint32_t(v);
  vertices_.resize(v + 4);
  indices_.resize(i + 6);
  UiVertex* out = vertices_.data() + v;
  out[0] = {corners[0], uv.min, col};
  out[1] = {corners[1], {uv.max.x, uv.min.y}, col};
  out[2] = {corners[2], uv.max, col};
  out[3] = {corners[3], {uv.min.x, uv.max.y}, col};
  std::uint32_t* idx = indices_.data() + i;
  idx[0] = base;
  idx[1] = base + 1;
  idx[2] = base + 2;
  idx[3] = base;
  idx[4] = base + 2;
  idx[5] = base + 3;
  b.indexCount += 6;
}

void DrawList::AddFan(const Texture* texture, std::span<const glm::vec2> points, std::span<const glm::vec2> uvs,
                      glm::vec4 color, const Clip& clip) {
  const std::size_t n = std::min(points.size(), uvs.size());
  if (n < 3 || color.a <= 0.0f) return;
  UiBatch& b = BatchFor(texture, clip);
  const std::uint32_t base = std::uint32_t(vertices_.size());
  const std::uint32_t col = PackColor(color);
  for (std::size_t i = 0; i < n; ++i) vertices_.push_back({points[i], uvs[i], col});
  for (std::uint32_t i = 1; i + 1 < n; ++i) {
    indices_.push_back(base);
    indices_.push_back(base + i);
    indices_.push_back(base + i + 1);
    b.indexCount += 3;
  }
}

// ---------------------------------------------------------------------------
// filled images
// ---------------------------------------------------------------------------

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Where a ray from p (inside the unit square) in direction d leaves it.
glm::vec2 ExitPoint(glm::vec2 p, glm::vec2 d) {
  float t = 1e9f;
  for (int a = 0; a < 2; ++a) {
    if (d[a] > 1e-6f) t = std::min(t, (1.0f - p[a]) / d[a]);
    if (d[a] < -1e-6f) t = std::min(t, (0.0f - p[a]) / d[a]);
  }
  return glm::clamp(p + d * t, glm::vec2(0.0f), glm::vec2(1.0f));
}

struct RadialStart {
  glm::vec2 pivot;
  float startAngle;  // radians, counter-clockwise from +x
  float range;       // radians swept at amount 1
};

// Pivot and starting direction per method and origin. Clockwise fills
// sweep from the start direction the way a clock's hand turns.
RadialStart RadialFor(const FillSettings& f) {
  const float pi = std::numbers::pi_v<float>;
  const int o = std::clamp(f.origin, 0, 3);
  const bool cw = f.clockwise;
  switch (f.method) {
    case FillMethod::Radial90: {
      // Corners: bottom left, top left, top right, bottom right. The sweep
      // runs between the two edges that meet there.
      static constexpr glm::vec2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static constexpr float kCwStart[4] = {0.5f, 0.0f, 1.5f, 1.0f};  // multiples of pi
      const float start = cw ? kCwStart[o] * pi : kCwStart[o] * pi - 0.5f * pi;
      return {kCorner[o], start, 0.5f * pi};
    }
    case FillMethod::Radial180: {
      static constexpr glm::vec2 kEdge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static constexpr float kCwStart[4] = {1.0f, 0.5f, 0.0f, 1.5f};
      const float start = cw ? kCwStart[o] * pi : kCwStart[o] * pi - pi;
      return {kEdge[o], start, pi};
    }
    default: {
      static constexpr float kStart[4] = {1.5f, 1.0f, 0.5f, 0.0f};  // towards the origin's edge
      return {{0.5f, 0.5f}, kStart[o] * pi, kTau};
    }
  }
}

}  // namespace

int FillPolygon(const FillSettings& f, glm::vec2 out[7]) noexcept {
  const float amount = std::clamp(f.amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return 0;
  if (amount >= 1.0f || f.method == FillMethod::Horizontal || f.method == FillMethod::Vertical) {
    glm::vec2 lo{0.0f}, hi{1.0f};
    if (f.method == FillMethod::Horizontal) {
      if (f.origin == 1) lo.x = 1.0f - amount; else hi.x = amount;
    } else if (f.method == FillMethod::Vertical) {
      if (f.origin == 1) lo.y = 1.0f - amount; else hi.y = amount;
    }
    out[0] = lo;
    out[1] = {hi.x, lo.y};
    out[2] = hi;
    out[3] = {lo.x, hi.y};
    return 4;
  }
  const RadialStart r = RadialFor(f);
  const float sign = f.clockwise ? -1.0f : 1.0f;
  const float sweep = r.range * amount;
  const auto dir = [&](float rel) {
    const float a = r.startAngle + sign * rel;
    return glm::vec2(std::cos(a), std::sin(a));
  };
  // Corners between the start and the end of the sweep, by angle.
  std::array<std::pair<float, glm::vec2>, 4> corners{};
  int nc = 0;
  for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
    const glm::vec2 v = c - r.pivot;
    if (glm::dot(v, v) < 1e-8f) continue;
    float rel = sign * (std::atan2(v.y, v.x) - r.startAngle);
    rel = std::fmod(rel, kTau);
    if (rel < 0.0f) rel += kTau;
    if (rel > 1e-5f && rel < sweep - 1e-5f) corners[nc++] = {rel, c};
  }
  for (int i = 1; i < nc; ++i)  // at most four: insertion sort by angle
    for (int j = i; j > 0 && corners[j].first < corners[j - 1].first; --j) std::swap(corners[j], corners[j - 1]);
  int n = 0;
  out[n++] = r.pivot;
  out[n++] = ExitPoint(r.pivot, dir(0.0f));
  for (int i = 0; i < nc; ++i) out[n++] = corners[i].second;
  out[n++] = ExitPoint(r.pivot, dir(sweep));
  return n;
}

}  // namespace vk::ui
