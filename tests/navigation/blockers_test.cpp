/*
 * Checks which grid cells a blocker's shape covers, and that a collider gives back the cells it
 * took. The shape tests build a shape, place it, rasterize it and compare the sorted cells with a
 * list worked out by hand. The collider test lays a one-chunk grid and counts its blocked cells
 * after each switch of the collider.
 */
#include <gmock/gmock.h>

#include "engine/render/assets/bitmap.h"
#include "engine/scene/scene_object.h"
#include "navigation/blockers/path_collider.h"
#include "navigation/chunks/chunked_navigation.h"
#include "navigation/chunks/texture_builder.h"
#include "support/engine_test.h"
#include "support/log_capture.h"

namespace quorvel::nav {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// Sorting makes the comparison independent of the order of rasterizing. Duplicates are kept, so a
// cell reported twice fails the test.
Cells Covered(const BlockShape& shape) {
  Cells cells;
  for (const Vec2i& cell : Rasterization::Rasterize(shape)) cells.emplace_back(cell.x, cell.y);
  std::ranges::sort(cells);
  return cells;
}

// Both ends are inclusive, and the cells come out in sorted order: Block(1, 5, 1, 3) is 5 by 3, or
// 15 cells.
Cells Block(int xMin, int xMax, int zMin, int zMax) {
  Cells cells;
  for (int x = xMin; x <= xMax; ++x) {
    for (int z = zMin; z <= zMax; ++z) cells.emplace_back(x, z);
  }
  return cells;
}

TEST(BlockShapeTest, AFootprintCoversWhatItsEdgesReachAtEachColumnBoundary) {
  Cells circle = Block(8, 11, 8, 11);
  circle.insert(circle.end(), {{7, 10}, {9, 12}, {10, 12}, {12, 10}});
  std::ranges::sort(circle);

  // Three wide around x 3.5 spans 2 to 5, and two deep around z 2 spans 1 to 3.
  const std::unique_ptr<BlockShape> rectangle = BlockShape::GenShape(BlockShape::BlockShapeType::Polygon, {{3, 2}});
  rectangle->SetPosition({3.5f, 0, 2});
  rectangle->UpdateData();
  // A rectangle counts the columns beside its upright edges and the row above its top, which it only touches.
  EXPECT_EQ(Covered(*rectangle), Block(1, 5, 1, 3));

  const struct {
    std::vector<float> circle;
    Cells cells;
  } circles[] = {
      {{3.3f, 4.6f, 0}, {{3, 4}}},
      {{10.5f, 10.5f, 1.2f}, Block(9, 11, 9, 11)},
      {{10, 10, 2}, circle},
  };
  for (const auto& [data, cells] : circles) {
    EXPECT_EQ(Covered(*BlockShape::GenShape(BlockShape::BlockShapeType::Sphere, data)), cells) << data[2];
  }
}

TEST(BlockShapeTest, AShapeTooWideOrTooFarOutIsRefusedWithItsReason) {
  const struct {
    Vec3 position;
    float width;
    const char* refusal;
  } shapes[] = {{{0, 0, 0}, 4097, "is wider than 4096 units"},
                {{1e7f, 0, 0}, 1, "lies farther out than 8388608 units"},
                {{0, 0, -1e30f}, 1, "lies farther out"}};
  for (const auto& [position, width, refusal] : shapes) {
    const std::unique_ptr<BlockShape> shape = BlockShape::GenShape(BlockShape::BlockShapeType::Polygon, {{width, 1}});
    shape->SetPosition(position);
    shape->UpdateData();
    try {
      Rasterization::Rasterize(*shape);
      ADD_FAILURE() << refusal;
    } catch (const RangeFailure& failure) {
      // Matching a substring lets the last case give just the start of the message; it is there
      // for a large negative z.
      EXPECT_THAT(failure.what(), testing::HasSubstr(refusal));
    }
  }
}

TEST(BlockShapeTest, LinesCrossWhereBothHold) {
  const Line rising({0, 0}, {1, 1});
  const Line falling({0, 0}, {1, -1});
  const Line upright({3, 0}, {3, 1});
  // A line is given by two points on it: y = x meets y = 2 - x at 1, 1.
  EXPECT_EQ(Line::CaculateCrossPoint(rising, Line({0, 2}, {1, 1})), Vec2(1, 1));
  EXPECT_EQ(Line::CaculateCrossPoint(rising, upright), Vec2(3, 3));
  EXPECT_TRUE(upright.Parallel(Line({5, 2}, {5, 7})));
  EXPECT_FALSE(upright.Parallel(rising));
  EXPECT_FALSE(rising.Parallel(falling));
  // The ends are given from high to low, and an end itself counts as inside.
  const LineSegment segment({1, 4}, {2, 2});
  EXPECT_TRUE(segment.IsYInSegment(2));
  EXPECT_FALSE(segment.IsYInSegment(4.01f));
  test::LogCapture log;
  Line::Test();
  EXPECT_TRUE(log.Contains(fmt::format("line1:{} {} line2:{} {} cross:{}", ToString(Vec2(0, 1)), ToString(Vec2(1, 1)),
                                       ToString(Vec2(0, 0)), ToString(Vec2(1, -1)), ToString(Vec2(-1, 1)))));
}

class PathColliderTest : public test::EngineTest {
 public:
  PathColliderTest() {
    Bitmap plain(CHUNK_SIZE, CHUNK_SIZE);
    plain.Fill({0, 1, 255, 255});
    grid->Init(CHUNK_SIZE, CHUNK_SIZE, CHUNK_SIZE);
    ChunkedNavigationHelper::CreateFromTexture(*grid, plain, 1);
  }

  int Blocked() {
    int count = 0;
    // Ids run from 0 without gaps, so this visits the whole grid.
    for (uint32_t id = 0; id < CHUNK_SIZE * CHUNK_SIZE; ++id) count += grid->CellInBlock(id);
    return count;
  }

  Ref<ChunkedNavigation> grid = MakeRef<ChunkedNavigation>();
};

TEST_F(PathColliderTest, ItUnblocksWhatItBlockedWhateverItsShapeBecomes) {
  const Handle<PathCollider> collider = SceneObject::Create("Crate")->AddComponent<PathCollider>();
  EXPECT_EQ(Blocked(), 0);
  // Switched off while it gets its shape and grid, so that switching it on blocks with both in
  // place.
  collider->SetEnabled(false);
  collider->colliderShape = MakeRef<PathColliderRect>(grid, Vec3(3, 0, 3), 1, 1);
  collider->cn = grid;
  collider->SetEnabled(true);
  EXPECT_EQ(Blocked(), 9);

  // The shape changes while the rectangle's nine cells are still blocked. Switching off must free
  // those nine, not the cells of the new point.
  collider->colliderShape = MakeRef<PathColliderPoint>(grid, Vec3(10, 0, 10));
  collider->colliderShape->UpdateCells();
  collider->SetEnabled(false);
  EXPECT_EQ(Blocked(), 0);
  // Without a grid, both switches must pass quietly.
  collider->cn = nullptr;
  collider->SetEnabled(true);
  collider->SetEnabled(false);
  EXPECT_EQ(Blocked(), 0);
}

}  // namespace
}  // namespace quorvel::nav
