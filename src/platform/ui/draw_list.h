// What the interface draws in a frame: textured, coloured triangles in
// screen pixels (origin bottom left), grouped into batches that share a
// texture and a clip rectangle. Built headless; the GL renderer only
// uploads and draws it, so tests read the same list a player sees.
#pragma once

#include "platform/ui/rect.h"
#include "platform/ui/texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace vk::ui {

struct UiVertex {
  glm::vec2 position;  // screen pixels
  glm::vec2 uv;
  std::uint32_t color;  // RGBA, 8 bits each, red in the lowest byte
};

struct UiBatch {
  const Texture* texture = nullptr;
  Rect clip;          // screen pixels; only meaningful when clipped
  bool clipped = false;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

[[nodiscard]] std::uint32_t PackColor(glm::vec4 c) noexcept;
[[nodiscard]] glm::vec4 UnpackColor(std::uint32_t c) noexcept;

// The clip in force while adding: none, or a screen rectangle.
struct Clip {
  bool enabled = false;
  Rect rect;
};

class DrawList {
 public:
  void Clear() noexcept;

  // A quad given by its four screen corners (lower left, lower right,
  // upper right, upper left) and the matching part of the texture.
  void AddQuad(const Texture* texture, const glm::vec2 corners[4], const Rect& uv, glm::vec4 color,
               const Clip& clip);
  // The same with the colour already packed (PackColor); skipped when its
  // alpha byte is 0.
  void AddQuad(const Texture* texture, const glm::vec2 corners[4], const Rect& uv, std::uint32_t packedColor,
               const Clip& clip);
  // A fan of triangles around points[0]; points and uvs pair up.
  void AddFan(const Texture* texture, std::span<const glm::vec2> points, std::span<const glm::vec2> uvs,
              glm::vec4 color, const Clip& clip);

  // Where the list stands, to go back to it (what was added since is taken
  // away again).
  struct Mark {
    std::size_t vertices = 0, indices = 0, batches = 0;
    std::uint32_t lastBatchIndices = 0;
  };
  [[nodiscard]] Mark Here() const noexcept;
  void Rewind(const Mark& m) noexcept;

  // A stretch of the list kept to be added again in a later frame: its
  // triangles, and the texture and clip each run of them was drawn with.
  struct Recording {
    struct Run {
      const Texture* texture = nullptr;
      Clip clip;
      std::uint32_t indexCount = 0;
    };
    // Vertices a picture put on whole pixels from an origin (a text's
    // glyphs): moved, they move by whole pixels, as the picture drawn at
    // the new origin would put them.
    struct Snapped {
      std::uint32_t first = 0, count = 0;
      glm::vec2 origin{0.0f};
    };
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;  // counted from the first vertex kept
    std::vector<Run> runs;
    std::vector<Snapped> snapped;  // filled by the recorder, vertices counted as above
  };
  // What was added since the mark (the recording's room is reused; its
  // snapped stretches are left for the caller).
  void Record(const Mark& from, Recording& out) const;
  // Adds a recording again, moved by offset pixels, batching as the same
  // pictures added one by one would.
  void Play(const Recording& r, glm::vec2 offset);

  [[nodiscard]] const std::vector<UiVertex>& vertices() const noexcept { return vertices_; }
  [[nodiscard]] const std::vector<std::uint32_t>& indices() const noexcept { return indices_; }
  [[nodiscard]] const std::vector<UiBatch>& batches() const noexcept { return batches_; }
  [[nodiscard]] std::size_t quadCount() const noexcept { return indices_.size() / 6; }

 private:
  UiBatch& BatchFor(const Texture* texture, const Clip& clip);

  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<UiBatch> batches_;
};

// ---------------------------------------------------------------------------
// filled images
// ---------------------------------------------------------------------------

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom,
// 1 top. Radial90: the corner, 0 bottom left, 1 top left, 2 top right,
// 3 bottom right. Radial180 and Radial360: the edge, 0 bottom, 1 left,
// 2 top, 3 right.
struct FillSettings {
  FillMethod method = FillMethod::Horizontal;
  int origin = 0;
  float amount = 1.0f;    // 0 shows nothing, 1 the whole picture
  bool clockwise = true;  // radial fills only
};

// The visible part of a filled image as a fan around its first point, in
// fractions of the image (0,0 bottom left). At most 7 points; returns how
// many were written (0 when nothing shows).
int FillPolygon(const FillSettings& fill, glm::vec2 out[7]) noexcept;

}  // namespace vk::ui
