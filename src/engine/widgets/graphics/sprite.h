#pragma once

#include "engine/assets/asset.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Texture;

/// A named part of a texture; stored as ".sprite". Call `SetAllDirty` on the images that show one after changing it.
class Sprite : public Asset {
 public:
  Sprite() = default;
  /// The whole texture.
  explicit Sprite(Ref<Texture> whole);
  Sprite(Ref<Texture> atlas, Rect part, Vec4 slices = {}) : texture(std::move(atlas)), area(part), border(slices) {}

  Rect OuterUv() const;
  /// Without the border.
  Rect InnerUv() const;
  /// In canvas units.
  Vec2 NativeSize() const { return area.Size() * UnitsPerTexel(); }
  float UnitsPerTexel() const { return pixelsPerUnit > 0 ? kReferencePixelsPerUnit / pixelsPerUnit : 1; }

  /// At this density one texel covers one canvas unit.
  static constexpr float kReferencePixelsPerUnit = 100;

  Ref<Texture> texture;
  /// In texels from the lower left.
  Rect area;
  /// The texels at the left, bottom, right and top that a sliced image does not stretch.
  Vec4 border;
  /// A share of the area.
  Vec2 pivot{0.5f};
  float pixelsPerUnit = kReferencePixelsPerUnit;

 private:
  Rect ToUv(const Rect& texels) const;
};

void DescribeSprite(reflect::Registry& types);

}  // namespace quorvel
