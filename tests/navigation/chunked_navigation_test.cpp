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
  /// A plain with a cliff wall along z, which has one gate, or none for a gate outside it.
  static Ref<ChunkedNavigation> Walled(int side, int gateZ = kGateZ) {
    Bitmap picture(side, side);
    picture.Fill({0, 1, 255, 255});
    for (int z = 0; z < side && side > kWallX; ++z) {
      if (z != gateZ) picture.SetPixel(kWallX, z, {9, 1, 255, 255});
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

// The searches read the grid's own tables, which must follow a block before the next update and a chunk set anew.
TEST_F(ChunkedNavigationTest, ABlockCountsAtOnceAndAChunkSetAnewReplacesTheOld) {
  const auto grid = Walled(48);
  const auto gated = Walled(48);
  const auto gateless = Walled(48, -1);
  const std::vector<uint32_t> step{Cross(*grid).at(5)};
  grid->AddBlocks(step);
  EXPECT_THAT(Cross(*grid), testing::Not(testing::Contains(step[0])));
  EXPECT_EQ(Cross(*grid).back(), grid->ToCellID(45, 3));

  grid->SetChunk(Ref(gateless->GetChunk(kWallX / CHUNK_SIZE, kGateZ / CHUNK_SIZE)));
  EXPECT_FALSE(grid->FindChunkPath(2, 2, 45, 3));
  grid->SetChunk(Ref(gated->GetChunk(kWallX / CHUNK_SIZE, kGateZ / CHUNK_SIZE)));
  EXPECT_EQ(Cross(*grid).back(), grid->ToCellID(45, 3));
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

/// Hills, rough patches, pools and a few blockers: the routes over it, ties among equal paths included, are pinned by
/// a digest of their cells, so that a faster search cannot quietly pick other paths.
TEST_F(ChunkedNavigationTest, RoutesOverAFixedGridKeepTheirCells) {
  constexpr int kSide = 160;
  Bitmap picture(kSide, kSide);
  uint32_t seed = 12345;
  const auto next = [&] { return seed = seed * 1103515245 + 12345, seed >> 16; };
  for (int z = 0; z < kSide; ++z) {
    for (int x = 0; x < kSide; ++x) {
      const int height = std::array{0, 1, 2, 1}[(x / 9 + z / 13) % 4];
      const uint8_t cost = (x / 7 + z / 5) % 4 == 0 ? 3 : 1;
      const bool pool = (x / 11 * 7 + z / 11 * 3) % 5 == 0 && (x % 11 + z % 11) < 12;
      picture.SetPixel(x, z, {static_cast<uint8_t>(height), cost, static_cast<uint8_t>(pool ? 0 : 255), 255});
    }
  }
  auto grid = MakeRef<ChunkedNavigation>();
  grid->Init(kSide, kSide, CHUNK_SIZE);
  ChunkedNavigationHelper::CreateFromTexture(*grid, picture, 1);
  std::vector<uint32_t> blocked;
  for (int z = 30; z < 130; ++z) blocked.push_back(grid->ToCellID(70, z));
  for (int x = 100; x < 150; ++x) blocked.push_back(grid->ToCellID(x, 88));
  grid->AddBlocks(blocked);
  grid->Update();

  const auto digest = [&] {
    uint64_t hash = 1469598103934665603u;
    int found = 0;
    for (int route = 0; route < 40; ++route) {
      const uint32_t sx = next() % kSide, sz = next() % kSide, ex = next() % kSide, ez = next() % kSide;
      const std::vector<Cell>& path = grid->FindPathSync2(sx, sz, ex, ez);
      found += !path.empty();
      for (const Cell& cell : path) hash = (hash ^ cell.cellID) * 1099511628211u;
      hash = (hash ^ 0xffffffffu) * 1099511628211u;
    }
    return std::pair(hash, found);
  };
  const auto [rough, roughFound] = digest();
  EXPECT_EQ(rough, 14976555478998951063u);
  EXPECT_EQ(roughFound, 31);

  // A plain of one cost, where nearly every route has many equally cheap paths.
  picture.Fill({0, 1, 255, 255});
  grid->Init(kSide, kSide, CHUNK_SIZE);
  ChunkedNavigationHelper::CreateFromTexture(*grid, picture, 1);
  const auto [plain, plainFound] = digest();
  EXPECT_EQ(plain, 3363231974922511909u);
  EXPECT_EQ(plainFound, 40);
}

}  // namespace
}  // namespace quorvel::nav
