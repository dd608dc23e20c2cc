#pragma once

#include <cstdint>

namespace quorvel::gl {

/// Owns one object of the graphics driver. It reads as empty once the context that made it has closed.
class Name {
 public:
  enum class Kind : uint8_t { Buffer, VertexArray, Texture, Framebuffer, Program };

  explicit Name(Kind kind) : _kind(kind) {}
  /// A copy starts empty, so a copied asset uploads its own data.
  Name(const Name& other) : _kind(other._kind) {}
  Name& operator=(const Name&) = delete;
  ~Name() { Reset(); }

  explicit operator bool() const { return _context == currentContext; }
  /// Makes the object when there is none.
  uint32_t Get() { return *this ? _value : Make(); }
  void Reset();

  /// Counts the contexts that were opened and closed.
  static inline uint32_t currentContext = 1;

 private:
  uint32_t Make();

  uint32_t _value = 0;
  uint32_t _context = 0;
  Kind _kind;
};

}  // namespace quorvel::gl
