/*
 * Polls the stored gem total on each update and writes it into the label only when it differs from
 * the number last written.
 */
#include "progress/wallet_display.h"

#include <fmt/format.h>

#include "platform/registry.h"
#include "platform/ui/text.h"
#include "progress/gem_wallet.h"

namespace td {

void WalletDisplay::Update() {
  vk::ui::Text* t = label.get();
  const int gems = wallet::StoredGems();
  if (!t || gems == shown_) return;
  shown_ = gems;
  t->SetText(fmt::format("{}", gems));
}

VK_REGISTER_COMPONENT(WalletDisplay, f) { f.Add("label", &WalletDisplay::label); }

}  // namespace td
