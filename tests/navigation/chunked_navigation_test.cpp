#include "navigation/chunks/chunked_navigation.h"

#include "engine/base/files.h"
#include "engine/render/assets/bitmap.h"
#include "navigation/chunks/texture_builder.h"
#include "support/corruption.h"
#include "support/engine_test.h"

namespace quorvel::nav {
namespace {

constexpr int kWallX = 20;
constexpr int kGateZ = 40;

class ChunkedNavigationTest : public test::EngineTest {
 public:
  /// A plain with a cliff wall along z, which has one gate.
  static Ref<ChunkedNavigation> Walled(int side) {
    Bitmap picture(side, side);
    picture.Fill({0, 1, 255, 255});
    for (int z = 0; z < side && side > kWallX; ++z) {
      if (z != kGateZ) picture.SetPixel(kWallX, z, {9, 1, 255, 255});
    }
    auto grid = MakeRef<ChunkedNavigation>();
    grid->Init(side, side, CHUNK_SIZE);
    ChunkedNavigationHelper::CreateFromTexture(*grid, picture, 1);
    return grid;
  }

  /// The cells from one side of the wall to the other, each of which must be next to the last.
  static std::vector<uint32_t> Cross(ChunkedNavigation& grid) {
    std::vector<uint32_t> ids;
    for (const Cell& cell : grid.FindPathSync2(2, 2, 45, 3)) ids.push_back(cell.cellID);
    for (size_t i = 1; i < ids.size(); ++i) {
      const Vec2i from(grid.CellIDToCellX(ids[i - 1]), grid.CellIDToCellZ(ids[i - 1]));
      const Vec2i to(grid.CellIDToCellX(ids[i]), grid.CellIDToCellZ(ids[i]));
      EXPECT_LE(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)), 1) << i;
    }
    return ids;
  }
};

TEST_F(ChunkedNavigationTest, APathTakesTheGateUnlessItIsBlocked) {
  const auto grid = Walled(48);
  const std::vector<uint32_t> gate{grid->ToCellID(kWallX, kGateZ)};
  const std::vector<uint32_t> path = Cross(*grid);
  ASSERT_THAT(path, testing::Contains(gate[0]));
  EXPECT_EQ(path.back(), grid->ToCellID(45, 3));

  grid->AddBlocks(gate);
  grid->Update();
  EXPECT_FALSE(grid->FindChunkPath(2, 2, 45, 3));
  grid->RemoveBlocks(gate);
  grid->Update();
  EXPECT_EQ(Cross(*grid), path);
}

TEST_F(ChunkedNavigationTest, ASavedGridLoadsChunksOnDemandAndFindsTheSamePath) {
  const auto built = Walled(48);
  ASSERT_TRUE(ChunkSaver::SaveAllChunks(*built, folder.Path("grid")));
  const auto loaded = MakeRef<ChunkedNavigation>();
  ASSERT_TRUE(loaded->Init(48, 48, CHUNK_SIZE, folder.Path("grid")));
  EXPECT_EQ(loaded->GetLoadedChunkCount(), 0);
  EXPECT_EQ(Cross(*loaded), Cross(*built));
}

TEST_F(ChunkedNavigationTest, ADamagedFileIsSurvived) {
  ASSERT_TRUE(ChunkSaver::SaveAllChunks(*Walled(16), folder.Path("grid")));
  test::ExpectSurvivesCorruption(files::Read(folder.Path("grid")), [&](ByteView bytes) {
    files::Write(folder.Path("damaged"), bytes);
    const auto grid = MakeRef<ChunkedNavigation>();
    if (grid->Init(16, 16, CHUNK_SIZE, folder.Path("damaged"))) grid->FindPathSync2(0, 0, 15, 15);
  });
  EXPECT_GT(log.TakeErrors(), 0);
}

}  // namespace
}  // namespace quorvel::nav
