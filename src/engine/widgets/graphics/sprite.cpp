/*
 * Converts a sprite's texel rectangles to the UVs that images draw with, and registers the type.
 */
#include "engine/widgets/graphics/sprite.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "engine/widgets/graphics/image_shapes.h"

namespace quorvel {

// `area` reads the member `texture`, which is declared and so initialized first; `whole` has been
// moved from by then. The texture must not be null.
Sprite::Sprite(Ref<Texture> whole)
    : texture(std::move(whole)), area(Rect::FromMinMax({}, {texture->Width(), texture->Height()})) {}

Rect Sprite::OuterUv() const { return ToUv(area); }
Rect Sprite::InnerUv() const { return ToUv(image_shapes::Inset(area, border)); }

// A 64 x 32 part starting at (64, 0) in a 256 x 128 texture gives UVs from (0.25, 0) to (0.5,
// 0.25). The lower bound of 1 prevents a division by zero.
Rect Sprite::ToUv(const Rect& texels) const {
  if (!texture) return {0, 0, 1, 1};
  const Vec2 size(std::max(texture->Width(), 1), std::max(texture->Height(), 1));
  return Rect::FromMinMax(texels.Min() / size, texels.Max() / size);
}

void DescribeSprite(reflect::Registry& types) {
  types.Class<Sprite, Asset>("Sprite")
      .Constructor<Ref<Texture>>()
      .Constructor<Ref<Texture>, Rect, Vec4>(Defaults(nullptr))
      .Field("texture", &Sprite::texture)
      .Field("area", &Sprite::area)
      .Field("border", &Sprite::border)
      .Field("pivot", &Sprite::pivot)
      .Field("pixelsPerUnit", &Sprite::pixelsPerUnit)
      .Property("NativeSize", &Sprite::NativeSize);
}

}  // namespace quorvel
