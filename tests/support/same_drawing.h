// Draws the interface twice, first with every layout and kept branch the
// canvases hold, then afresh (everything laid out and shaped again), and
// checks the two draw lists hold the same triangles: positions to within
// `tolerance` pixels, texture coordinates, colours, indices and batches
// (texture, clip, index range) exactly.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"

namespace velkin_test {

inline void ExpectKeptDrawingIsFresh(const std::string& when, float tolerance = 1e-3f) {
  vk::ui::DrawList kept, fresh;
  vk::ui::BuildDrawList(kept);
  vk::ui::ForgetLayouts();
  vk::ui::BuildDrawList(fresh);
  ASSERT_EQ(kept.vertices().size(), fresh.vertices().size()) << when;
  ASSERT_EQ(kept.batches().size(), fresh.batches().size()) << when;
  for (std::size_t i = 0; i < kept.vertices().size(); ++i) {
    const vk::ui::UiVertex& a = kept.vertices()[i];
    const vk::ui::UiVertex& b = fresh.vertices()[i];
    ASSERT_NEAR(a.position.x, b.position.x, tolerance) << when << ", vertex " << i;
    ASSERT_NEAR(a.position.y, b.position.y, tolerance) << when << ", vertex " << i;
    ASSERT_EQ(a.uv, b.uv) << when << ", vertex " << i;
    ASSERT_EQ(a.color, b.color) << when << ", vertex " << i;
  }
  ASSERT_EQ(kept.indices(), fresh.indices()) << when;
  for (std::size_t i = 0; i < kept.batches().size(); ++i) {
    const vk::ui::UiBatch& a = kept.batches()[i];
    const vk::ui::UiBatch& b = fresh.batches()[i];
    ASSERT_EQ(a.texture, b.texture) << when << ", batch " << i;
    ASSERT_EQ(a.clipped, b.clipped) << when << ", batch " << i;
    if (a.clipped) {
      ASSERT_EQ(a.clip.min, b.clip.min) << when << ", batch " << i;
      ASSERT_EQ(a.clip.max, b.clip.max) << when << ", batch " << i;
    }
    ASSERT_EQ(a.firstIndex, b.firstIndex) << when << ", batch " << i;
    ASSERT_EQ(a.indexCount, b.indexCount) << when << ", batch " << i;
  }
}

}  // namespace velkin_test
