#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/canvas/widget.h"

namespace quorvel {

/// What a rectangle asks for along one axis. A negative value leaves the answer to the object's other components.
struct LayoutSizes {
  float min = -1;
  float preferred = -1;
  /// Its weight when spare room is shared out.
  float flexible = -1;
};

/// A component that says how large its object wants to be. Widths are settled before heights are asked for.
class LayoutSource {
 public:
  virtual LayoutSizes Measure(int axis) = 0;
  /// The highest priority that has an answer gives it; among equals, the largest answer.
  virtual int LayoutPriority() const { return 0; }

 protected:
  ~LayoutSource() = default;
};

/// A component that sets the size of its own rectangle, before its children are arranged.
class SizeController {
 public:
  virtual void FitSize(int axis) = 0;

 protected:
  ~SizeController() = default;
};

/// Automatic sizing and arranging. Only trees that were marked are rebuilt, before the frame is drawn.
class Layout {
 public:
  /// The answers of the live sources on the object: none negative, and the preferred size at least the minimum.
  static LayoutSizes Measure(const RectTransform& rect, int axis);

  /// Something that the layout around `rect` depends on has changed.
  static void MarkDirty(RectTransform& rect);
  /// Rebuilds `rect` and everything below it.
  static void RebuildNow(RectTransform& rect);
  /// Rebuilds what was marked.
  static void Flush();
};

/// States sizes outright, over what the object's other components ask for.
class LayoutHints : public Widget, public LayoutSource {
 public:
  /// Negative on an axis means no hint.
  Vec2 MinSize() const { return _min; }
  void SetMinSize(Vec2 size) { Change(_min, size); }
  Vec2 PreferredSize() const { return _preferred; }
  void SetPreferredSize(Vec2 size) { Change(_preferred, size); }
  Vec2 Flexibility() const { return _flexible; }
  void SetFlexibility(Vec2 weights) { Change(_flexible, weights); }
  /// Whether the parent's layout group leaves this object alone.
  bool Ignored() const { return _ignored; }
  void SetIgnored(bool ignored) { Change(_ignored, ignored); }

  LayoutSizes Measure(int axis) override { return {_min[axis], _preferred[axis], _flexible[axis]}; }
  int LayoutPriority() const override { return 1; }

 protected:
  void OnEnable() override { Layout::MarkDirty(*GetRectTransform()); }
  void OnDisable() override { Layout::MarkDirty(*GetRectTransform()); }

 private:
  template <class T>
  void Change(T& field, T value) {
    if (Assign(field, value) && IsLive()) Layout::MarkDirty(*GetRectTransform());
  }

  Vec2 _min{-1};
  Vec2 _preferred{-1};
  Vec2 _flexible{-1};
  bool _ignored = false;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

/// Sizes its rectangle to what the object's content asks for.
class SizeFitter : public Widget, public SizeController {
 public:
  FitMode HorizontalFit() const { return _fit[kHorizontal]; }
  void SetHorizontalFit(FitMode mode);
  FitMode VerticalFit() const { return _fit[kVertical]; }
  void SetVerticalFit(FitMode mode);
  FitMode FitOn(int axis) const { return At(_fit, axis); }

  void FitSize(int axis) override;

 protected:
  void OnEnable() override { MarkDirty(); }
  void MarkDirty();

 private:
  std::array<FitMode, 2> _fit{};
};

void DescribeLayoutValues(reflect::Registry& types);

void DescribeLayout(reflect::Registry& types);

}  // namespace quorvel
