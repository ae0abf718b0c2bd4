/*
 * Ties the level's gems to the stored wallet: the stored total is copied into the level one frame
 * after Start, and the key shortcut raises both amounts by the same number.
 */
#include "progress/test_control.h"

#include <vector>

#include "core/resource_manager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "progress/gem_wallet.h"

namespace td {

void testControl::Start() { StartRoutine(CopyWalletNextFrame()); }

// One frame later every manager has started, so the copy is what the level
// shows from then on.
vk::Routine testControl::CopyWalletNextFrame() {
  co_await vk::NextFrame();
  if (wallet::SetLevelGems(wallet::StoredGems())) wallet::RefreshDisplay();
}

void testControl::Update() {
  if (!enableKeyShortcut) return;
  const vk::Input* in = vk::Input::instance;
  if (!in || !in->GetKeyUp(vk::Key::A)) return;
  wallet::SetStoredGems(wallet::StoredGems() + kShortcutGems);
  if (ResourceManager::instance.get()) {
    // The list has one amount per resource, and all but the gem slot stay zero. The size test
    // below prevents a write past its end when there are too few resources.
    std::vector<int> gain(std::size_t(ResourceManager::GetResourceCount()), 0);
    if (gain.size() > std::size_t(wallet::kGemIndex)) gain[wallet::kGemIndex] = kShortcutGems;
    ResourceManager::GainResource(gain, nullptr, false);
  }
  vk::Log("TotalGems: {}", wallet::StoredGems());
}

VK_REGISTER_COMPONENT(testControl, f) { f.Add("enableKeyShortcut", &testControl::enableKeyShortcut); }

}  // namespace td
