/*
 * Keeps the picture that the player sees as a surface with its own size, and copies it to an SDL
 * window when there is one. `Open` chooses the graphics context, and the kind of device is read
 * back from that context. In each frame `BeginFrame` decides whether to draw, and `Present` then
 * writes waiting screenshots and shows the surface. New sizes from opening, from `SetResolution`
 * and from the window all pass through `Resize`, which tells the listeners.
 */
#include "engine/render/screen.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/base/files.h"
#include "engine/platform/device.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/gl/gpu.h"
#include "engine/render/quality.h"

namespace quorvel {
namespace {

using gl::Gpu;

constexpr float kDefaultDpi = 96;

struct ScreenState {
  ScreenOrientation orientation = ScreenOrientation::Automatic;
  bool isFullScreen = false;
  bool isRasterizing = true;
  // Set by `BeginFrame` and used up by `Present`.
  bool isFrameDrawn = false;
  // The interval last given to SDL; empty until a window has shown its first frame.
  std::optional<int> swapInterval;
  // Files waiting for the next drawn frame. While there are some, frames are drawn even with
  // rasterising off.
  std::vector<std::string> screenshots;
  Event<> resized;
};

ScreenState& State() { return Global<ScreenState>(); }

// Null without a context and also for an off-screen one, so callers use it to ask whether there is
// a window at all.
SDL_Window* Window() {
  const Gpu& gpu = Gpu::Current();
  return gpu.context ? gpu.context->Window() : nullptr;
}

std::string DriverText(GLenum name, const char* fallback) {
  const GLubyte* text = Gpu::Current().context ? glGetString(name) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : fallback;
}

std::string ReadClipboard() {
  // SDL allocates the text, so it has to go back through `SDL_free`.
  const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
  return text ? text.get() : "";
}

void Resize(int width, int height) {
  // An unchanged size raises no event. Otherwise the surface changes first, so listeners already
  // read the new width and height.
  if (width == Screen::Width() && height == Screen::Height()) return;
  Screen::Surface().Resize(width, height);
  Guarded([] { State().resized.Raise(); });
}

void ShowInWindow(SDL_Window& window) {
  const int interval = Clamp(QualityStore::Current().vSyncCount, 0, 4);
  // An empty optional differs from any interval, so the first frame after `Open` sets it; later
  // ones call SDL only on a change.
  if (std::exchange(State().swapInterval, interval) != interval) SDL_GL_SetSwapInterval(interval);
  Vec2i size;
  // This size is in pixels, which on a high-density display can be more than the window's own
  // units.
  SDL_GL_GetDrawableSize(&window, &size.x, &size.y);
  Gpu& gpu = Gpu::Current();
  Screen::Surface().BindAsTarget(nullptr);
  // A scissor would clip the blit as well.
  gpu.SetScissor(std::nullopt);
  // Only the draw side moves to the window; the blit still reads from the surface.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, Screen::Width(), Screen::Height(), 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  gpu.ForgetBindings();
  SDL_GL_SwapWindow(&window);
}

}  // namespace

void Screen::Open(const ScreenOptions& options) {
  Close();
  // Done for every device, as the null and off-screen ones keep the size that was asked for.
  Resize(options.width, options.height);
  State().isFullScreen = options.fullScreen;
  if (options.device == ScreenDevice::OffScreen) Gpu::Current().SetContext(gl::Context::OffScreen());
  if (options.device != ScreenDevice::Window) return;

  Gpu::Current().SetContext(gl::Context::InWindow(options.title, options.width, options.height, options.fullScreen));
  // The window may have been made smaller, to fit the display.
  Vec2i size = DisplaySize();
  // A full-screen window takes the display's size instead, whatever the options asked for.
  if (!options.fullScreen) SDL_GetWindowSize(Window(), &size.x, &size.y);
  Resize(size.x, size.y);
  Device::ConnectClipboard(ReadClipboard, [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
}

void Screen::Close() {
  // This comes before the context goes, because afterwards `Window` no longer finds one.
  if (Window()) Device::ConnectClipboard({}, {});
  Gpu::Current().SetContext(nullptr);
  // The interval belongs to the old context; a new one has to be told again.
  State().swapInterval.reset();
}

ScreenDevice Screen::DeviceKind() {
  return Window() ? ScreenDevice::Window : Gpu::Current().context ? ScreenDevice::OffScreen : ScreenDevice::Null;
}

std::string Screen::DeviceName() { return DriverText(GL_RENDERER, "Null"); }
std::string Screen::DeviceVersion() { return DriverText(GL_VERSION, ""); }

RenderTexture& Screen::Surface() { return *Gpu::Current().surface; }
int Screen::Width() { return Surface().Width(); }
int Screen::Height() { return Surface().Height(); }

float Screen::Dpi() {
  float dpi = 0;
  const bool isKnown = Window() && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(Window()), &dpi, nullptr, nullptr) == 0;
  // A display that reports 0 counts as unknown too.
  return isKnown && dpi > 0 ? dpi : kDefaultDpi;
}

Vec2i Screen::DisplaySize() {
  SDL_DisplayMode mode;
  if (Window() && SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(Window()), &mode) == 0) return {mode.w, mode.h};
  return {Width(), Height()};
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
  Resize(width, height);
  State().isFullScreen = fullScreen;
  if (!Window()) return;
  // This mode keeps the desktop's resolution, so the surface can differ from the window in size
  // and is stretched when shown.
  SDL_SetWindowFullscreen(Window(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!fullScreen) SDL_SetWindowSize(Window(), width, height);
}

bool Screen::IsFullScreen() { return State().isFullScreen; }

void Screen::OnWindowResized(int width, int height) {
  // In full screen the resolution that was set stays. The lower limit keeps a window of height 0
  // from making an empty surface.
  if (!IsFullScreen()) Resize(Clamp(width, 1, Bitmap::kMaxSide), Clamp(height, 1, Bitmap::kMaxSide));
}

Vec2 Screen::FromWindow(Vec2 position) {
  Vec2i size(Width(), Height());
  if (Window()) SDL_GetWindowSize(Window(), &size.x, &size.y);
  // With a surface of 1280 by 720 in a window of 640 by 360, (320, 90) scales to (640, 180) and,
  // with y turned over, becomes (640, 540). The `max` prevents a division by zero.
  const Vec2 scaled = position * (Size() / Vec2(glm::max(size, 1)));
  return {scaled.x, Size().y - scaled.y};
}

Event<>& Screen::Resized() { return State().resized; }

ScreenOrientation Screen::Orientation() {
  const ScreenOrientation set = State().orientation;
  // `Unknown` counts as not set, like `Automatic`; a square screen then gives landscape.
  if (set != ScreenOrientation::Automatic && set != ScreenOrientation::Unknown) return set;
  return Width() >= Height() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetOrientation(ScreenOrientation orientation) { State().orientation = orientation; }

bool Screen::IsRasterizing() { return State().isRasterizing; }
void Screen::SetRasterizing(bool rasterizing) { State().isRasterizing = rasterizing; }

Bitmap Screen::Capture() {
  // The format has no alpha, so transparency left in the surface does not reach the picture.
  Bitmap opaque(Width(), Height(), PixelFormat::Rgb24);
  if (Gpu::Current().context) opaque.Paste(Surface().Read(), 0, 0);
  return opaque;
}

void Screen::SaveScreenshot(std::string file) { State().screenshots.push_back(std::move(file)); }

bool Screen::BeginFrame() { return State().isFrameDrawn = IsRasterizing() || !State().screenshots.empty(); }

void Screen::Present() {
  // Clearing the flag here means that a second call without a new `BeginFrame` does nothing.
  if (!std::exchange(State().isFrameDrawn, false)) return;
  // The list is emptied before writing, and each file is guarded alone, so one failure stops
  // neither the others nor the showing of the frame.
  for (const std::string& file : std::exchange(State().screenshots, {})) {
    Guarded([&] { files::Write(file, Capture().EncodePng()); });
  }
  if (SDL_Window* window = Window()) ShowInWindow(*window);
}

void DescribeScreen(reflect::Registry& types) {
  using Turn = ScreenOrientation;
  types.Enum<Turn::Unknown, Turn::Portrait, Turn::PortraitUpsideDown, Turn::LandscapeLeft, Turn::LandscapeRight,
             Turn::Automatic>("ScreenOrientation");
  types.Class<Screen>("Screen")
      .StaticProperty("Width", &Screen::Width)
      .StaticProperty("Height", &Screen::Height)
      .StaticProperty("SafeArea", &Screen::SafeArea)
      .StaticProperty("Dpi", &Screen::Dpi)
      .StaticProperty("DeviceName", &Screen::DeviceName)
      .StaticProperty("IsFullScreen", &Screen::IsFullScreen)
      .StaticProperty("Orientation", &Screen::Orientation, &Screen::SetOrientation)
      .StaticProperty("IsRasterizing", &Screen::IsRasterizing, &Screen::SetRasterizing)
      .StaticProperty("Resized", &Screen::Resized)
      .StaticMethod("SetResolution", &Screen::SetResolution, Defaults(false))
      .StaticMethod("SaveScreenshot", [](std::string_view file) {
        // Scripts name files through `OwnedPath`; when it gives no path, the request is dropped
        // without an error. Native callers pass their path as it is.
        if (std::optional<std::string> owned = Folders::OwnedPath(file, PathUse::Write)) {
          Screen::SaveScreenshot(std::move(*owned));
        }
      });
}

}  // namespace quorvel
