// How often things have gone, or begun to go, in this program run: lets a
// list of handles tell cheaply that none of its entries can have gone since
// it was last looked over.
#pragma once

#include <cstdint>

namespace vk {

// Grows each time a scene object is marked for destruction and each time an
// object or component is freed. While it stays the same, every handle that
// answered at the last look still answers, and no object it names has been
// marked for destruction.
[[nodiscard]] std::uint64_t GoneEpoch() noexcept;

namespace detail {
void CountGone() noexcept;
}  // namespace detail

}  // namespace vk
