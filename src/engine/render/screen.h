#pragma once

#include <string>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/render/assets/bitmap.h"

namespace quorvel {

class RenderTexture;

enum class ScreenDevice {
  /// Culls and runs every callback, but draws nothing.
  Null,
  OffScreen,
  Window,
};

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, Automatic };

struct ScreenOptions {
  ScreenDevice device = ScreenDevice::Null;
  int width = 1280;
  int height = 720;
  std::string title = "Quorvel";
  bool fullScreen = false;
};

/// What the player sees. Until it is opened it is a null device of 1280 by 720; it closes at shut-down.
class Screen {
 public:
  /// Closes what was open. Throws when the machine cannot give that device.
  static void Open(const ScreenOptions& options);
  static void Close();
  static ScreenDevice DeviceKind();
  /// The driver's name for the graphics device, and its version; "Null" and empty without one.
  static std::string DeviceName();
  static std::string DeviceVersion();

  /// In pixels.
  static int Width();
  static int Height();
  static Vec2 Size() { return {Width(), Height()}; }
  static Rect SafeArea() { return {0, 0, Size().x, Size().y}; }
  /// 96 when the display does not say.
  static float Dpi();
  /// The size of the display; the screen's own without a window.
  static Vec2i DisplaySize();
  /// The size that is drawn; a window follows it, and a full screen stretches it.
  static void SetResolution(int width, int height, bool fullScreen = false);
  static bool IsFullScreen();
  /// For the event pump: the user has resized the window.
  static void OnWindowResized(int width, int height);
  /// For the event pump: a window position (origin upper left) as a screen position (origin lower left).
  static Vec2 FromWindow(Vec2 position);
  static Event<>& Resized();
  /// Follows the screen's shape unless a fixed one was set.
  static ScreenOrientation Orientation();
  static void SetOrientation(ScreenOrientation orientation);

  /// Off: frames still cull and run every callback but draw nothing, except one that ends in a screenshot.
  /// Drawing that is asked for outside the frame's cameras always happens.
  static bool IsRasterizing();
  static void SetRasterizing(bool rasterizing);

  /// What "no target" draws into.
  static RenderTexture& Surface();
  /// The last frame that was drawn, opaque; black on the null device.
  static Bitmap Capture();
  /// Writes the next frame that is drawn as a PNG; a failure is logged.
  static void SaveScreenshot(std::string file);

  /// For the frame loop: whether the frame that now begins is rasterised; showing it.
  static bool BeginFrame();
  static void Present();
};

void DescribeScreen(reflect::Registry& types);

}  // namespace quorvel
