/*
 * Hands out slots, reusing released ones first, and bumps a slot's generation on release so that
 * handles to the old object stop matching.
 */
#include "platform/handle.h"
#include "platform/lifetime.h"

#include <vector>

namespace vk::detail {
namespace {

struct SlotTable {
  std::vector<std::uint32_t> generation;
  std::vector<std::uint32_t> freeList;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

std::uint32_t AcquireSlot() {
  SlotTable& t = Table();
  if (!t.freeList.empty()) {
    const std::uint32_t s = t.freeList.back();
    t.freeList.pop_back();
    return s;
  }
  t.generation.push_back(1);
  // Growing may move the storage, so the view that handles read is refreshed here; releases change
  // it in place.
  slotGenerations = {t.generation.data(), t.generation.size()};
  return static_cast<std::uint32_t>(t.generation.size() - 1);
}

void ReleaseSlot(std::uint32_t slot) {
  SlotTable& t = Table();
  CountGone();
  ++t.generation[slot];
  t.freeList.push_back(slot);
}

// Forces the table to be constructed now, so it outlives statics constructed later.
void TouchSlotTable() { (void)Table(); }

std::uint32_t SlotGeneration(std::uint32_t slot) noexcept { return Table().generation[slot]; }

}  // namespace vk::detail

namespace vk {
namespace {
std::uint64_t g_gone = 0;  // what GoneEpoch reads
}  // namespace
std::uint64_t GoneEpoch() noexcept { return g_gone; }
void detail::CountGone() noexcept { ++g_gone; }
}  // namespace vk
