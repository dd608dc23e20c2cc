#pragma once

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class RectTransform;

/// Insets a window by the margins that the scripts work out, and by an extra one at the sides that all windows share.
class UIWindowSafeAreaAdapter : public Component {
 public:
  /// The extra margin at a `WidthScale` of 1.
  static inline float WidthScaleRange = 200;
  static float WidthScale() { return _widthScale; }
  /// Clamps to 0..1, and fits every window again.
  static void SetWidthScale(float scale);

  /// Does nothing without a rectangle.
  void SetDatas(float left, float right, float top, float bottom);

  /// Applies the stored margins as it is created.
  bool IsTest = false;
  float Left = 0, Right = 0, Top = 0, Bottom = 0;

 private:
  void OnCreate() override;
  void OnDestroy() override;

  static inline float _widthScale = 1;
};

/// Grows a background inside such a window back to the edges of the screen.
class UIWindowSafeAreaFullScreenBGAdapter : public Component {
 public:
  /// Counts from the offsets that the rectangle first had.
  void SetDatas(float left, float right, float top, float bottom);

  float ReverseLeft = 0, ReverseRight = 0, ReverseTop = 0, ReverseBottom = 0;

 private:
  void OnCreate() override { _Init(); }
  void _Init();

  Handle<RectTransform> rectTransform;
  /// The rectangle's own offsets from its anchors.
  float _offsetMinX = 0, _offsetMinY = 0, _offsetMaxX = 0, _offsetMaxY = 0;
};

void DescribeSafeArea(reflect::Registry& types);

}  // namespace quorvel
