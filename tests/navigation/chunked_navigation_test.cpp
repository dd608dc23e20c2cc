/*
 * Exercises the chunked grid from picture to path, and the binary container beside it. Most tests
 * turn a picture into a grid, block cells or swap chunks, and compare the cell ids of the paths
 * that come back; others save a grid and load it again, or feed the container reader tables that
 * do not fit their file. Two tests guard the exact choice of path: one compares the grid's
 * searches with a slow reference search written out here, the other with pinned digests. Some
 * switches are static, so the tests that change them also put them back.
 */
#include "navigation/chunks/chunked_navigation.h"

#include <map>
#include <random>
#include <tuple>

#include "engine/base/files.h"
#include "engine/render/assets/bitmap.h"
#include "engine/scene/engine.h"
#include "navigation/chunks/texture_builder.h"
#include "support/corruption.h"
#include "support/engine_test.h"

namespace quorvel::nav {
namespace {

using namespace CombiendBinary;

// With chunks of 16 cells, the wall column 20 lies in chunk column 1 and the gate row 40 in chunk
// row 2. Tests that swap the gate's chunk depend on this.
constexpr int kWallX = 20;
constexpr int kGateZ = 40;

class ChunkedNavigationTest : public test::EngineTest {
 public:
  /// A plain with a cliff wall along z, which has one gate, or none for a gate outside it.
  static Ref<ChunkedNavigation> Walled(int side, int gateZ = kGateZ) {
    Bitmap picture(side, side);
    picture.Fill({0, 1, 255, 255});
    // A picture of 16 cells a side has no column 20, so the loop is skipped and the grid is an
    // open plain.
    for (int z = 0; z < side && side > kWallX; ++z) {
      // A wall pixel differs from the plain in its first channel alone, the height: 9 against 0.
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
    // An empty path passes this loop unchecked, so whether the goal was reached is for the caller
    // to test.
    for (size_t i = 1; i < ids.size(); ++i) {
      const Vec2i from(grid.CellIDToCellX(ids[i - 1]), grid.CellIDToCellZ(ids[i - 1]));
      const Vec2i to(grid.CellIDToCellX(ids[i]), grid.CellIDToCellZ(ids[i]));
      // The larger of the two differences is taken, so a diagonal step counts as 1. The same cell
      // twice in a row passes too.
      EXPECT_LE(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)), 1) << i;
    }
    return ids;
  }
};

TEST(BitMaskTest, MasksIntersectOnlyAtTheSameLengthWhereTheyShareABit) {
  const BitMask cells(std::vector<uint32_t>{0, 4}), edge(std::vector<uint32_t>{4});
  // The masks are compared word by word: 0 & 1 is 0 but 4 & 6 is 4, so these meet. With 8 in place
  // of 6 both words give 0. The one-word mask holds the same 4 and is still refused for its
  // length.
  EXPECT_TRUE(BitMask::HaveIntersection(cells, BitMask(std::vector<uint32_t>{1, 6})));
  EXPECT_FALSE(BitMask::HaveIntersection(cells, BitMask(std::vector<uint32_t>{1, 8})));
  EXPECT_FALSE(BitMask::HaveIntersection(cells, edge));
  EXPECT_FALSE(BitMask::HaveIntersection(BitMask(0), BitMask(0)));
}

TEST_F(ChunkedNavigationTest, OnlyChunksOfSixteenCellsAndGridsUpTo4096CellsASideAreMade) {
  const struct {
    // UINT32_MAX guards against rounding up to whole chunks before the check: adding 15 to it
    // wraps round to 14, which would look like a small grid.
    uint32_t x, z, chunkSize;
    const char* refusal;
  } sizes[] = {{16, 16, 8, "chunks are 16 cells a side, not 8"},
               {4097, 16, 16, "4097 by 16 cells is larger than the 4096 cells a side"},
               {16, UINT32_MAX, 16, "is larger than the 4096 cells a side"}};
  const auto grid = MakeRef<ChunkedNavigation>();
  for (const auto& [x, z, chunkSize, refusal] : sizes) {
    try {
      grid->Init(x, z, chunkSize);
      ADD_FAILURE() << refusal;
    } catch (const RangeFailure& failure) {
      EXPECT_THAT(failure.what(), testing::HasSubstr(refusal));
    }
  }
  // The limit is inclusive, a side need not fill a chunk, and a grid that has refused sizes can
  // still be made.
  EXPECT_NO_THROW(grid->Init(4096, 1, CHUNK_SIZE));
}

TEST_F(ChunkedNavigationTest, APathTakesTheGateUnlessItIsBlocked) {
  const auto grid = Walled(48);
  const std::vector<uint32_t> gate{grid->ToCellID(kWallX, kGateZ)};
  const std::vector<uint32_t> path = Cross(*grid);
  ASSERT_THAT(path, testing::Contains(gate[0]));
  EXPECT_EQ(path.back(), grid->ToCellID(45, 3));

  grid->AddBlocks(gate);
  // Update brings the layers of the chunks in line with the changed blocks, and the chunk search
  // below works on those layers.
  grid->Update();
  EXPECT_FALSE(grid->FindChunkPath(2, 2, 45, 3));
  grid->RemoveBlocks(gate);
  grid->Update();
  // Unblocking must restore the very same cells, not just some path through the gate.
  EXPECT_EQ(Cross(*grid), path);
}

// The searches read the grid's own tables, which must follow a block before the next update and a chunk set anew.
TEST_F(ChunkedNavigationTest, ABlockCountsAtOnceAndAChunkSetAnewReplacesTheOld) {
  const auto grid = Walled(48);
  const auto gated = Walled(48);
  const auto gateless = Walled(48, -1);
  // Each step moves at most one cell, so the sixth cell has an x of at most 7. It lies well before
  // the wall, and a way round it remains.
  const std::vector<uint32_t> step{Cross(*grid).at(5)};
  // No Update follows on purpose: the cell search has to avoid the blocked cell straight away.
  grid->AddBlocks(step);
  EXPECT_THAT(Cross(*grid), testing::Not(testing::Contains(step[0])));
  EXPECT_EQ(Cross(*grid).back(), grid->ToCellID(45, 3));

  // This is chunk 1, 2, which holds the gate. Its gateless twin closes the wall, again without an
  // Update.
  grid->SetChunk(Ref(gateless->GetChunk(kWallX / CHUNK_SIZE, kGateZ / CHUNK_SIZE)));
  EXPECT_FALSE(grid->FindChunkPath(2, 2, 45, 3));
  grid->SetChunk(Ref(gated->GetChunk(kWallX / CHUNK_SIZE, kGateZ / CHUNK_SIZE)));
  EXPECT_EQ(Cross(*grid).back(), grid->ToCellID(45, 3));
}

// The cell search keeps its open and closed marks in the cells' own entries, beside whether a cell is walkable: a
// search that starts on a blocked cell, and more searches than the marks can number, leave every cell as it was.
TEST_F(ChunkedNavigationTest, CellSearchesLeaveBlockedCellsBlocked) {
  const auto grid = Walled(48);
  const std::vector<uint32_t> path = Cross(*grid);
  const std::vector<uint32_t> step{path.at(5)};
  grid->AddBlocks(step);
  const std::vector<uint32_t> around = Cross(*grid);
  ASSERT_THAT(around, testing::Not(testing::Contains(step[0])));

  // The start is blocked but the search still succeeds, as a start is not tested for being
  // walkable. The bounds count chunks, and 0 to 3 takes in the whole 48-cell side.
  EXPECT_TRUE(grid->FindCellPath2(step[0], grid->ToCellID(2, 2), INVALID_ID, 0, 3, 0, 3));
  EXPECT_EQ(Cross(*grid), around);
  // 70,000 searches are more than 16 bits can number. Each goes from a cell to its neighbour,
  // which keeps the loop cheap.
  for (int search = 0; search < 70'000; ++search)
    grid->FindCellPath2(grid->ToCellID(2, 2), grid->ToCellID(3, 2), INVALID_ID, 0, 1, 0, 1);
  EXPECT_EQ(Cross(*grid), around);
  grid->RemoveBlocks(step);
  EXPECT_EQ(Cross(*grid), path);
}

TEST_F(ChunkedNavigationTest, ASavedGridLoadsChunksOnDemandAndFindsTheSamePath) {
  const auto built = Walled(48);
  ASSERT_TRUE(ChunkSaver::SaveAllChunks(*built, folder.Path("grid")));
  const auto loaded = MakeRef<ChunkedNavigation>();
  ASSERT_TRUE(loaded->Init(48, 48, CHUNK_SIZE, folder.Path("grid")));
  // Init with a file reads no chunks yet; the path search below brings them in as it needs them.
  EXPECT_EQ(loaded->GetLoadedChunkCount(), 0);
  EXPECT_EQ(Cross(*loaded), Cross(*built));
  // Made again without a file, it reads nothing from the last one.
  loaded->Init(48, 48, CHUNK_SIZE);
  EXPECT_FALSE(loaded->GetChunk(0u));
}

TEST_F(ChunkedNavigationTest, AGridSavedWhileBlockersCutItKeepsOnlyItsOwnLayers) {
  const auto built = Walled(16);
  std::vector<uint32_t> row;
  // The full row at z 8 parts the chunk into z 0 to 7 and z 9 to 15, and after Update the chunk
  // holds three layers.
  for (uint32_t x = 0; x < 16; ++x) row.push_back(built->ToCellID(x, 8));
  built->AddBlocks(row);
  built->Update();
  ASSERT_EQ(built->GetChunk(0u)->Layers().size(), 3u);
  ASSERT_TRUE(ChunkSaver::SaveAllChunks(*built, folder.Path("grid")));
  const auto loaded = MakeRef<ChunkedNavigation>();
  ASSERT_TRUE(loaded->Init(16, 16, CHUNK_SIZE, folder.Path("grid")));
  EXPECT_EQ(loaded->GetChunk(0u)->Layers().size(), 1u);
  // The route from z 2 to z 14 crosses the row that was blocked when the grid was saved, so it
  // exists only if the blocks stayed out of the file.
  EXPECT_EQ(loaded->FindPathSync2(2, 2, 2, 14).back().cellID, loaded->ToCellID(2, 14));
}

TEST_F(ChunkedNavigationTest, ADamagedFileIsSurvived) {
  ASSERT_TRUE(ChunkSaver::SaveAllChunks(*Walled(16), folder.Path("grid")));
  test::ExpectSurvivesCorruption(files::Read(folder.Path("grid")), [&](ByteView bytes) {
    files::Write(folder.Path("damaged"), bytes);
    const auto grid = MakeRef<ChunkedNavigation>();
    // A damaged file may be refused or may still open. When it opens, the search makes the grid
    // load and read its chunk; the result does not matter, only that the call returns.
    if (grid->Init(16, 16, CHUNK_SIZE, folder.Path("damaged"))) grid->FindPathSync2(0, 0, 15, 15);
  });
  EXPECT_GT(log.TakeErrors(), 0);
}

/// A container put together word by word: the header's two words, six reserved ones, then whatever follows.
Bytes Container(int32_t memAlign, int32_t count, std::initializer_list<int32_t> rest, size_t size = 0) {
  ByteWriter bytes;
  // Eight words of four bytes make a header of 32 bytes, so the words in rest start at byte 32.
  for (const int32_t word : {memAlign, count, 0, 0, 0, 0, 0, 0}) bytes.Write<int32_t>(word);
  for (const int32_t word : rest) bytes.Write<int32_t>(word);
  Bytes data = bytes.Take();
  // The size can only lengthen the data. It makes room for blobs whose content is of no interest.
  if (data.size() < size) data.resize(size);
  return data;
}

TEST_F(ChunkedNavigationTest, AContainerOpensOnlyWhenItsTableLiesInTheFile) {
  // Entries sit from 32, aligned to the stored alignment 16; each is key, offset and length.
  const struct {
    // An entry takes 12 bytes, so one entry ends at 44 and its blob can start at 48, the next
    // multiple of 16. Four bytes from there end at 52, exactly the file's size, while eight would
    // end at 56. Three entries would need 32 + 36 = 68 bytes, more than the 52 there are.
    const char* name;
    Bytes bytes;
    bool opens;
  } cases[] = {
      {"empty", Container(64, 0, {}), true},
      {"short header", Bytes(20), false},
      {"alignment 0", Container(0, 1, {7, 48, 4}, 52), false},
      {"negative alignment", Container(-64, 0, {}), false},
      {"entry past the end", Container(16, 1, {7, 48, 8}, 52), false},
      {"negative length", Container(16, 1, {7, 48, -1}, 52), false},
      {"negative offset", Container(16, 1, {7, -4, 4}, 52), false},
      {"table past the end", Container(16, 3, {7, 48, 4}, 52), false},
      {"key twice", Container(16, 2, {7, 56, 4, 7, 60, 0}, 60), false},
      {"alignment 16", Container(16, 2, {7, 56, 4, 8, 60, 0}, 60), true},
  };
  for (const auto& [name, bytes, opens] : cases) {
    files::Write(folder.Path("blobs"), bytes);
    CombinedBinaryReader reader;
    EXPECT_EQ(reader.Open(folder.Path("blobs")), opens) << name;
    // A refusal must log an error and a success must not. Taking the errors also clears them for
    // the next case.
    EXPECT_EQ(log.TakeErrors() > 0, !opens) << name;
  }

  // The last case opened: its blobs read by their entries, an empty one too, and nothing after Close.
  CombinedBinaryReader reader;
  ASSERT_TRUE(reader.Open(folder.Path("blobs")));
  Bytes buffer;
  ASSERT_TRUE(reader.ReadData(7, buffer));
  EXPECT_EQ(reader.ReadData(7, buffer)->size(), 4u);
  ASSERT_TRUE(reader.ReadData(8, buffer));
  // An empty blob gives a result that holds no bytes, while an unknown key such as 9 gives no
  // result at all.
  EXPECT_TRUE(reader.ReadData(8, buffer)->empty());
  EXPECT_FALSE(reader.ReadData(9, buffer));
  reader.Close();
  EXPECT_FALSE(reader.ReadData(7, buffer));
}

// Either way of opening drops the last file's table, and a missing file gives the warning and one error.
TEST_F(ChunkedNavigationTest, AReaderOpensAlikeWithItsSwitchesOnOrOff) {
  // The switches are static and outlive the test. The guard puts them back even when an ASSERT
  // leaves the test early.
  const ScopeExit restore([] {
    CombinedBinaryReader::MODIFY_TAG_2019_10_24a = CombinedBinaryReader::MODIFY_TAG_2019_10_24b = true;
    Engine::SetEditor(false);
  });
  files::Write(folder.Path("one"), Container(16, 1, {7, 48, 4}, 52));
  files::Write(folder.Path("two"), Container(16, 1, {8, 48, 4}, 52));
  const auto warnings = [&] {
    return std::ranges::count_if(log.Entries(), [](const LogEntry& entry) {
      return entry.kind == LogKind::Warning && entry.message.starts_with("Open File Faild");
    });
  };
  for (const bool on : {true, false}) {
    CombinedBinaryReader::MODIFY_TAG_2019_10_24a = CombinedBinaryReader::MODIFY_TAG_2019_10_24b = on;
    CombinedBinaryReader reader;
    ASSERT_TRUE(reader.Open(folder.Path("one")));
    // The editor is on just for the second Open, made while the reader still holds the first file.
    // That is the case in which the switches decide whether an error is logged.
    Engine::SetEditor(true);
    ASSERT_TRUE(reader.Open(folder.Path("two")));
    Engine::SetEditor(false);
    EXPECT_EQ(log.TakeErrors("fs is not null"), on ? 1 : 0);
    // Key 7 is in the first file alone and key 8 in the second alone, so finding 7 here would mean
    // that the old table had survived.
    EXPECT_FALSE(reader.FindHeader(7));
    EXPECT_TRUE(reader.FindHeader(8));

    // Warnings from earlier rounds remain in the log, so the test looks at the increase and not at
    // the total.
    const auto before = warnings();
    EXPECT_FALSE(reader.Open(folder.Path("missing")));
    EXPECT_EQ(warnings(), before + 1) << on;
    EXPECT_EQ(log.TakeErrors(), 1) << on;
    EXPECT_FALSE(reader.FindHeader(8));
  }
}

TEST_F(ChunkedNavigationTest, AWrittenContainerAlignsItsTableAndBlobs) {
  CombiendBinaryWriter writer;
  EXPECT_TRUE(writer.Write(folder.Path("none")));
  EXPECT_EQ(files::Read(folder.Path("none")), Container(64, 0, {}));

  const Bytes blob{1, 2, 3};
  EXPECT_TRUE(writer.AddData(5, blob));
  // A key that is already there is refused and its first blob stays, as the expected bytes below
  // show.
  EXPECT_FALSE(writer.AddData(5, Bytes{9}));
  EXPECT_TRUE(writer.AddData(6, Bytes{}));
  EXPECT_TRUE(writer.AddData(7, blob));
  ASSERT_TRUE(writer.Write(folder.Path("three")));
  // Table at 64 to 100; the blobs from 128, each at the next multiple of 64, the empty one taking no room.
  Bytes expected = Container(64, 3, {}, 64);
  ByteWriter table;
  // Three entries of 12 bytes fill 64 to 100. The first blob ends at 131, which rounds up to 192,
  // and key 7 gets the same offset as key 6 because an empty blob does not move the position.
  for (const int32_t word : {5, 128, 3, 6, 192, 0, 7, 192, 3}) table.Write<int32_t>(word);
  expected.insert(expected.end(), table.Data().begin(), table.Data().end());
  expected.resize(128);
  expected.insert(expected.end(), blob.begin(), blob.end());
  expected.resize(192);
  // Nothing pads the end, so the file stops at byte 195.
  expected.insert(expected.end(), blob.begin(), blob.end());
  EXPECT_EQ(files::Read(folder.Path("three")), expected);
}

TEST_F(ChunkedNavigationTest, AGridServesOnlyTheChunksOfItsOwnStage) {
  const auto grid = Walled(48);
  // 48 cells make three chunks a side, nine in all, and building from a picture fills every one.
  EXPECT_EQ(grid->GetLoadedChunkCount(), 9);
  // A second stage of the same size starts from empty slots, not from the first stage's chunks.
  EXPECT_FALSE(grid->Init(48, 48, CHUNK_SIZE));
  EXPECT_EQ(grid->GetLoadedChunkCount(), 0);
  EXPECT_FALSE(grid->GetChunk(0));
  EXPECT_FALSE(grid->FindChunkPath(2, 2, 45, 3));

  // A chunk that names a place outside the grid is not stored.
  grid->SetChunk(
      MakeRef<Chunk>(3, 0, std::vector<Cell>(kChunkCells), std::vector<Ref<ChunkLayer>>(), std::vector<bool>()));
  // Chunk columns run from 0 to 2. In a table laid out row by row, 3, 0 would fall on the slot of
  // 0, 1, so x has to be checked on its own.
  EXPECT_EQ(log.TakeErrors(), 1);
  EXPECT_EQ(grid->GetLoadedChunkCount(), 0);
  EXPECT_FALSE(grid->GetChunk(3, 0));
}

TEST_F(ChunkedNavigationTest, ACellSearchRectanglePastTheGridIsCutToIt) {
  const auto grid = Walled(48);
  const uint32_t from = grid->ToCellID(2, 2), to = grid->ToCellID(45, 3);
  const CellPath inside = grid->FindCellPath2(from, to, INVALID_ID, 0, 3, 0, 3);
  ASSERT_TRUE(inside);
  // The upper bounds lie far beyond the three chunks there are, and must give a path as long as
  // the exact bounds do.
  const CellPath beyond = grid->FindCellPath2(from, to, INVALID_ID, 0, UINT32_MAX, 0, UINT32_MAX);
  ASSERT_TRUE(beyond);
  EXPECT_EQ(beyond->size(), inside->size());
  EXPECT_EQ(beyond->back().cellID, to);
}

/// The searches as plainly as they can be put: open and closed sets in which a new entry takes the place freed last,
/// and the next node found by scanning the open set in place order. The grid's own searches must find the very same
/// paths, ties included.
class PlainSearch {
 public:
  explicit PlainSearch(ChunkedNavigation& grid) : _grid(grid) {}

  // Works in two stages, as the grid does: a search over layers picks the route, then cell
  // searches fill it in, a few layers at a time. The pieces are joined in order, and no route
  // gives an empty list.
  std::vector<uint32_t> Path(uint32_t sx, uint32_t sz, uint32_t ex, uint32_t ez) {
    std::vector<uint32_t> cells;
    const std::optional<std::vector<Ref<ChunkLayer>>> layers = ChunkPath(sx, sz, ex, ez);
    const LayerWays ways = _grid.GetLayerWays(sx, sz, ex, ez, layers);
    for (size_t first = 0; ways && first < ways->size(); first += ChunkedNavigation::STEP_LAYER_COUNT) {
      // The last index is inclusive and is cut to the end of the list, so the final piece may be
      // shorter than the others.
      const size_t last = std::min(ways->size(), first + ChunkedNavigation::STEP_LAYER_COUNT) - 1;
      uint32_t xMin = UINT32_MAX, zMin = UINT32_MAX, xMax = 0, zMax = 0;
      for (size_t i = first; i <= last; ++i) {
        const uint32_t x = LayerIDToChunkX((*ways)[i].layerID), z = LayerIDToChunkZ((*ways)[i].layerID);
        // The window reaches one chunk beyond each layer. These values are unsigned, so 0 is kept
        // as it is instead of wrapping. The upper bound x + 2 is exclusive: layers in chunks 1 and
        // 2 of a grid five chunks wide give 0 to 4.
        xMin = std::min(xMin, x == 0 ? 0 : x - 1);
        zMin = std::min(zMin, z == 0 ? 0 : z - 1);
        xMax = std::max(xMax, std::min(x + 2, _grid.ChunkXCount()));
        zMax = std::max(zMax, std::min(z + 2, _grid.ChunkZCount()));
      }
      const std::optional<std::vector<uint32_t>> step =
          CellPath((*ways)[first].GetBeginCell(_grid.CellXCount()), (*ways)[last].GetEndCell(_grid.CellXCount()), xMin,
                   xMax, zMin, zMax);
      // When a piece has no path, the cells found so far are still returned, so the result can
      // stop short of the goal.
      if (!step) break;
      cells.insert(cells.end(), step->begin(), step->end());
    }
    return cells;
  }

  // A best-first search over layers that moves in the four straight directions. It gives nothing
  // when an end has no layer or the two are not linked, and the one layer when both ends share it.
  std::optional<std::vector<Ref<ChunkLayer>>> ChunkPath(uint32_t sx, uint32_t sz, uint32_t ex, uint32_t ez) {
    Ref<Chunk> chunk;
    Ref<ChunkLayer> start, end;
    if (!_grid.GetChunkAndLayer(sx, sz, chunk, start) || !_grid.GetChunkAndLayer(ex, ez, chunk, end)) return {};
    if (start == end) return std::vector{start};
    Places open, closed;
    std::map<uint32_t, Values> values;
    open.Add(start->ID());
    // Tells whether a layer's chunk lies in the rectangle spanned by the chunks of the start and
    // the end. Layers outside it are made less attractive below.
    const auto rect = [&](const ChunkLayer& layer) {
      return layer.ChunkX() >= std::min(start->ChunkX(), end->ChunkX()) &&
             layer.ChunkX() <= std::max(start->ChunkX(), end->ChunkX()) &&
             layer.ChunkZ() >= std::min(start->ChunkZ(), end->ChunkZ()) &&
             layer.ChunkZ() <= std::max(start->ChunkZ(), end->ChunkZ());
    };
    // The cheapest edge cell of b facing a, plus a's G.
    const auto costFrom = [&](const ChunkLayer& b, const ChunkLayer& a) {
      const EDir dir = GetDir(b, a);
      uint8_t cheapest = UINT8_MAX;
      for (uint32_t p = 0; p < CHUNK_SIZE; ++p) {
        // The shift binds tighter than the &, so this tests bit p: whether the two layers can be
        // crossed at position p of their shared edge.
        if (Crossings(a, b) >> p & 1)
          cheapest = std::min(cheapest, _grid.GetChunk(b.ChunkX(), b.ChunkZ())->EdgeCost(dir, p));
      }
      return cheapest * LayerDistance(b, a) + values[a.ID()].G;
    };
    while (!open.Empty()) {
      uint32_t best = INVALID_ID;
      for (const uint32_t id : open.InOrder()) {
        // The <= lets the last of equal entries win: for F values 5, 4, 4 the third is taken. The
        // cell search breaks its ties differently, and both rules decide which path comes out.
        if (best == INVALID_ID || values[id].F <= values[best].F) best = id;
      }
      // Removing the entry before its neighbours are added matters for ties, since the first new
      // neighbour takes over the freed place.
      open.Remove(best);
      closed.Add(best);
      const ChunkLayer& from = *_grid.GetChunkLayer(best);
      for (const EDir dir : kStraightDirs) {
        Chunk* next = _grid.GetChunk(from.ChunkX() + OffsetOf(dir).x, from.ChunkZ() + OffsetOf(dir).z);
        for (const Ref<ChunkLayer>& layer : next ? next->Layers() : std::span<const Ref<ChunkLayer>>()) {
          if (layer->IsDisable() || closed.Has(layer->ID()) || !IsLayersLinked(from, *layer)) continue;
          // A std::map keeps its references valid when other keys are added, so this one holds for
          // the rest of the loop body.
          Values& to = values[layer->ID()];
          // The search ends as soon as the goal is met as a neighbour, without waiting for it to
          // be the best open entry. The path is therefore not always the cheapest, and a stricter
          // search would give other results.
          if (layer == end) {
            to.parent = best;
            std::vector<Ref<ChunkLayer>> path{end};
            // The start has no parent and keeps INVALID_ID, which ends the walk back.
            for (uint32_t id = best; id != INVALID_ID; id = values[id].parent)
              path.insert(path.begin(), Ref(_grid.GetChunkLayer(id)));
            return path;
          }
          if (open.Has(layer->ID())) {
            // A cheaper way in replaces G and the parent but keeps H, already doubled if the layer
            // lies outside the rectangle. The entry also keeps its place.
            if (const float g = costFrom(*layer, from); g < to.G) to = {g + to.H, g, to.H, best};
            continue;
          }
          to.parent = best;
          to.H = LayerDistance(*layer, *end);
          to.G = costFrom(*layer, from);
          to.F = to.G + to.H;
          // Outside the rectangle H counts twice: G 3 and H 4 give F 11 instead of 7.
          if (!rect(*layer)) to.H *= 2, to.F = to.H + to.G;
          open.Add(layer->ID());
        }
      }
    }
    return {};
  }

  // The same kind of search over cells, with eight directions and limited to a window of chunks.
  // The begin cell is not tested for being walkable, so a search can start on a blocked one.
  std::optional<std::vector<uint32_t>> CellPath(uint32_t begin, uint32_t end, uint32_t xMin, uint32_t xMax,
                                                uint32_t zMin, uint32_t zMax) {
    if (begin == end) return std::vector{begin};
    // Ids run row by row: in a grid 48 cells wide, id 100 is x 4, z 2.
    const auto x = [&](uint32_t id) { return id % _grid.CellXCount(); };
    const auto z = [&](uint32_t id) { return id / _grid.CellXCount(); };
    const auto distance = [&](uint32_t a, uint32_t b) {
      // The unsigned difference may wrap; the cast to int turns it back into a negative number, so
      // 2 - 5 becomes -3.
      const auto dx = static_cast<float>(static_cast<int>(x(a) - x(b)));
      const auto dz = static_cast<float>(static_cast<int>(z(a) - z(b)));
      return std::sqrt(dz * dz + dx * dx);
    };
    Places open, closed;
    std::map<uint32_t, Values> values;
    open.Add(begin);
    while (!open.Empty()) {
      uint32_t best = INVALID_ID;
      for (const uint32_t id : open.InOrder()) {
        const Values& v = values[id];
        // The lowest F wins, then the lowest G, and after that the earliest place.
        if (best == INVALID_ID || v.F < values[best].F || (v.F == values[best].F && v.G < values[best].G)) best = id;
      }
      open.Remove(best);
      closed.Add(best);
      const Cell& from = *_grid.GetCell(best);
      for (int i = 0; i < 8; ++i) {
        if (!from.CanPass(NEIGHBOR_DIR_8[i].alongX, NEIGHBOR_DIR_8[i].alongZ)) continue;
        // An offset of -1 at coordinate 0 wraps to UINT32_MAX, which the window test on the next
        // line turns away.
        const uint32_t nx = x(best) + NEIGHBOR_OFFSET_8[i].x, nz = z(best) + NEIGHBOR_OFFSET_8[i].z;
        if (!_grid.CellInChunks(nx, nz, xMin, xMax, zMin, zMax)) continue;
        const Cell* cell = _grid.GetCell(nx, nz);
        if (!cell || !cell->CanWalk()) continue;
        Values& to = values[cell->cellID];
        if (cell->cellID == end) {
          std::vector<uint32_t> path{end};
          for (uint32_t id = best; id != INVALID_ID; id = values[id].parent) path.insert(path.begin(), id);
          return path;
        }
        if (closed.Has(cell->cellID)) continue;
        if (open.Has(cell->cellID)) {
          // A step costs its length times the cost of the cell it enters: at cost 3 a straight
          // step is 3 and a diagonal one about 4.24.
          if (const float g = distance(cell->cellID, best) * cell->cost + values[best].G; g < to.G)
            to = {g + to.H, g, to.H, best};
          continue;
        }
        to.parent = best;
        // The estimate is scaled by the cell's own cost, so a cell of cost 16 ten cells from the
        // end gets H 160. It can exceed the true remaining cost, so the path need not be the
        // cheapest.
        to.H = distance(cell->cellID, end) * cell->cost;
        to.G = values[best].G + distance(cell->cellID, best) * cell->cost;
        to.F = to.G + to.H;
        const bool inside = nx >= std::min(x(begin), x(end)) && nx <= std::max(x(begin), x(end)) &&
                            nz >= std::min(z(begin), z(end)) && nz <= std::max(z(begin), z(end));
        if (!inside) to.H *= 2, to.F = to.H + to.G;
        open.Add(cell->cellID);
      }
    }
    return {};
  }

 private:
  struct Values {
    // The order of the fields matters, because both searches assign F, G, H and parent by position
    // in braces.
    float F = 0, G = 0, H = 0;
    uint32_t parent = INVALID_ID;
  };
  /// Ids in places; a new one takes the place freed last.
  class Places {
   public:
    // With a, b and c held, removing a and then b frees places 0 and 1. A new d then takes 1 and
    // an e takes 0, giving the order e, d, c. An id must not be added while it is already held.
    void Add(uint32_t id) {
      uint32_t place = static_cast<uint32_t>(_places.size());
      if (_free.empty()) {
        _places.push_back(id);
      } else {
        place = _free.back();
        _free.pop_back();
        _places[place] = id;
      }
      _where[id] = place;
    }
    void Remove(uint32_t id) {
      // The place is blanked rather than closed up, so the other ids keep theirs. The id must be
      // held, or at() throws.
      _places[_where.at(id)] = INVALID_ID;
      _free.push_back(_where.at(id));
      _where.erase(id);
    }
    bool Has(uint32_t id) const { return _where.contains(id); }
    // Judged by the map, since the list of places never shrinks.
    bool Empty() const { return _where.empty(); }
    // Returns a copy, so the caller may change the set afterwards.
    std::vector<uint32_t> InOrder() const {
      std::vector<uint32_t> ids;
      for (const uint32_t id : _places) {
        if (id != INVALID_ID) ids.push_back(id);
      }
      return ids;
    }

   private:
    std::vector<uint32_t> _places, _free;
    std::map<uint32_t, uint32_t> _where;
  };

  // Borrowed, so the grid must outlive the search. It is read live, including its current blocks.
  ChunkedNavigation& _grid;
};

TEST_F(ChunkedNavigationTest, OnSeededStagesTheSearchesFindThePathsOfThePlainScan) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    // The standard fixes the output of mt19937 for a seed, and taking remainders avoids the
    // library's distributions, whose results may differ between platforms. A failing seed can thus
    // be replayed.
    std::mt19937 random(seed);
    const auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    // Not whole chunks, so that the high edges are partial; a few plains of one cost, where ties abound.
    const uint32_t width = 40 + below(60), depth = 40 + below(60);
    // Seeds 3 and 6 are the plains. They still get the scattered unwalkable cells and the walls.
    const bool plain = seed % 3 == 0;
    Bitmap picture(width, depth);
    for (uint32_t z = 0; z < depth; ++z) {
      for (uint32_t x = 0; x < width; ++x) {
        // Neighbouring bands differ in height by at most 1, also where the pattern wraps from its
        // last entry to its first.
        const auto height = static_cast<uint8_t>(plain ? 0 : std::array{0, 1, 2, 1}[(x / 6 + z / 9 + seed) % 4]);
        const auto cost = static_cast<uint8_t>(plain ? 16 : std::array{1, 3, 16, 16}[below(4)]);
        picture.SetPixel(x, z, {height, cost, static_cast<uint8_t>(below(9) == 0 ? 0 : 255), 255});
      }
    }
    const auto grid = MakeRef<ChunkedNavigation>();
    grid->Init(width, depth, CHUNK_SIZE);
    ChunkedNavigationHelper::CreateFromTexture(*grid, picture, 1);
    std::vector<uint32_t> blocks;
    for (int wall = 0; wall < 3; ++wall) {
      const uint32_t x = below(width), z0 = below(depth);
      for (uint32_t z = z0; z < std::min(depth, z0 + 20); ++z) blocks.push_back(grid->ToCellID(x, z));
    }
    grid->AddBlocks(blocks);
    grid->Update();
    // Seed 4 alone runs with the switch off. It is static, so it is set for each seed and put back
    // after the loop.
    Cell::PASS_8 = seed != 4;

    PlainSearch plainSearch(*grid);
    int found = 0;
    // Routes between any two cells, then as many whose ends are 25 to 100 cells apart, as an actor mostly walks.
    const auto isShort = [](uint32_t sx, uint32_t sz, uint32_t ex, uint32_t ez) {
      const float apart = std::hypot(static_cast<float>(sx) - ex, static_cast<float>(sz) - ez);
      return apart >= 25 && apart < 100;
    };
    for (int route = 0; route < 50; ++route) {
      uint32_t sx = below(width), sz = below(depth), ex = below(width), ez = below(depth);
      // From route 25 on, the ends are drawn again until their distance fits.
      while (route >= 25 && !isShort(sx, sz, ex, ez))
        sx = below(width), sz = below(depth), ex = below(width), ez = below(depth);
      std::vector<uint32_t> ours;
      for (const Cell& cell : grid->FindPathSync2(sx, sz, ex, ez)) ours.push_back(cell.cellID);
      ASSERT_EQ(ours, plainSearch.Path(sx, sz, ex, ez)) << "seed " << seed << " route " << route;
      found += !ours.empty();
    }
    // Two empty paths also compare equal, so more than 20 of the 50 routes have to exist for the
    // comparison to mean something.
    EXPECT_GT(found, 20) << "seed " << seed;
  }
  Cell::PASS_8 = true;
}

/// Hills, rough patches, pools and a few blockers: the routes over it, ties among equal paths included, are pinned by
/// a digest of their cells, so that a faster search cannot quietly pick other paths.
TEST_F(ChunkedNavigationTest, RoutesOverAFixedGridKeepTheirCells) {
  constexpr int kSide = 160;
  Bitmap picture(kSide, kSide);
  uint32_t seed = 12345;
  // The multiplication wraps in 32 bits by design, and dropping the low 16 bits leaves values from
  // 0 to 65535. Both generators are spelled out here because the pinned digests depend on every
  // number they give.
  const auto next = [&] { return seed = seed * 1103515245 + 12345, seed >> 16; };
  for (int z = 0; z < kSide; ++z) {
    for (int x = 0; x < kSide; ++x) {
      const int height = std::array{0, 1, 2, 1}[(x / 9 + z / 13) % 4];
      const uint8_t cost = (x / 7 + z / 5) % 4 == 0 ? 3 : 1;
      // In the chosen 11 by 11 tiles, the cells whose offsets add up to less than 12 form a
      // three-cornered pool.
      const bool pool = (x / 11 * 7 + z / 11 * 3) % 5 == 0 && (x % 11 + z % 11) < 12;
      picture.SetPixel(x, z, {static_cast<uint8_t>(height), cost, static_cast<uint8_t>(pool ? 0 : 255), 255});
    }
  }
  auto grid = MakeRef<ChunkedNavigation>();
  grid->Init(kSide, kSide, CHUNK_SIZE);
  ChunkedNavigationHelper::CreateFromTexture(*grid, picture, 1);
  std::vector<uint32_t> blocked;
  // The two walls are 100 and 50 cells long, and neither spans the grid.
  for (int z = 30; z < 130; ++z) blocked.push_back(grid->ToCellID(70, z));
  for (int x = 100; x < 150; ++x) blocked.push_back(grid->ToCellID(x, 88));
  grid->AddBlocks(blocked);
  grid->Update();

  // Routes between any two cells, and the short ones that an actor mostly walks: ends 25 to 100 cells apart.
  uint32_t shortSeed = 777;
  const auto nextShort = [&] { return shortSeed = shortSeed * 1103515245 + 12345, shortSeed >> 16; };
  const auto shortRoute = [&] {
    while (true) {
      // Braces evaluate from left to right, so the four draws have a fixed order; the arguments of
      // a function call would not.
      const std::array<uint32_t, 4> route{nextShort() % kSide, nextShort() % kSide, nextShort() % kSide,
                                          nextShort() % kSide};
      const float apart = std::hypot(static_cast<float>(route[0]) - route[2], static_cast<float>(route[1]) - route[3]);
      if (apart >= 25 && apart < 100) return route;
    }
  };
  // The generators carry on from one call to the next and are not reset. Reordering the calls, or
  // changing the number of routes, therefore changes the later digests too.
  const auto digest = [&](bool isShort) {
    uint64_t hash = 1469598103934665603u;
    int found = 0;
    for (int route = 0; route < 40; ++route) {
      const auto [sx, sz, ex, ez] =
          isShort ? shortRoute() : std::array{next() % kSide, next() % kSide, next() % kSide, next() % kSide};
      const std::vector<Cell>& path = grid->FindPathSync2(sx, sz, ex, ez);
      found += !path.empty();
      for (const Cell& cell : path) {
        // Multiplying after each xor makes the result depend on the order of the cells, not just
        // on which ones occur.
        hash = (hash ^ cell.cellID) * 1099511628211u;
        // Each cell of a path is the grid's own, blockers included.
        const Cell& own = *grid->GetCell(cell.cellID);
        EXPECT_EQ(std::tuple(cell.cost, cell.passMask, cell.BlockRef()),
                  std::tuple(own.cost, own.passMask, own.BlockRef()));
      }
      // Marks the end of a route, so that moving a cell from one route to the next, or an empty
      // route, alters the digest. The value cannot be a cell id here, as the ids end at 25599.
      hash = (hash ^ 0xffffffffu) * 1099511628211u;
    }
    return std::pair(hash, found);
  };
  const auto [rough, roughFound] = digest(false);
  EXPECT_EQ(rough, 14976555478998951063u);
  // The count helps to read a failure: if it still holds while the digest differs, the same number
  // of routes was found but over other cells.
  EXPECT_EQ(roughFound, 31);
  const auto [roughShort, roughShortFound] = digest(true);
  EXPECT_EQ(roughShort, 8010925918990620126u);
  EXPECT_EQ(roughShortFound, 34);

  // A plain of one cost, where nearly every route has many equally cheap paths.
  picture.Fill({0, 1, 255, 255});
  // The grid is made anew at the same size before the plain is read in. The seeds run on, so these
  // are different routes from those above.
  grid->Init(kSide, kSide, CHUNK_SIZE);
  ChunkedNavigationHelper::CreateFromTexture(*grid, picture, 1);
  const auto [plain, plainFound] = digest(false);
  EXPECT_EQ(plain, 3363231974922511909u);
  EXPECT_EQ(plainFound, 40);
  const auto [plainShort, plainShortFound] = digest(true);
  EXPECT_EQ(plainShort, 4932647924619626819u);
  EXPECT_EQ(plainShortFound, 40);
}

}  // namespace
}  // namespace quorvel::nav
