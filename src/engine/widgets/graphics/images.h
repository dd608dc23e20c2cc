#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/graphics/graphic.h"
#include "engine/widgets/graphics/image_shapes.h"
#include "engine/widgets/graphics/sprite.h"
#include "engine/widgets/layout/layout.h"

namespace quorvel {

enum class ImageKind { Simple, Sliced, Tiled, Filled };

/// Shows a sprite, or a plain rectangle without one.
class SpriteImage : public Graphic, public LayoutSource {
 public:
  Ref<Sprite> GetSprite() const { return _sprite; }
  virtual void SetSprite(Ref<Sprite> sprite);
  /// Shown in place of the sprite, as by a pressed button. It is not stored.
  Ref<Sprite> OverrideSprite() const { return _overrideSprite; }
  virtual void SetOverrideSprite(Ref<Sprite> sprite);
  Ref<Sprite> ShownSprite() const { return _overrideSprite ? _overrideSprite : _sprite; }
  bool HasBorder() const { return ShownSprite() && ShownSprite()->border != Vec4(); }

  ImageKind Kind() const { return _kind; }
  void SetKind(ImageKind kind) { Reshape(_kind, kind); }
  /// For the simple and filled kinds.
  bool KeepsAspect() const { return _keepsAspect; }
  void SetKeepsAspect(bool keeps) { Reshape(_keepsAspect, keeps); }
  /// For the sliced and tiled kinds.
  bool FillsCenter() const { return _fillsCenter; }
  void SetFillsCenter(bool fills) { Reshape(_fillsCenter, fills); }

  const ImageFill& Fill() const { return _fill; }
  FillShape GetFillShape() const { return _fill.shape; }
  void SetFillShape(FillShape shape) { Reshape(_fill.shape, shape); }
  int FillOrigin() const { return _fill.origin; }
  void SetFillOrigin(int origin) { Reshape(_fill.origin, origin); }
  bool FillsClockwise() const { return _fill.clockwise; }
  void SetFillsClockwise(bool clockwise) { Reshape(_fill.clockwise, clockwise); }
  float FillAmount() const { return _fill.amount; }
  void SetFillAmount(float amount) { Reshape(_fill.amount, Clamp01(amount)); }

  Ref<Texture> MainTexture() const override;
  void SetNativeSize() override;
  bool IsHitBy(Vec2 screenPoint, const Handle<Camera>& camera) override;
  LayoutSizes Measure(int axis) override;

  /// Above 0, texels with less alpha let pointers through. It needs a readable texture, stretched over the rectangle.
  float hitAlpha = 0;
  /// For the template's author; the game reads 1 as "show the variant for the current language".
  int label = 0;

 protected:
  void OnPopulateMesh(WidgetMesh& mesh) override;
  /// The rectangle, narrowed to the sprite's proportions when those are kept.
  Rect DrawnArea() const;

  template <class T>
  void Reshape(T& field, const std::type_identity_t<T>& value) {
    if (Assign(field, value)) SetVerticesDirty();
  }

 private:
  Ref<Sprite> _sprite;
  Ref<Sprite> _overrideSprite;
  ImageFill _fill;
  ImageKind _kind = ImageKind::Simple;
  bool _keepsAspect = false;
  bool _fillsCenter = true;
};

/// Shows any texture, such as a camera's target or a film.
class TextureImage : public Graphic {
 public:
  Ref<Texture> GetTexture() const { return _texture; }
  void SetTexture(Ref<Texture> texture);
  Rect UvRect() const { return _uv; }
  void SetUvRect(Rect uv);

  Ref<Texture> MainTexture() const override { return _texture; }
  void SetNativeSize() override;

  /// As `SpriteImage::label`.
  int label = 0;

 protected:
  void OnPopulateMesh(WidgetMesh& mesh) override;

 private:
  Ref<Texture> _texture;
  Rect _uv{0, 0, 1, 1};
};

void DescribeImageKind(reflect::Registry& types);
void DescribeImageGraphics(reflect::Registry& types);

}  // namespace quorvel
