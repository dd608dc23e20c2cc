#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/controls/slider.h"

namespace quorvel {

/// What happens at the ends of the content.
enum class ScrollLimit { None, Elastic, Clamped };

/// Moves its content, a child of the viewport, by drag, wheel and scrollbars.
class ScrollView : public Widget,
                   public HandlesPotentialDrag,
                   public HandlesBeginDrag,
                   public HandlesDrag,
                   public HandlesEndDrag,
                   public HandlesWheel {
 public:
  /// 0..1 on each axis: (0, 0) shows the content's lower left, (0, 1) its top.
  Vec2 NormalizedPosition();
  void SetNormalizedPosition(Vec2 position);
  void SetNormalizedPositionOn(int axis, float share);
  /// `viewport`, or its own rectangle.
  Handle<RectTransform> ViewRect() const { return viewport ? viewport : GetRectTransform(); }
  bool IsDragging() const { return _dragging; }
  void StopMovement() { velocity = {}; }

  void OnInitializePotentialDrag(PointerData& data) override;
  void OnBeginDrag(PointerData& data) override;
  void OnDrag(PointerData& data) override;
  void OnEndDrag(PointerData& data) override;
  void OnWheel(PointerData& data) override;

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;
  /// They should run left to right and bottom to top.
  Handle<Scrollbar> horizontalBar;
  Handle<Scrollbar> verticalBar;
  bool horizontal = true;
  bool vertical = true;
  ScrollLimit limit = ScrollLimit::Elastic;
  /// About how long it takes to spring back.
  float springSeconds = 0.1f;
  bool inertia = true;
  /// The share of the velocity that is left after a second.
  float deceleration = 0.135f;
  /// Units for each notch of the wheel.
  float wheelStep = 30;
  /// Units a second.
  Vec2 velocity;

  /// Raised late in a frame in which the content moved or a size changed, with the normalised position.
  Ref<WidgetEvent<Vec2>> onValueChanged = MakeRef<WidgetEvent<Vec2>>("onValueChanged");

 protected:
  void OnDisable() override;
  void OnLateFrame() override;

 private:
  /// The viewport and the content in the viewport's space; content smaller than the view counts as that large.
  struct Extents {
    Rect view;
    Rect content;

    Vec2 Hidden() const { return content.Size() - view.Size(); }
    Vec2 Normalized() const;
    bool operator==(const Extents&) const = default;
  };

  Extents Measure() const;
  /// What must be added to the content's position to cover the view, after it has moved by `shift`.
  Vec2 Correction(Vec2 shift = {}) const;
  Vec2 FreeAxes() const { return {horizontal, vertical}; }
  void Coast(float seconds);
  void FollowBars();
  void ShowOnBars(const Extents& extents);

  bool _dragging = false;
  Vec2 _dragStartPointer;
  Vec2 _dragStartContent;
  Vec2 _lastContentPosition;
  Extents _lastExtents;
  /// The value that each bar was last given; another one was set by the player.
  std::array<std::optional<float>, 2> _barValues;
};

void DescribeScrollLimit(reflect::Registry& types);
void DescribeScrollView(reflect::Registry& types);

}  // namespace quorvel
