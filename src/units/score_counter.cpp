/*
 * Reads lifetime counters from the store and adds to them, through the installed service while its
 * owner exists, otherwise by writing the new total to the store itself.
 */
#include "units/score_counter.h"

#include <fmt/format.h>

#include "platform/mathf.h"
#include "platform/player_store.h"

namespace td {

int ScoreCounter::Get(std::string_view key) { return vk::Store().GetInt(key, 0); }

int ScoreCounter::Add(std::string_view key, int amount) {
  if (owner_.get() && service_) return service_->Add(key, amount);
  const int total = vk::SaturatingAdd(Get(key), amount);  // a counter at the top stays there
  const fmt::format_int text(total);
  vk::Store().SetString(key, std::string_view(text.data(), text.size()));
  return total;
}

}  // namespace td
