#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/layout/layout.h"

namespace quorvel {

struct EdgePadding {
  float left = 0, right = 0, top = 0, bottom = 0;

  float Leading(int axis) const { return axis == kHorizontal ? left : top; }
  float Total(int axis) const { return axis == kHorizontal ? left + right : top + bottom; }
  bool operator==(const EdgePadding&) const = default;
};

/// Places the active children of its object, from the upper left. An object has at most one.
class LayoutGroup : public Widget, public LayoutSource {
 public:
  EdgePadding Padding() const { return _padding; }
  void SetPadding(EdgePadding padding) { Change(_padding, padding); }
  Alignment GetAlignment() const { return _alignment; }
  void SetAlignment(Alignment alignment) { Change(_alignment, alignment); }

  virtual void Arrange(int axis) = 0;

  void OnChildrenChanged() override { MarkDirty(); }

 protected:
  void OnEnable() override;
  void OnDisable() override { Layout::MarkDirty(*GetRectTransform()); }

  /// The children that take part.
  std::vector<RectTransform*> Members() const;
  /// The rectangle's size without the padding.
  float InnerSize(int axis) const { return GetRectTransform()->Size()[axis] - _padding.Total(axis); }
  /// Where content of that size starts, from the left or top edge.
  float StartOf(int axis, float contentSize) const;
  static void Place(RectTransform& member, int axis, float start, float size);

  void MarkDirty();
  template <class T>
  void Change(T& field, T value) {
    if (Assign(field, value)) MarkDirty();
  }

 private:
  EdgePadding _padding;
  Alignment _alignment = Alignment::TopLeft;
};

/// Lines its children up in a row or a column.
class LineLayout : public LayoutGroup {
 public:
  explicit LineLayout(int axis = kHorizontal) : _vertical(axis == kVertical) {}

  bool IsVertical() const { return _vertical; }
  void SetVertical(bool vertical) { Change(_vertical, vertical); }
  float Spacing() const { return _spacing; }
  void SetSpacing(float spacing) { Change(_spacing, spacing); }
  /// Whether the children get the size that they ask for, or keep the one they have. On by default.
  bool SetsWidths() const { return _setsSize[kHorizontal]; }
  void SetSetsWidths(bool sets) { Change(_setsSize[kHorizontal], sets); }
  bool SetsHeights() const { return _setsSize[kVertical]; }
  void SetSetsHeights(bool sets) { Change(_setsSize[kVertical], sets); }
  /// Whether every child takes a share of the spare room. Off by default.
  bool ExpandsWidths() const { return _expands[kHorizontal]; }
  void SetExpandsWidths(bool expands) { Change(_expands[kHorizontal], expands); }
  bool ExpandsHeights() const { return _expands[kVertical]; }
  void SetExpandsHeights(bool expands) { Change(_expands[kVertical], expands); }

  LayoutSizes Measure(int axis) override;
  void Arrange(int axis) override;

 private:
  struct Member {
    RectTransform* rect;
    LayoutSizes sizes;
  };

  bool RunsAlong(int axis) const { return _vertical == (axis == kVertical); }
  std::vector<Member> MeasureMembers(int axis) const;
  /// Without the padding.
  LayoutSizes Total(std::span<const Member> members, int axis) const;
  void PlaceInCell(const Member& member, int axis, float start, float cell) const;

  bool _vertical;
  float _spacing = 0;
  std::array<bool, 2> _setsSize{true, true};
  std::array<bool, 2> _expands{};
};

/// Puts its children in cells of one size, row by row or column by column.
class GridLayout : public LayoutGroup {
 public:
  Vec2 CellSize() const { return _cellSize; }
  void SetCellSize(Vec2 size) { Change(_cellSize, size); }
  Vec2 Spacing() const { return _spacing; }
  void SetSpacing(Vec2 spacing) { Change(_spacing, spacing); }
  bool FillsColumnsFirst() const { return _columnsFirst; }
  void SetFillsColumnsFirst(bool columnsFirst) { Change(_columnsFirst, columnsFirst); }
  /// The cells in a row, or in a column when those fill first; 0 for as many as fit.
  int CellsPerLine() const { return _cellsPerLine; }
  void SetCellsPerLine(int count) { Change(_cellsPerLine, count); }

  LayoutSizes Measure(int axis) override;
  void Arrange(int axis) override;

 private:
  int FillAxis() const { return _columnsFirst ? kVertical : kHorizontal; }
  /// Columns and rows.
  Vec2i CellCounts(int members) const;
  float Extent(int axis, int cells) const;

  Vec2 _cellSize{100};
  Vec2 _spacing;
  bool _columnsFirst = false;
  int _cellsPerLine = 0;
};

void DescribeEdgePadding(reflect::Registry& types);

void DescribeLayoutGroups(reflect::Registry& types);

}  // namespace quorvel
