/*
 * Creates and deletes a driver object according to its kind, and ties it to the context that was
 * current when it was made.
 */
#include "engine/render/gl/name.h"

#include <epoxy/gl.h>

#include "engine/base/log.h"

namespace quorvel::gl {

uint32_t Name::Make() {
  switch (_kind) {
    case Kind::Buffer:
      glGenBuffers(1, &_value);
      break;
    case Kind::VertexArray:
      glGenVertexArrays(1, &_value);
      break;
    case Kind::Texture:
      glGenTextures(1, &_value);
      break;
    case Kind::Framebuffer:
      glGenFramebuffers(1, &_value);
      break;
    case Kind::Program:
      _value = glCreateProgram();
      break;
  }
  // This stamp is what makes the name read as full until the context count moves on.
  _context = currentContext;
  return _value;
}

// The stamp is cleared even when nothing is deleted, so a second call does nothing: no context has
// the number 0.
void Name::Reset() {
  // Another thread has no context; what it drops is freed when the context closes.
  if (std::exchange(_context, 0) != currentContext || !IsMainThread()) return;
  switch (_kind) {
    case Kind::Buffer:
      return glDeleteBuffers(1, &_value);
    case Kind::VertexArray:
      return glDeleteVertexArrays(1, &_value);
    case Kind::Texture:
      return glDeleteTextures(1, &_value);
    case Kind::Framebuffer:
      return glDeleteFramebuffers(1, &_value);
    case Kind::Program:
      return glDeleteProgram(_value);
  }
}

}  // namespace quorvel::gl
