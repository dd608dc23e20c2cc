#pragma once

#include <string_view>

#include "engine/base/lifetime/ref.h"

namespace quorvel {
class Camera;
class Canvas;
class Transform;
}  // namespace quorvel

namespace quorvel::cinema::plugins {

/// What the UI that hangs over characters shares: finding the attach point, the UI camera and the canvas, and the
/// scale by depth.
struct ScreenFollow {
  /// The attach point named by `followGoName` ("actor:point", with a colon of either width; "jiqiren" and "name" by
  /// default) on the actor below the first "root" above `from`, looked for down the first-child chain.
  static Handle<Transform> FindAttachPoint(const Handle<Transform>& from, std::string_view followGoName,
                                           int findMaxTimes, bool isEditor);
  /// 1 up to `zThreshold`, falling in a straight line to `minScale` at `cullDistance`.
  static float Scale(float depth, float zThreshold, float cullDistance, float minScale);
  /// The camera of the object "UICamera". In an editor one is made, or with `reuse` the present one set up, to clear
  /// depth and draw layer 5 only. None is logged.
  static Handle<Camera> FindUICamera(bool isEditor, bool reuse);
  /// Draws `canvas` through the UI camera in screen space.
  static void InitCanvas(Canvas& canvas, const Handle<Camera>& uiCamera, int sortingOrder);
};

}  // namespace quorvel::cinema::plugins
