#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Label;
class Transform;

/// Converts between pixels, centimetres and the UI's own space, which is 1920 wide with its origin in the centre.
class UIUtility {
 public:
  static float UIWidth() { return _uiWidth; }
  /// At most 1080.
  static float UIHeight() { return UIWidth() / std::max(_uiAspectRatio, AspectRatio()); }
  static float AspectRatio();
  static float PPI();
  /// The screen size that centimetres are converted with: the first one seen, unless set.
  static float OriginalWidth();
  static float OriginalHeight();
  static void SetOriginalWidth(float width) { _originalWidth = width; }
  static void SetOriginalHeight(float height) { _originalHeight = height; }
  /// The diagonal, in inches.
  static float ScreenPhysicalSize() { return Length(Vec2(OriginalWidth(), OriginalHeight())) / PPI(); }

  static Vec2 ScreenToUI(Vec2 screenPos);
  static Vec2 UIToScreen(Vec2 uiPos);
  static Vec2 UISizeToScreen(Vec2 uiSize);
  static Vec2 ScreenSizeToUI(Vec2 screenSize);
  /// Without `ppi` these take the screen's. The forms with an angle convert a length in that direction.
  static Vec2 UIToCM(Vec2 size_ui, std::optional<float> ppi = {});
  static float UIToCM(float radius_ui, float angle, std::optional<float> ppi = {});
  static Vec2 CMToUI(Vec2 size_cm, std::optional<float> ppi = {});
  static float CMToUI(float radius_cm, float angle, std::optional<float> ppi = {});

  /// "mm:ss"; it has only digits from 0 to 5999 seconds.
  static std::string Time2String(int time_seconds);

 private:
  static constexpr float _uiWidth = 1920;
  /// The widest screen, width over height, at which the UI keeps its full height.
  static constexpr float _uiAspectRatio = 16.0f / 9;
  static inline float _originalWidth = -1, _originalHeight = -1;
};

/// A logical screen size for debug panels.
class UIRootAdapter : public Component {
 public:
  static constexpr int mMaxWidth = 1335, mMaxHeight = 1002, mMinHeight = 750;
  static inline int mMamnualWidth = 0, mMamnualHeight = 0;

  static int GetLogicWidth();
  static int GetLogicHeight();
  /// The longer side over the shorter, as of the first call.
  static float GetScreenRatio();
  static float GetUIRootRatio();

 private:
  static inline float aspectScreenRatio = -1, aspectUiRootRatio = -1;
};

struct UICommonUtils : Object {
  static constexpr std::string_view spaceStr = " ";
  static constexpr std::string_view noBreakingSpaceStr = "\u00A0";
  /// Keeps the label from breaking lines at its spaces.
  static void ReplaceBreakingSpace(Label& label);
};

/// Lets objects drift for ever inside a box around its own.
class MBWrapBox : public Component {
 public:
  /// Half the size of the box.
  Vec3 extends{10};
  /// Units a second.
  Vec3 speed{1};
  std::vector<Handle<Transform>> templates;

  void OnDrawGizmosSelected() override;

 private:
  void OnFrame() override;
};

void DescribeUIUtility(reflect::Registry& types);

}  // namespace quorvel
