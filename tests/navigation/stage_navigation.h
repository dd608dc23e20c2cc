/*
 * Boots a square test stage and loads it as stage 1, with cells walled by a predicate and game
 * areas saved beside it. Tests then reach the manager and its chunked grid through the static
 * helpers.
 */
#pragma once

#include "navigation/navigation_manager.h"
#include "stage/stage_test.h"

namespace quorvel::nav {

constexpr int kSide = 64;
constexpr float kCellWidth = 2;

/// A stage of `kSide` cells, two world units wide, with walls where `isWall` says.
class StageNavigationTest : public test::StageTest {
 public:
  template <class IsWall>
  void BootStage(const IsWall& isWall, const Files& files = {}) {
    const auto stage = Blank(kSide, kSide, 16, kCellWidth);
    const auto cells = Edit(stage);
    for (int z = 0; z < kSide; ++z) {
      for (int x = 0; x < kSide; ++x) cells->SetCellPass(x, z, isWall(x, z) ? 1 : 0);
    }
    // Areas are saved before the boot, so a test must fill them before it calls BootStage.
    if (!areas.empty()) {
      const auto asset = MakeRef<GameAreaAsset>();
      asset->gameArea = areas;
      SaveAsset(*asset, AssetFolder(), StagePathHelper::GetGameAreaPath(1));
    }
    Save(stage);
    Boot(files);
    ASSERT_TRUE(Load(1));
  }

  static NavigationManager& Manager() { return NavigationManager::Instance(); }
  static ChunkedNavigation& Grid() { return Require(Manager().ChunkedNav()); }
  // The centre of a cell in world units: At(3, 2) is (7, 0, 5).
  static Vec3 At(int x, int z) { return {(x + 0.5f) * kCellWidth, 0, (z + 0.5f) * kCellWidth}; }

  /// Saved with the stage.
  std::vector<GameArea> areas;

  static std::vector<uint32_t> Ids(const std::vector<Cell>& cells) {
    std::vector<uint32_t> ids;
    for (const Cell& cell : cells) ids.push_back(cell.cellID);
    return ids;
  }
};

}  // namespace quorvel::nav
