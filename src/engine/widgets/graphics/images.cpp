/*
 * Turns the state of the two image widgets into meshes, hit tests and size requests. Setters only
 * store a changed value and mark what depends on it; `OnPopulateMesh` later reads the fields to
 * build the triangles. In `SpriteImage`, drawing, hit testing and measuring all go through
 * `ShownSprite`, so an override affects them alike. The geometry of sliced, tiled and filled
 * images is left to `image_shapes`.
 */
#include "engine/widgets/graphics/images.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"

namespace quorvel {

// The sprite decides the texture, the UVs and the answer of `Measure`, so marking the vertices
// alone would not be enough.
void SpriteImage::SetSprite(Ref<Sprite> sprite) {
  if (Assign(_sprite, sprite)) SetAllDirty();
}

// Passing null brings the ordinary sprite back, because `ShownSprite` falls back to it.
void SpriteImage::SetOverrideSprite(Ref<Sprite> sprite) {
  if (Assign(_overrideSprite, sprite)) SetAllDirty();
}

Ref<Texture> SpriteImage::MainTexture() const {
  const Ref<Sprite> sprite = ShownSprite();
  return sprite ? sprite->texture : nullptr;
}

void SpriteImage::SetNativeSize() {
  if (const Ref<Sprite> sprite = ShownSprite()) TakeSize(sprite->NativeSize());
}

bool SpriteImage::IsHitBy(Vec2 screenPoint, const Handle<Camera>& camera) {
  if (!Graphic::IsHitBy(screenPoint, camera)) return false;
  // With `hitAlpha` at 0 the texture stays null, and the hit on the rectangle is enough.
  const Ref<ImageTexture> texture = hitAlpha > 0 ? MainTexture().As<ImageTexture>() : nullptr;
  if (!texture || !texture->IsReadable()) return true;
  // `ShownSprite` cannot be null here, since `MainTexture` took the texture from it.
  const Rect drawn = DrawnArea(), area = ShownSprite()->area;
  const Vec2 point = GetRectTransform()->ScreenToLocal(screenPoint, camera).value();
  // Maps the point from the drawn rectangle to the sprite's part of the texture. With `drawn` from
  // (-50, -50) sized 100 x 100 and `area` from (64, 0) sized 32 x 32, the point (0, 25) gives
  // texel (80, 24).
  const Vec2 texel = area.Min() + (point - drawn.Min()) / drawn.Size() * area.Size();
  // `Contains` is tested first, so a point in the strips left free by a kept aspect misses without
  // a texel being read.
  return drawn.Contains(point) && texture->PixelAt(FloorToInt(texel.x), FloorToInt(texel.y)).a >= hitAlpha;
}

// The minimum is 0, so a layout may shrink the image to nothing. The flexible part keeps its
// default of -1, which leaves it to other components.
LayoutSizes SpriteImage::Measure(int axis) {
  const Ref<Sprite> sprite = ShownSprite();
  if (!sprite) return {0, 0};
  if (_kind != ImageKind::Sliced && _kind != ImageKind::Tiled) return {0, sprite->NativeSize()[axis]};
  // Only the borders need room, as the middle can shrink away. Axis 0 adds left and right, axis 1
  // bottom and top: borders of 12 and 8 texels at 200 pixels per unit ask for 20 * 0.5 = 10 units.
  return {0, (sprite->border[axis] + sprite->border[axis + 2]) * sprite->UnitsPerTexel()};
}

Rect SpriteImage::DrawnArea() const {
  const RectTransform& rect = *GetRectTransform();
  const Ref<Sprite> sprite = ShownSprite();
  if (!sprite || !_keepsAspect) return rect.LocalRect();
  return image_shapes::FitAspect(rect.LocalRect(), sprite->area.Size(), rect.Pivot());
}

void SpriteImage::OnPopulateMesh(WidgetMesh& mesh) {
  const Ref<Sprite> sprite = ShownSprite();
  const Color32 color = Color32::From(GetColor());
  const Rect uv = sprite ? sprite->OuterUv() : Rect{0, 0, 1, 1};
  // Tested before the missing sprite is handled, so a plain rectangle can be partly filled too.
  if (_kind == ImageKind::Filled) return image_shapes::AddFilled(mesh, DrawnArea(), uv, _fill, color);
  // Sliced and tiled images without a sprite also end here, which is why the code below may use
  // `sprite` unchecked.
  if (_kind == ImageKind::Simple || !sprite) return mesh.AddQuad(DrawnArea(), uv, color);

  const Rect area = GetRectTransform()->LocalRect();
  const Vec4 border = sprite->border * sprite->UnitsPerTexel();
  // Without a border the center is the whole image, so it is drawn even when the flag is off.
  const bool fillsCenter = _fillsCenter || !HasBorder();
  // For a tiled image the center is withheld here and added as tiles below; otherwise it would be
  // drawn twice.
  image_shapes::AddSliced(mesh, area, border, uv, sprite->InnerUv(), fillsCenter && _kind == ImageKind::Sliced, color);
  if (fillsCenter && _kind == ImageKind::Tiled) {
    // The size of one tile in canvas units: a 64 x 64 area with 16 texels of border on each side
    // leaves 32 x 32 units at 100 pixels per unit.
    const Vec2 tile = image_shapes::Inset(sprite->area, sprite->border).Size() * sprite->UnitsPerTexel();
    image_shapes::AddTiled(mesh, image_shapes::Inset(area, border), tile, sprite->InnerUv(), color);
  }
}

// The quad depends on the rectangle, `_uv` and the color but not on the texture, so the vertices
// can stay.
void TextureImage::SetTexture(Ref<Texture> texture) {
  if (Assign(_texture, texture)) SetMaterialDirty();
}

void TextureImage::SetUvRect(Rect uv) {
  if (Assign(_uv, uv)) SetVerticesDirty();
}

void TextureImage::SetNativeSize() {
  // `abs` keeps the size positive for mirrored UVs: a 512 x 256 texture with a UV size of (0.5,
  // -1) becomes 256 x 256.
  if (_texture) TakeSize(glm::round(Vec2(_texture->Width(), _texture->Height()) * glm::abs(_uv.Size())));
}

void TextureImage::OnPopulateMesh(WidgetMesh& mesh) {
  mesh.AddQuad(GetRectTransform()->LocalRect(), _uv, Color32::From(GetColor()));
}

void DescribeImageKind(reflect::Registry& types) {
  types.Enum<ImageKind::Simple, ImageKind::Sliced, ImageKind::Tiled, ImageKind::Filled>("ImageKind");
}

// `hitAlpha` can be a plain field because it is read afresh at each hit test, while the values
// that shape the mesh go through setters that mark it dirty.
void DescribeImageGraphics(reflect::Registry& types) {
  types.Class<SpriteImage, Graphic>("SpriteImage")
      .Property("Sprite", &SpriteImage::GetSprite, &SpriteImage::SetSprite, reflect::kStored)
      .Property("OverrideSprite", &SpriteImage::OverrideSprite, &SpriteImage::SetOverrideSprite)
      .Property("Kind", &SpriteImage::Kind, &SpriteImage::SetKind, reflect::kStored)
      .Property("KeepsAspect", &SpriteImage::KeepsAspect, &SpriteImage::SetKeepsAspect, reflect::kStored)
      .Property("FillsCenter", &SpriteImage::FillsCenter, &SpriteImage::SetFillsCenter, reflect::kStored)
      .Property("FillShape", &SpriteImage::GetFillShape, &SpriteImage::SetFillShape, reflect::kStored)
      .Property("FillOrigin", &SpriteImage::FillOrigin, &SpriteImage::SetFillOrigin, reflect::kStored)
      .Property("FillsClockwise", &SpriteImage::FillsClockwise, &SpriteImage::SetFillsClockwise, reflect::kStored)
      .Property("FillAmount", &SpriteImage::FillAmount, &SpriteImage::SetFillAmount, reflect::kStored)
      .Property("HasBorder", &SpriteImage::HasBorder)
      .Field("hitAlpha", &SpriteImage::hitAlpha)
      .Field("label", &SpriteImage::label);
  types.Class<TextureImage, Graphic>("TextureImage")
      .Property("Texture", &TextureImage::GetTexture, &TextureImage::SetTexture, reflect::kStored)
      .Property("UvRect", &TextureImage::UvRect, &TextureImage::SetUvRect, reflect::kStored)
      .Field("label", &TextureImage::label);
}

}  // namespace quorvel
