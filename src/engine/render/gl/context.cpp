/*
 * Opens an OpenGL ES 3 context either through SDL, in a resizable window, or through EGL, with no
 * surface at all. Each factory makes an empty object first and then calls its `Open`, so that when
 * `Open` throws half-way the destructor still runs and releases just what was acquired.
 */
#include "engine/render/gl/context.h"

#include <SDL.h>
#include <epoxy/egl.h>

#include <algorithm>

#include "engine/base/failure.h"

namespace quorvel::gl {
namespace {

/// Shrinks `size`, its shape kept, until it fits `room`.
void Fit(SDL_Point& size, SDL_Point room) {
  // No room, as when the borders fill the area, leaves the size as it is.
  if (room.x <= 0 || room.y <= 0) return;
  // 1920 x 1080 in a room of 1280 x 1000 gives a height of 1080 * 1280 / 1920 = 720. Multiplying
  // first keeps the integer division from losing the ratio.
  if (size.x > room.x) size = {room.x, std::max(1, size.y * room.x / size.x)};
  // Narrowing further cannot break the width limit already met.
  if (size.y > room.y) size = {std::max(1, size.x * room.y / size.y), room.y};
}

/// A window opens no larger than the display's work area, frame and all.
void FitToWorkArea(SDL_Window& window, SDL_Point asked) {
  SDL_Rect area;
  // The display index is negative on an error, which then counts as the first display.
  if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(&window)), &area) != 0) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowBordersSize(&window, &top, &left, &bottom, &right);
  SDL_Point size = asked;
  Fit(size, {area.w - left - right, area.h - top - bottom});
  if (size.x == asked.x && size.y == asked.y) return;
  SDL_SetWindowSize(&window, size.x, size.y);
  SDL_SetWindowPosition(&window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

class WindowContext final : public Context {
 public:
  void Open(const std::string& title, int width, int height, bool fullScreen) {
    _hasVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!_hasVideo) Fail("No display: {}", SDL_GetError());
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Sized for the work area before the window exists, then again once its frame is known.
    SDL_Point size{width, height};
    if (SDL_Rect area; SDL_GetDisplayUsableBounds(0, &area) == 0) Fit(size, {area.w, area.h});
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (_window && !fullScreen) FitToWorkArea(*_window, size);
    if (_window) _context = SDL_GL_CreateContext(_window);
    if (!_context) Fail("Cannot open an OpenGL ES 3 window: {}", SDL_GetError());
  }
  // Undone in reverse order: the context needs its window, and the window needs the video
  // subsystem.
  ~WindowContext() override {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_hasVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Window* Window() const override { return _window; }

 private:
  bool _hasVideo = false;
  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
};

class SurfacelessContext final : public Context {
 public:
  void Open() {
    // Client extensions can be queried without a display, so this works before one exists.
    if (!epoxy_has_egl() || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
      Fail("Cannot draw off screen: EGL has no surfaceless platform");
    }
    _display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // The API is bound first because `eglCreateContext` makes a context for whichever one is
    // bound.
    if (eglInitialize(_display, nullptr, nullptr) && eglBindAPI(EGL_OPENGL_ES_API)) {
      const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
      _context = eglCreateContext(_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    }
    // A failure in any step above leaves `_context` empty, so this one test reports them all.
    if (!_context || !eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context)) {
      Fail("Cannot draw off screen: EGL error {:#x}", eglGetError());
    }
  }
  // The display stays initialised: ending it unloads the driver, whose entry points are cached for the process.
  ~SurfacelessContext() override {
    if (!_context) return;
    // A context that is still current would only be marked for deletion, so it is released first.
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(_display, _context);
  }

 private:
  EGLDisplay _display = EGL_NO_DISPLAY;
  EGLContext _context = EGL_NO_CONTEXT;
};

}  // namespace

std::unique_ptr<Context> Context::InWindow(const std::string& title, int width, int height, bool fullScreen) {
  auto context = std::make_unique<WindowContext>();
  context->Open(title, width, height, fullScreen);
  return context;
}

std::unique_ptr<Context> Context::OffScreen() {
  auto context = std::make_unique<SurfacelessContext>();
  context->Open();
  return context;
}

}  // namespace quorvel::gl
