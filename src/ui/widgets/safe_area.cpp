/*
 * Fits windows inside screen margins while letting their backgrounds reach back out. A window
 * adapter insets its own rectangle and passes the same totals to the background adapters below it,
 * which apply them with opposite signs. Created windows stand in one global list, through which a
 * change of the shared width scale fits them again from their stored margins.
 */
#include "ui/widgets/safe_area.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/canvas/rect_transform.h"

namespace quorvel {
namespace {
auto& _instances() { return Global<std::vector<Handle<UIWindowSafeAreaAdapter>>>(); }
}  // namespace

void UIWindowSafeAreaAdapter::SetWidthScale(float scale) {
  _widthScale = Clamp01(scale);
  // Works on a copy, so windows created or destroyed during the pass cannot disturb the loop; the
  // handle check skips those already gone.
  for (const auto& window : std::vector(_instances())) {
    if (window) window->SetDatas(window->Left, window->Right, window->Top, window->Bottom);
  }
}

void UIWindowSafeAreaAdapter::SetDatas(float left, float right, float top, float bottom) {
  const auto rect = GetTransform().As<RectTransform>();
  if (!rect) return;
  // Stores the margins without the extra part, so that fitting again does not add it twice. With a
  // range of 200 and a scale of 0.5, a left of 30 gives an offset of 130 and a right of 20 gives
  // -120.
  Left = left, Right = right, Top = top, Bottom = bottom;
  const float extra = WidthScaleRange * _widthScale;
  rect->SetOffsets({left + extra, bottom}, {-(right + extra), -top});
  for (const auto& background : GetSceneObject()->GetComponentsInChildren<UIWindowSafeAreaFullScreenBGAdapter>(true))
    background->SetDatas(left + extra, right + extra, top, bottom);
}

void UIWindowSafeAreaAdapter::OnCreate() {
  if (IsTest) SetDatas(Left, Right, Top, Bottom);
  _instances().emplace_back(this);
}

void UIWindowSafeAreaAdapter::OnDestroy() { std::erase(_instances(), this); }

void UIWindowSafeAreaFullScreenBGAdapter::_Init() {
  // Runs from both `OnCreate` and `SetDatas`, as a window may pass margins before the background
  // is created. A rectangle already held ends it, so the grown offsets are not mistaken for the
  // original ones.
  if (rectTransform || !(rectTransform = GetTransform().As<RectTransform>())) return;
  const Vec2 min = rectTransform->OffsetMin(), max = rectTransform->OffsetMax();
  _offsetMinX = min.x, _offsetMinY = min.y, _offsetMaxX = max.x, _offsetMaxY = max.y;
}

void UIWindowSafeAreaFullScreenBGAdapter::SetDatas(float left, float right, float top, float bottom) {
  _Init();
  if (!rectTransform) return;
  ReverseLeft = left, ReverseRight = right, ReverseTop = top, ReverseBottom = bottom;
  // From an original offset of 0, a left of 130 gives -130, and a later left of 50 gives -50, not
  // -180.
  rectTransform->SetOffsets({_offsetMinX - left, _offsetMinY - bottom}, {_offsetMaxX + right, _offsetMaxY + top});
}

void DescribeSafeArea(reflect::Registry& types) {
  using Window = UIWindowSafeAreaAdapter;
  using Background = UIWindowSafeAreaFullScreenBGAdapter;
  // The margins are plain fields: writing one moves nothing until the next `SetDatas` or
  // `WidthScale` change reads it.
  types.Class<Window, Component>("Framework.UI.UIWindowSafeAreaAdapter")
      .StaticField("WidthScaleRange", &Window::WidthScaleRange)
      .StaticProperty("WidthScale", &Window::WidthScale, &Window::SetWidthScale)
      .Field("IsTest", &Window::IsTest)
      .Field("Left", &Window::Left)
      .Field("Right", &Window::Right)
      .Field("Top", &Window::Top)
      .Field("Bottom", &Window::Bottom)
      .Method("SetDatas", &Window::SetDatas);
  types.Class<Background, Component>("Framework.UI.UIWindowSafeAreaFullScreenBGAdapter")
      .Field("ReverseLeft", &Background::ReverseLeft)
      .Field("ReverseRight", &Background::ReverseRight)
      .Field("ReverseTop", &Background::ReverseTop)
      .Field("ReverseBottom", &Background::ReverseBottom)
      .Method("SetDatas", &Background::SetDatas);
}

}  // namespace quorvel
