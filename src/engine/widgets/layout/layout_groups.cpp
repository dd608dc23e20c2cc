/*
 * Places the children of a rectangle in a line or a grid. `Members` picks the children that take
 * part, and both kinds of group use it for measuring and arranging, so the two agree on who
 * counts. `Measure` reports the size needed, padding included, to whatever sizes the group;
 * `Arrange` then divides the size actually given. Each call handles one axis, and `StartOf` and
 * `Place` turn the alignment into positions.
 */
#include "engine/widgets/layout/layout_groups.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void LayoutGroup::OnEnable() {
  // Must precede the mark: `Layout::MarkDirty` finds groups through this slot and could otherwise
  // drop the request.
  GetRectTransform()->parts.layout = this;
  MarkDirty();
}

// Keeps the order of the children, which is the order of placement. `Ignored` has an effect only
// while its `LayoutHints` is enabled.
std::vector<RectTransform*> LayoutGroup::Members() const {
  std::vector<RectTransform*> members;
  for (Transform* child : GetTransform()->Children()) {
    auto* rect = dynamic_cast<RectTransform*>(child);
    if (!rect || !rect->GetSceneObject()->ActiveInHierarchy()) continue;
    const Handle<LayoutHints> hints = rect->GetComponent<LayoutHints>();
    if (!hints || !hints->Enabled() || !hints->Ignored()) members.push_back(rect);
  }
  return members;
}

float LayoutGroup::StartOf(int axis, float contentSize) const {
  // With 10 of leading padding, an inner size of 200 and content of 80, centering starts at 10 +
  // 120 * 0.5 = 70. Content that is too large makes the spare room negative and sticks out by the
  // same share.
  return _padding.Leading(axis) + (InnerSize(axis) - contentSize) * LeadingShare(_alignment)[axis];
}

// Vertical starts are counted from the top edge, so larger values lie further down.
void LayoutGroup::Place(RectTransform& member, int axis, float start, float size) {
  member.DockToEdge(axis == kHorizontal ? RectEdge::Left : RectEdge::Top, start, size);
}

void LayoutGroup::MarkDirty() {
  if (IsLive()) Layout::MarkDirty(*GetRectTransform());
}

std::vector<LineLayout::Member> LineLayout::MeasureMembers(int axis) const {
  std::vector<Member> members;
  for (RectTransform* rect : Members()) {
    const float own = rect->SizeDelta()[axis];
    // A member whose size is not set by the group counts with its present size as both minimum and
    // preferred size.
    LayoutSizes sizes = _setsSize[axis] ? Layout::Measure(*rect, axis) : LayoutSizes{own, own, 0};
    // Expanding gives each member a weight of at least 1, while larger weights of its own are
    // kept.
    if (_expands[axis]) sizes.flexible = std::max(sizes.flexible, 1.0f);
    members.push_back({rect, sizes});
  }
  return members;
}

// Sizes add up along the line, while across it the largest decides. Minimums of 20 and 30 with a
// spacing of 5 need 55 along and 30 across. Without members the result is 0, and the check for
// that also keeps `size() - 1` from wrapping around.
LayoutSizes LineLayout::Total(std::span<const Member> members, int axis) const {
  const bool along = RunsAlong(axis);
  const float gaps = along && !members.empty() ? _spacing * static_cast<float>(members.size() - 1) : 0;
  const auto join = [along](float total, float size) { return along ? total + size : std::max(total, size); };
  LayoutSizes total{gaps, gaps, 0};
  for (const auto& [rect, sizes] : members) {
    total = {join(total.min, sizes.min), join(total.preferred, sizes.preferred), join(total.flexible, sizes.flexible)};
  }
  return total;
}

LayoutSizes LineLayout::Measure(int axis) {
  const LayoutSizes total = Total(MeasureMembers(axis), axis);
  // The flexible part is a weight and not a length, so it gets no padding.
  return {total.min + Padding().Total(axis), total.preferred + Padding().Total(axis), total.flexible};
}

void LineLayout::Arrange(int axis) {
  const std::vector<Member> members = MeasureMembers(axis);
  const float room = InnerSize(axis);
  if (!RunsAlong(axis)) {
    for (const Member& member : members) {
      // Across the line each member has the whole room to itself. With a minimum of 20 and a
      // preferred size of 60, a room of 100 gives 60, or 100 if the member is flexible; a room of
      // 10 still gives 20.
      const float cell = Clamp(room, member.sizes.min, member.sizes.flexible > 0 ? kInfinity : member.sizes.preferred);
      PlaceInCell(member, axis, StartOf(axis, cell), cell);
    }
    return;
  }
  const LayoutSizes total = Total(members, axis);
  const float spare = std::max(room - total.preferred, 0.0f);
  // Shows how far the room reaches from all minimums to all preferred sizes. Members of 20 to 60
  // and 30 to 80 with a spacing of 10 need 60 to 150, so a room of 105 gives 0.5 and cells of 40
  // and 55, which fill it exactly.
  const float towardsPreferred = InverseLerp(total.min, total.preferred, room);
  // Spare room of 100 with weights 1 and 3 gives 25 per weight, so the cells grow by 25 and 75.
  const float perWeight = total.flexible > 0 ? spare / total.flexible : 0;
  // Flexible members use up the spare room, which leaves nothing to align. Otherwise the line is
  // as long as the preferred total, or as the room if that is smaller.
  float start = StartOf(axis, total.flexible > 0 ? room : room - spare);
  for (const Member& member : members) {
    const LayoutSizes& sizes = member.sizes;
    const float cell = Lerp(sizes.min, sizes.preferred, towardsPreferred) + sizes.flexible * perWeight;
    PlaceInCell(member, axis, start, cell);
    start += cell + _spacing;
  }
}

// A member that keeps its own size is aligned within its cell: 40 wide in a cell of 100, it moves
// by 30 when centered.
void LineLayout::PlaceInCell(const Member& member, int axis, float start, float cell) const {
  const float size = _setsSize[axis] ? cell : member.sizes.preferred;
  Place(*member.rect, axis, start + (cell - size) * LeadingShare(GetAlignment())[axis], size);
}

Vec2i GridLayout::CellCounts(int members) const {
  if (members == 0) return {};
  const int axis = FillAxis();
  // The last cell needs no gap after it, so one spacing is added to the room: 320 with cells of
  // 100 and gaps of 10 fits 330 / 110 = 3. The small addition keeps rounding errors from losing a
  // cell.
  const int fitting = FloorToInt((InnerSize(axis) + _spacing[axis] + 0.001f) / (_cellSize[axis] + _spacing[axis]));
  Vec2i counts;
  // `members` is at least 1 here, so the bounds are in order and the division below cannot be by
  // zero.
  counts[axis] = Clamp(_cellsPerLine > 0 ? _cellsPerLine : fitting, 1, members);
  // Rounds up, so seven members at three per line take three lines.
  counts[1 - axis] = (members + counts[axis] - 1) / counts[axis];
  return counts;
}

// Three cells of 100 with gaps of 10 measure 330 - 10 = 320.
float GridLayout::Extent(int axis, int cells) const {
  return cells > 0 ? (_cellSize[axis] + _spacing[axis]) * static_cast<float>(cells) - _spacing[axis] : 0;
}

LayoutSizes GridLayout::Measure(int axis) {
  const int members = static_cast<int>(Members().size());
  const auto padded = [&](int cells) { return Extent(axis, cells) + Padding().Total(axis); };
  // With a free line length it would like to be square.
  if (axis == FillAxis() && _cellsPerLine <= 0) {
    // One cell is the least it can do with. Ten members prefer a line of four, the square root
    // rounded up.
    return {padded(std::min(members, 1)), padded(CeilToInt(std::sqrt(static_cast<float>(members))))};
  }
  // The count is fixed by now, so minimum and preferred size are equal. When lines run
  // horizontally, the height follows from a width that is already settled.
  const float size = padded(CellCounts(members)[axis]);
  return {size, size};
}

void GridLayout::Arrange(int axis) {
  const std::vector<RectTransform*> members = Members();
  const Vec2i counts = CellCounts(static_cast<int>(members.size()));
  // Uses the full line length, so an incomplete last line starts level with the others.
  const float start = StartOf(axis, Extent(axis, counts[axis]));
  int index = 0;
  for (RectTransform* member : members) {
    const int cell = axis == FillAxis() ? index % counts[FillAxis()] : index / counts[FillAxis()];
    Place(*member, axis, start + (_cellSize[axis] + _spacing[axis]) * static_cast<float>(cell), _cellSize[axis]);
    ++index;
  }
}

void DescribeEdgePadding(reflect::Registry& types) {
  types.Struct<EdgePadding>("EdgePadding")
      .Copied()
      .Field("left", &EdgePadding::left)
      .Field("right", &EdgePadding::right)
      .Field("top", &EdgePadding::top)
      .Field("bottom", &EdgePadding::bottom);
}

void DescribeLayoutGroups(reflect::Registry& types) {
  types.Class<LayoutGroup, Widget>("LayoutGroup")
      .Property("Padding", &LayoutGroup::Padding, &LayoutGroup::SetPadding, reflect::kStored)
      .Property("Alignment", &LayoutGroup::GetAlignment, &LayoutGroup::SetAlignment, reflect::kStored);
  types.Class<LineLayout, LayoutGroup>("LineLayout")
      .Property("Vertical", &LineLayout::IsVertical, &LineLayout::SetVertical, reflect::kStored)
      .Property("Spacing", &LineLayout::Spacing, &LineLayout::SetSpacing, reflect::kStored)
      .Property("SetsWidths", &LineLayout::SetsWidths, &LineLayout::SetSetsWidths, reflect::kStored)
      .Property("SetsHeights", &LineLayout::SetsHeights, &LineLayout::SetSetsHeights, reflect::kStored)
      .Property("ExpandsWidths", &LineLayout::ExpandsWidths, &LineLayout::SetExpandsWidths, reflect::kStored)
      .Property("ExpandsHeights", &LineLayout::ExpandsHeights, &LineLayout::SetExpandsHeights, reflect::kStored);
  types.Class<GridLayout, LayoutGroup>("GridLayout")
      .Property("CellSize", &GridLayout::CellSize, &GridLayout::SetCellSize, reflect::kStored)
      .Property("Spacing", &GridLayout::Spacing, &GridLayout::SetSpacing, reflect::kStored)
      .Property("FillsColumnsFirst", &GridLayout::FillsColumnsFirst, &GridLayout::SetFillsColumnsFirst,
                reflect::kStored)
      .Property("CellsPerLine", &GridLayout::CellsPerLine, &GridLayout::SetCellsPerLine, reflect::kStored);
}

}  // namespace quorvel
