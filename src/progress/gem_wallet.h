// The gem wallet: the player's gems kept in the player store under
// "TotalGems" between games, and the same gems inside a level as the third
// resource kind. Every change to the wallet reaches the store's file at
// once, so gems earned or spent are never lost to a crash or a quit.
#pragma once

namespace td::wallet {

// Position of the gems in the resource list (after coins and gears).
inline constexpr int kGemIndex = 2;

// The stored total (0 when absent).
[[nodiscard]] int StoredGems();
// Stores a new total and writes it to the file now.
void SetStoredGems(int gems);
// The level's gems, or -1 when the scene has no resource manager or its
// list has no gems.
[[nodiscard]] int LevelGems();
// Sets the level's gems directly, without a resource event; false when the
// level has no gems.
bool SetLevelGems(int gems);
// Raises the resource event with nothing gained, so every display of the
// amounts shows the current ones.
void RefreshDisplay();

}  // namespace td::wallet
