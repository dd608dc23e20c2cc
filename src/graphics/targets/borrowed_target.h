#pragma once

#include <string_view>

#include "engine/render/assets/render_texture.h"

namespace quorvel {

/// A temporary texture without depth that goes back to the engine's pool at the end of its scope.
class BorrowedTarget {
 public:
  /// Never smaller than one pixel.
  BorrowedTarget(Vec2i size, TargetFormat format)
      : _texture(RenderTexture::Borrow(std::max(size.x, 1), std::max(size.y, 1), 0, format)) {}
  BorrowedTarget(const BorrowedTarget&) = delete;
  BorrowedTarget& operator=(const BorrowedTarget&) = delete;
  ~BorrowedTarget() { RenderTexture::GiveBack(_texture); }

  const Ref<RenderTexture>& operator*() const { return _texture; }
  RenderTexture* operator->() const { return _texture.operator->(); }

 private:
  Ref<RenderTexture> _texture;
};

inline Vec2i SizeOf(const Texture& texture) { return {texture.Width(), texture.Height()}; }

/// Returns the texture in `slot`, if there is one, to the engine's pool.
inline void GiveBack(Ref<RenderTexture>& slot) { RenderTexture::GiveBack(std::exchange(slot, nullptr)); }

/// Has `slot` hold a pooled texture of this size and format, and answers whether it had to take a new one.
inline bool KeepBorrowed(Ref<RenderTexture>& slot, std::string_view name, int width, int height,
                         TargetFormat format = TargetFormat::Argb32) {
  if (slot && SizeOf(*slot) == Vec2i(width, height) && slot->Format() == format) return false;
  GiveBack(slot);
  slot = RenderTexture::Borrow(width, height, 0, format);
  slot->SetName(name);
  return true;
}

}  // namespace quorvel
