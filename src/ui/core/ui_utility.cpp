/*
 * Converts positions and sizes between screen pixels, UI units and centimetres, derives a logical
 * UI size from the screen's shape, and keeps drifting objects inside a box. The conversions go
 * through fractions of the screen: a value is divided by the size of one space and multiplied by
 * that of the other. Values cached on first use, such as the original size and the aspect ratios,
 * do not follow later changes of the screen.
 */
#include "ui/core/ui_utility.h"

#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/render/gizmos.h"
#include "engine/render/screen.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/widgets/text/label.h"

namespace quorvel {
namespace {

constexpr float _inc2cm = 2.54f;

Vec2 UISize() { return {UIUtility::UIWidth(), UIUtility::UIHeight()}; }
Vec2 Polar(float radius, float angle) {
  return Vec2(std::cos(angle * kDegToRad), std::sin(angle * kDegToRad)) * radius;
}
// The same for both orientations: 2000 by 1000 and 1000 by 2000 both give 2.
float LongOverShort(Vec2 size) { return std::max(size.x, size.y) / std::min(size.x, size.y); }

/// Beyond one box width the remainder keeps the sign of the offset, so an offset of a whole number of widths past an
/// edge lands on the far edge.
float WrapInto(float value, float extent) {
  if (std::abs(value) <= extent) return value;
  // A box without depth on this axis pins the value to its centre; `fmod` by a span of 0 would
  // give NaN.
  if (extent <= 0) return 0;
  const float span = 2 * extent;
  // With extent 5 the span is 10: -7 becomes 3, and -12 becomes 10 + fmod(-7, 10) - 5 = -2. The
  // extra span is needed because `fmod` keeps the minus sign.
  if (value < -extent) return value < -span ? span + std::fmod(value + extent, span) - extent : value + span;
  // With extent 5, 7 becomes -3, and 27 becomes fmod(32, 10) - 5 = -3.
  return value > span ? std::fmod(value + extent, span) - extent : value - span;
}

}  // namespace

float UIUtility::AspectRatio() { return Screen::Size().x / Screen::Size().y; }
// A density of 0 is replaced, since the centimetre conversions divide by it.
float UIUtility::PPI() { return Screen::Dpi() == 0 ? 90.9f : Screen::Dpi(); }
// A value not above 0 counts as unset and is filled from the screen at the first read.
float UIUtility::OriginalWidth() { return _originalWidth > 0 ? _originalWidth : _originalWidth = Screen::Size().x; }
float UIUtility::OriginalHeight() { return _originalHeight > 0 ? _originalHeight : _originalHeight = Screen::Size().y; }

// UI positions start at the centre. With a screen of 1920 by 1080 and a UI of 1280 by 720, pixel
// (1440, 270) gives (0.25, -0.25) of the UI, which is (320, -180).
Vec2 UIUtility::ScreenToUI(Vec2 screenPos) { return (screenPos / Screen::Size() - 0.5f) * UISize(); }
Vec2 UIUtility::UIToScreen(Vec2 uiPos) { return (uiPos / UISize() + 0.5f) * Screen::Size(); }
// Sizes have no origin, so the half is not added: 320 units become 480 pixels in the example
// above.
Vec2 UIUtility::UISizeToScreen(Vec2 uiSize) { return uiSize / UISize() * Screen::Size(); }
Vec2 UIUtility::ScreenSizeToUI(Vec2 screenSize) { return screenSize / Screen::Size() * UISize(); }

Vec2 UIUtility::UIToCM(Vec2 size_ui, std::optional<float> ppi) {
  return UISizeToScreen(size_ui) / ppi.value_or(PPI()) * _inc2cm;
}
// The angle, in degrees, matters because the two axes may scale differently; the radius is
// converted as a vector and measured again.
float UIUtility::UIToCM(float radius_ui, float angle, std::optional<float> ppi) {
  return Length(UIToCM(Polar(radius_ui, angle), ppi));
}
// Pixels are set against the original size here, while `UIToCM` uses the current screen. One
// undoes the other only while the two sizes are equal.
Vec2 UIUtility::CMToUI(Vec2 size_cm, std::optional<float> ppi) {
  return size_cm / _inc2cm * ppi.value_or(PPI()) / Vec2(OriginalWidth(), OriginalHeight()) * UISize();
}
float UIUtility::CMToUI(float radius_cm, float angle, std::optional<float> ppi) {
  return Length(CMToUI(Polar(radius_cm, angle), ppi));
}

// 754 seconds give "12:34". Each place is a single character, so the range is 0 to 5999 seconds.
std::string UIUtility::Time2String(int time_seconds) {
  const auto digit = [](int value) { return static_cast<char16_t>(u'0' + value); };
  const int minutes = time_seconds / 60, seconds = time_seconds % 60;
  return text::FromUtf16(
      std::u16string{digit(minutes / 10), digit(minutes % 10), u':', digit(seconds / 10), digit(seconds % 10)});
}

float UIRootAdapter::GetScreenRatio() {
  // A negative value means not computed yet.
  if (aspectScreenRatio < 0) aspectScreenRatio = LongOverShort(Screen::Size());
  return aspectScreenRatio;
}

float UIRootAdapter::GetUIRootRatio() {
  if (aspectUiRootRatio < 0) aspectUiRootRatio = LongOverShort({mMamnualWidth, mMamnualHeight});
  return aspectUiRootRatio;
}

// For a screen of 2000 by 1000 and an `mMaxWidth` of 1600 the height is 800, if the limits allow
// it; `GetLogicWidth` then gives 1600.
int UIRootAdapter::GetLogicHeight() { return Clamp(ToInt(mMaxWidth / GetScreenRatio()), mMinHeight, mMaxHeight); }
int UIRootAdapter::GetLogicWidth() {
  // Multiplies before dividing, as integer division of the screen's sides would first lose the
  // fraction.
  return Screen::Height() == 0 ? 0 : Screen::Width() * GetLogicHeight() / Screen::Height();
}

void UICommonUtils::ReplaceBreakingSpace(Label& label) {
  // The check spares labels without `spaceStr` a needless `SetText`.
  if (text::Contains(label.Text(), spaceStr)) label.SetText(text::Replace(label.Text(), spaceStr, noBreakingSpaceStr));
}

void MBWrapBox::OnFrame() {
  const Vec3 centre = GetTransform()->Position();
  for (const Handle<Transform>& drifting : templates) {
    if (!drifting) continue;
    // The offset is taken from the box's current position, so the box can move and still hold its
    // objects. With an extent of 5, an offset of 4.9 and a step of 0.2 give 5.1, which wraps to
    // -4.9.
    Vec3 offset = drifting->Position() + speed * Time::Delta() - centre;
    for (const int axis : {0, 1, 2}) offset[axis] = WrapInto(offset[axis], extends[axis]);
    drifting->SetPosition(centre + offset);
  }
}

// `extends` holds half sizes, hence the doubling.
void MBWrapBox::OnDrawGizmosSelected() { Gizmos::WireCube(GetTransform()->Position(), extends * 2.0f); }

void DescribeUIUtility(reflect::Registry& types) {
  using Ppi = std::optional<float>;
  // The overloads need their parameter types spelt out to be told apart. A script that leaves the
  // density out gets `PPI()`.
  types.Class<UIUtility>("Framework.UI.UIUtility")
      .StaticProperty("UIWidth", &UIUtility::UIWidth)
      .StaticProperty("UIHeight", &UIUtility::UIHeight)
      .StaticProperty("AspectRatio", &UIUtility::AspectRatio)
      .StaticProperty("PPI", &UIUtility::PPI)
      .StaticProperty("ScreenPhysicalSize", &UIUtility::ScreenPhysicalSize)
      .StaticProperty("OriginalWidth", &UIUtility::OriginalWidth, &UIUtility::SetOriginalWidth)
      .StaticProperty("OriginalHeight", &UIUtility::OriginalHeight, &UIUtility::SetOriginalHeight)
      .StaticMethod("ScreenToUI", &UIUtility::ScreenToUI)
      .StaticMethod("UIToScreen", &UIUtility::UIToScreen)
      .StaticMethod("UISizeToScreen", &UIUtility::UISizeToScreen)
      .StaticMethod("ScreenSizeToUI", &UIUtility::ScreenSizeToUI)
      .StaticMethod("Time2String", &UIUtility::Time2String)
      .StaticMethod("UIToCM", Overload<Vec2, Ppi>(&UIUtility::UIToCM), Defaults(nullptr))
      .StaticMethod("UIToCM", Overload<float, float, Ppi>(&UIUtility::UIToCM), Defaults(nullptr))
      .StaticMethod("CMToUI", Overload<Vec2, Ppi>(&UIUtility::CMToUI), Defaults(nullptr))
      .StaticMethod("CMToUI", Overload<float, float, Ppi>(&UIUtility::CMToUI), Defaults(nullptr));
  types.Class<UIRootAdapter, Component>("UIRootAdapter");
  types.Class<UICommonUtils>("Framework.UICommonUtils")
      .Constructor<>()
      .StaticMethod("ReplaceBreakingSpace", &UICommonUtils::ReplaceBreakingSpace);
  // Templates store it; scripts do not reach it.
  types.Class<MBWrapBox, Component>("Framework.MBWrapBox")
      .Field("extends", &MBWrapBox::extends, reflect::kHidden)
      .Field("speed", &MBWrapBox::speed, reflect::kHidden)
      .Field("templates", &MBWrapBox::templates, reflect::kHidden);
}

}  // namespace quorvel
