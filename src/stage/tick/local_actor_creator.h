#pragma once

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "foundation/values/range_value.h"

namespace quorvel {

class Entity;

/// Something that the slice grid brings into sight and out of it.
class IGridItem {
 public:
  virtual ~IGridItem() = default;
  virtual Vec3 GetPosition() const = 0;
  virtual int GetSlice() const = 0;
  virtual void OnAddToSlice(int sliceIndex) = 0;
  virtual void OnRemoveFromGrid() = 0;
  virtual void OnSliceActived() = 0;
  virtual void OnSliceInactived() = 0;
};

/// An item that may lie in several slices.
class IGridBoundsItem : public IGridItem {
 public:
  virtual Bounds GetBounds() const = 0;
  virtual std::span<const int> GetSlices() const = 0;
};

/// An item at one point.
class StaticGridItem final : public Object, public IGridItem {
 public:
  explicit StaticGridItem(Vec3 position) : _position(position) {}

  Vec3 GetPosition() const override { return _position; }
  int GetSlice() const override { return _sliceIndex; }
  void OnAddToSlice(int sliceIndex) override { _sliceIndex = sliceIndex; }
  void OnRemoveFromGrid() override { _sliceIndex = -1; }
  void OnSliceActived() override;
  void OnSliceInactived() override;

  Callback<void()> onSliceActived;
  Callback<void()> onSliceInactived;

 private:
  Vec3 _position;
  int _sliceIndex = -1;
};

/// An item with a box, in every slice that the box touches.
class StaticGridBoundsItem final : public Object, public IGridBoundsItem {
 public:
  StaticGridBoundsItem(Vec3 min, Vec3 max) : _bounds(Bounds::FromMinMax(min, max)) {}

  Vec3 GetPosition() const override { return _bounds.center; }
  int GetSlice() const override { return -1; }
  void OnAddToSlice(int sliceIndex) override { _slice.push_back(sliceIndex); }
  void OnRemoveFromGrid() override { _slice.clear(); }
  void OnSliceActived() override;
  void OnSliceInactived() override;
  Bounds GetBounds() const override { return _bounds; }
  std::span<const int> GetSlices() const override { return _slice.empty() ? _EMPTY_ENUMERATOR : _slice; }

  Callback<void()> onSliceActived;
  Callback<void()> onSliceInactived;

 private:
  Bounds _bounds;
  std::vector<int> _slice;
  static inline const std::vector<int> _EMPTY_ENUMERATOR;
};

/// The items of one square of the grid, in the order they came.
class Slice {
 public:
  void AddItem(const Ref<IGridItem>& item);
  void RemoveItem(const IGridItem& item);
  void GetItems(std::vector<Ref<IGridItem>>& into) const;
  void Clear() { _items.clear(); }
  const std::vector<Ref<IGridItem>>& Items() const { return _items; }

 private:
  std::vector<Ref<IGridItem>> _items;
};

/// Square slices over the stage; slice index = column + row * column count, columns along x.
class Grid {
 public:
  struct Span {
    int firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
  };

  Grid(float xSize, float zSize, float sliceSize) { _ResetSliceSize(xSize, zSize, sliceSize); }

  void ResetSliceSize(float sliceSize) { _ResetSliceSize(_xSize, _zSize, sliceSize); }
  void _ResetSliceSize(float xSize, float zSize, float sliceSize);
  /// Positions beyond the stage fall into its border slices.
  int GetSliceIndex(Vec3 position) const;
  void AddItem(const Ref<IGridItem>& item);
  void RemoveItem(IGridItem& item);
  /// Adds the items of the slice and of those within `sightCount` of it. A grid without columns adds nothing; the span
  /// is left as it was then and when the count is below 1.
  void GetItems(std::vector<Ref<IGridItem>>& into, int sliceIndex, int sightCount, Span& span) const;
  void Clear() { _slices.clear(); }
  const std::map<int, Slice>& GetAllSlices() const { return _slices; }

  int RowCount() const { return _rowCount; }
  int ColCount() const { return _colCount; }
  float SliceSize() const { return _sliceSize; }

 private:
  Vec2i Cell(Vec3 position) const;
  void AddTo(int index, const Ref<IGridItem>& item);

  std::map<int, Slice> _slices;
  float _xSize = 0, _zSize = 0;
  int _rowCount = 0, _colCount = 0;
  float _colCountInverse = 0;
  float _sliceSize = 1, _sliceSizeInverse = 1;
};

/// Tells the scripts' static local actors when they come within sight of the host player and when they leave it.
class LocalActorCreator : public Object {
 public:
  static constexpr int SIGHT_COUNT_MAX = 3;
  static inline bool ShowRoomUnit = false;
  static inline bool ShowServerSight = false;

  LocalActorCreator(float xSize, float zSize, float sliceSize) : _grid(xSize, zSize, sliceSize) {}

  void SetHostPlayer(const Ref<Entity>& entity);
  void AddItem(const Ref<IGridItem>& item);
  void RemoveItem(IGridItem& item);
  void ForceTick() { _needTick = true; }
  void Tick();
  /// Forgets everything without telling the items in sight.
  void Release();
  void OnDrawGizoms() const;

  const Grid& GetGrid() const { return _grid; }
  const Rect& SliceRect() const { return _currentSliceRect; }
  float SliceSize() const { return _grid.SliceSize(); }
  void SetSliceSize(float size) { _grid.ResetSliceSize(size); }
  int SightCount() const { return _sightsCount.Value(); }
  void SetSightCount(int count);
  int SightCountMax() const { return _sightsCount.Max(); }
  void SetSightCountMax(int count);
  const std::vector<Ref<IGridItem>>& CurrentItems() const { return _currentItems; }

  Event<Rect> OnCurrentSliceRectChange;

 private:
  std::optional<Vec3> HostPosition() const;
  void UpdateSliceRect();
  void Evaluate();

  bool _needTick = false;
  Weak<Entity> _hostPlayer;
  Grid _grid;
  Vec3 _lastPos{-kMaxFloat, -kMaxFloat, -kMaxFloat};
  IntRangeValue _sightsCount{1, SIGHT_COUNT_MAX, SIGHT_COUNT_MAX};
  int _currentSlice = -1;
  Rect _currentSliceRect;
  std::vector<Ref<IGridItem>> _currentItems;
  std::vector<Ref<IGridItem>> _temp;
};

void DescribeLocalActors(reflect::Registry& types);

}  // namespace quorvel
