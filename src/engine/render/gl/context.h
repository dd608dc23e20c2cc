#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace quorvel::gl {

/// An OpenGL ES 3 context, current on the thread that made it.
class Context {
 public:
  /// These throw when the machine cannot give one. A window is made smaller, its shape kept, to fit the display's work
  /// area.
  static std::unique_ptr<Context> InWindow(const std::string& title, int width, int height, bool fullScreen);
  static std::unique_ptr<Context> OffScreen();

  virtual ~Context() = default;
  virtual SDL_Window* Window() const { return nullptr; }
};

}  // namespace quorvel::gl
