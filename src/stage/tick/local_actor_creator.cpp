/*
 * Sorts items into square slices of the stage and notifies them when the slices around the host
 * begin or cease to include them. LocalActorCreator's AddItem and RemoveItem only change the grid
 * and raise _needTick; the notifications come later, from Tick. Tick finds the host's slice and,
 * if a new evaluation is due, Evaluate lets UpdateSliceRect gather the items in sight into _temp
 * and compares them with _currentItems.
 */
#include "stage/tick/local_actor_creator.h"

#include <algorithm>

#include "engine/reflect/registry.h"
#include "engine/render/gizmos.h"
#include "world/entities/entity.h"
#include "world/nodes/movable_object.h"

namespace quorvel {
namespace {

// Items are compared by address, so two items at the same position are still different. The scan
// is linear, which makes list comparisons cost the product of both lengths.
bool Holds(const std::vector<Ref<IGridItem>>& items, const IGridItem& item) {
  return std::ranges::any_of(items, [&](const Ref<IGridItem>& held) { return held.Get() == &item; });
}

/// Walks a copy, since a callback may change the lists.
template <class Function>
void ForEachBackwards(const std::vector<Ref<IGridItem>>& items, Function function) {
  const std::vector<Ref<IGridItem>> copy = items;
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) function(**it);
}

}  // namespace

void StaticGridItem::OnSliceActived() {
  // A callback that was not set is skipped, so an item may carry just one of the two.
  if (onSliceActived) onSliceActived();
}
void StaticGridItem::OnSliceInactived() {
  if (onSliceInactived) onSliceInactived();
}
void StaticGridBoundsItem::OnSliceActived() {
  if (onSliceActived) onSliceActived();
}
void StaticGridBoundsItem::OnSliceInactived() {
  if (onSliceInactived) onSliceInactived();
}

void Slice::AddItem(const Ref<IGridItem>& item) {
  if (!Holds(_items, *item)) _items.push_back(item);
}

void Slice::RemoveItem(const IGridItem& item) {
  std::erase_if(_items, [&](const Ref<IGridItem>& held) { return held.Get() == &item; });
}

void Slice::GetItems(std::vector<Ref<IGridItem>>& into) const {
  for (const Ref<IGridItem>& item : _items) {
    if (!Holds(into, *item)) into.push_back(item);
  }
}

void Grid::_ResetSliceSize(float xSize, float zSize, float sliceSize) {
  _xSize = xSize;
  _zSize = zSize;
  _sliceSize = sliceSize;
  // A size of 0 keeps the earlier counts, which are 0 on a new grid, and avoids the division
  // below.
  if (sliceSize == 0) return;
  _sliceSizeInverse = 1 / sliceSize;
  // Rounding up lets the last column cover a partial slice: a width of 100 with slices of 30 gives
  // 4 columns.
  _colCount = CeilToInt(xSize / sliceSize);
  _rowCount = CeilToInt(zSize / sliceSize);
  if (_colCount != 0) _colCountInverse = 1.0f / static_cast<float>(_colCount);
}

// The last column and row take what lies beyond the stage.
Vec2i Grid::Cell(Vec3 position) const {
  // The lower bound is applied last, so a grid without columns, whose upper bound is -1, still
  // gives 0. With 4 columns of 30, x at 130 falls into column 3 and x at -5 into column 0.
  return {std::max(0, std::min(FloorToInt(position.x * _sliceSizeInverse), _colCount - 1)),
          std::max(0, std::min(FloorToInt(position.z * _sliceSizeInverse), _rowCount - 1))};
}

int Grid::GetSliceIndex(Vec3 position) const {
  const Vec2i cell = Cell(position);
  // The y of the cell is its row: column 2 in row 1 of a grid with 4 columns is slice 6.
  return cell.x + cell.y * _colCount;
}

void Grid::AddTo(int index, const Ref<IGridItem>& item) {
  // The slice is created on first use. It ignores an item it already holds, but OnAddToSlice is
  // called regardless.
  _slices[index].AddItem(item);
  item->OnAddToSlice(index);
}

void Grid::AddItem(const Ref<IGridItem>& item) {
  if (const auto bounds = item.As<IGridBoundsItem>()) {
    const Bounds box = bounds->GetBounds();
    // Both corner slices are included. With 4 columns of 30, a box from 25 to 65 in x and 10 to 20
    // in z goes into slices 0, 1 and 2.
    const Vec2i low = Cell(box.Min()), high = Cell(box.Max());
    for (int column = low.x; column <= high.x; ++column) {
      for (int row = low.y; row <= high.y; ++row) AddTo(column + row * _colCount, item);
    }
    return;
  }
  AddTo(GetSliceIndex(item->GetPosition()), item);
}

void Grid::RemoveItem(IGridItem& item) {
  if (auto* bounds = dynamic_cast<IGridBoundsItem*>(&item)) {
    if (_slices.empty()) return;
    // The item's own record says which slices to visit, so no search over the whole grid is
    // needed.
    const std::vector<int> indexes(bounds->GetSlices().begin(), bounds->GetSlices().end());
    for (const int index : indexes) {
      if (const auto found = _slices.find(index); found != _slices.end()) found->second.RemoveItem(item);
    }
    return;
  }
  if (const auto found = _slices.find(item.GetSlice()); found != _slices.end()) found->second.RemoveItem(item);
}

void Grid::GetItems(std::vector<Ref<IGridItem>>& into, int sliceIndex, int sightCount, Span& span) const {
  // A grid without columns (an empty stage) has nothing in sight.
  if (_colCount == 0) return;
  // The host's slice goes first, which puts its items at the front. The loop below meets that
  // slice again, but Slice::GetItems skips what is already gathered, so a box lying in several
  // slices also appears once.
  if (const auto found = _slices.find(sliceIndex); found != _slices.end()) found->second.GetItems(into);
  if (sightCount < 1) return;
  const int column = sliceIndex % _colCount, row = sliceIndex / _colCount;
  // The span is cut at the grid's edges: sight 1 around column 0 gives columns 0 to 1.
  span = {std::max(0, column - sightCount), std::max(0, row - sightCount), std::min(_colCount - 1, column + sightCount),
          std::min(_rowCount - 1, row + sightCount)};
  for (int c = span.firstColumn; c <= span.lastColumn; ++c) {
    for (int r = span.firstRow; r <= span.lastRow; ++r) {
      if (const auto found = _slices.find(c + r * _colCount); found != _slices.end()) found->second.GetItems(into);
    }
  }
}

void LocalActorCreator::SetHostPlayer(const Ref<Entity>& entity) {
  if (_hostPlayer.Get() == entity.Get()) return;
  _hostPlayer = entity;
  // A new host forces an evaluation even if it stands in the same slice as the old one. Clearing
  // the host forces none.
  if (entity) _needTick = true;
}

void LocalActorCreator::AddItem(const Ref<IGridItem>& item) {
  _grid.AddItem(item);
  _needTick = true;
}

void LocalActorCreator::RemoveItem(IGridItem& item) {
  _grid.RemoveItem(item);
  _needTick = true;
}

std::optional<Vec3> LocalActorCreator::HostPosition() const {
  const Ref<Entity> host = _hostPlayer.Lock();
  const Ref<MovableObject> node = host ? host->GetMovableObject() : nullptr;
  return node ? std::optional(node->GetPosition()) : std::nullopt;
}

void LocalActorCreator::Tick() {
  const std::optional<Vec3> host = HostPosition();
  // A raised flag skips the movement tests, because the items may have changed while the host
  // stood still.
  if (_needTick) {
    if (host) {
      _currentSlice = _grid.GetSliceIndex(*host);
      Evaluate();
    }
    _needTick = false;
    return;
  }
  if (!host) return;
  const Vec3 p = *host;
  // Positions are compared in bands of half a unit: 3 and 3.1 both give 6, while 3.6 gives 7.
  // Since _lastPos stays put on this early return, slow movement adds up until a band is crossed.
  // Height plays no part in the bands.
  const bool sameBand = ToInt(2 * p.x) == ToInt(2 * _lastPos.x) && ToInt(2 * p.z) == ToInt(2 * _lastPos.z);
  if (Approximately(p, _lastPos) || sameBand) return;
  _lastPos = p;
  const int slice = _grid.GetSliceIndex(p);
  if (slice == _currentSlice) return;
  _currentSlice = slice;
  Evaluate();
}

void LocalActorCreator::UpdateSliceRect() {
  Grid::Span span;
  _grid.GetItems(_temp, _currentSlice, SightCount(), span);
  const float s = _grid.SliceSize();
  // The last column and row are included, hence the + 1. Slices of 30 with columns 0 to 2 and rows
  // 0 to 1 give a rect at 0, 0 that is 90 wide and 60 high.
  _currentSliceRect = {s * static_cast<float>(span.firstColumn), s * static_cast<float>(span.firstRow),
                       s * static_cast<float>(span.lastColumn - span.firstColumn + 1),
                       s * static_cast<float>(span.lastRow - span.firstRow + 1)};
  OnCurrentSliceRectChange.Raise(_currentSliceRect);
}

void LocalActorCreator::Evaluate() {
  UpdateSliceRect();
  const std::vector<Ref<IGridItem>> gathered = std::exchange(_temp, {});
  if (gathered.empty()) {
    const std::vector<Ref<IGridItem>> leaving = std::exchange(_currentItems, {});
    ForEachBackwards(leaving, [](IGridItem& item) { item.OnSliceInactived(); });
    return;
  }
  // The new list is in place before an item is notified, so a callback that reads CurrentItems
  // sees the new state. Going from A, B, C to B, D switches off C, then A, and then switches on D;
  // B hears nothing.
  const std::vector<Ref<IGridItem>> before = std::exchange(_currentItems, gathered);
  ForEachBackwards(before, [&](IGridItem& item) {
    if (!Holds(gathered, item)) item.OnSliceInactived();
  });
  for (const Ref<IGridItem>& item : gathered) {
    if (!Holds(before, *item)) item->OnSliceActived();
  }
}

void LocalActorCreator::SetSightCount(int count) {
  if (count == SightCount()) return;
  _sightsCount.SetValue(count);
  // The rect event is raised at once, while the items are notified only by the next Evaluate.
  UpdateSliceRect();
}

void LocalActorCreator::SetSightCountMax(int count) {
  // The limit stays between 1 and SIGHT_COUNT_MAX: 0 becomes 1 and 5 becomes 3.
  const int value = Clamp(count, 1, SIGHT_COUNT_MAX);
  if (value == _sightsCount.Max()) return;
  _sightsCount.SetRange(_sightsCount.Min(), value);
  UpdateSliceRect();
}

void LocalActorCreator::Release() {
  OnCurrentSliceRectChange.Clear();
  _currentItems.clear();
  _temp.clear();
  _hostPlayer = nullptr;
  // Only the slices are dropped; the grid keeps its dimensions and slice size.
  _grid.Clear();
}

void LocalActorCreator::OnDrawGizoms() const {
  const float s = _grid.SliceSize();
  if (ShowRoomUnit && _grid.ColCount() > 0) {
    for (const auto& [index, slice] : _grid.GetAllSlices()) {
      // This reverses GetSliceIndex, and the column test above keeps it from dividing by zero.
      // With 4 columns of 30, index 6 is column 2 in row 1, drawn around x 75 and z 45.
      const float column = static_cast<float>(index % _grid.ColCount()),
                  row = static_cast<float>(index / _grid.ColCount());
      Gizmos::Cube(Vec3(s * (column + 0.5f), 49, s * (row + 0.5f)), Vec3(s, 3, s) * 0.9f);
    }
  }
  const std::optional<Vec3> host = HostPosition();
  if (!ShowServerSight || !host) return;
  const Color before = Gizmos::CurrentColor();
  Gizmos::SetCurrentColor(Color(0, 1, 0, 0.6f));
  const Vec2 center = _currentSliceRect.Center();
  Gizmos::Cube(Vec3(center.x, host->y, center.y), Vec3(_currentSliceRect.width, 10, _currentSliceRect.height));
  Gizmos::SetCurrentColor(before);
}

void DescribeLocalActors(reflect::Registry& types) {
  types.Class<IGridItem>("IGridItem")
      .Method("GetPosition", &IGridItem::GetPosition)
      .Method("GetSlice", &IGridItem::GetSlice)
      .Method("OnAddToSlice", &IGridItem::OnAddToSlice)
      .Method("OnRemoveFromGrid", &IGridItem::OnRemoveFromGrid)
      .Method("OnSliceActived", &IGridItem::OnSliceActived)
      .Method("OnSliceInactived", &IGridItem::OnSliceInactived);
  // GetSlices hands out a copied vector, because the span only points into the item's own storage.
  types.Class<IGridBoundsItem, IGridItem>("IGridBoundsItem")
      .Method("GetBounds", &IGridBoundsItem::GetBounds)
      .Method("GetSlices",
              [](IGridBoundsItem& self) { return std::vector<int>(self.GetSlices().begin(), self.GetSlices().end()); });
  types.Class<StaticGridItem, IGridItem>("StaticGridItem")
      .Constructor<Vec3>()
      .Field("onSliceActived", &StaticGridItem::onSliceActived)
      .Field("onSliceInactived", &StaticGridItem::onSliceInactived);
  types.Class<StaticGridBoundsItem, IGridBoundsItem>("StaticGridBoundsItem")
      .Constructor<Vec3, Vec3>()
      .Field("onSliceActived", &StaticGridBoundsItem::onSliceActived)
      .Field("onSliceInactived", &StaticGridBoundsItem::onSliceInactived);
  types.Class<LocalActorCreator>("LocalActorCreator");
}

}  // namespace quorvel
