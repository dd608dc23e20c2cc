/*
 * Describes the graphic, image and text classes to the reflection registry under the names by
 * which reflection finds them. `DescribeGraphics` is the entry; it runs one helper for each of the
 * three groups and passes the same registry to all. Where a base is described here, it comes
 * before the classes that name it: `Graphic` in the first helper serves `SpriteImage`,
 * `TextureImage` and `Label` in the other two. Nothing is kept between calls except what the
 * registry holds.
 */
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/camera.h"
#include "engine/widgets/graphics/clip_mask.h"
#include "engine/widgets/graphics/flat_collider.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/register.h"
#include "engine/widgets/text/label.h"

namespace quorvel {
namespace {

using reflect::kStored;

// `Color` and `Material` go through their setters, so a write by reflection also marks the mesh or
// material dirty. `takesPointers` and `maskable` are plain members, and writing them sends no
// notice. `Tint` can be set but lacks `kStored`, in keeping with its being a passing effect. The
// defaults are repeated here because a member pointer does not carry those of the C++ declaration:
// `FadeTint` can be called with just a target and a duration. `IsHitBy` gains a default camera of
// null that its declaration does not have.
void DescribeGraphic(reflect::Registry& types) {
  types.Class<Graphic, Widget>("Graphic")
      .Property("Color", &Graphic::GetColor, &Graphic::SetColor, kStored)
      .Property("Material", &Graphic::GetMaterial, &Graphic::SetMaterial, kStored)
      .Property("Tint", &Graphic::Tint, &Graphic::SetTint)
      .Property("MainTexture", &Graphic::MainTexture)
      .Property("Depth", &Graphic::Depth)
      .Property("IsCulled", &Graphic::IsCulled)
      .Field("takesPointers", &Graphic::takesPointers)
      .Field("maskable", &Graphic::maskable)
      .Field("culledChanged", &Graphic::culledChanged)
      .Method("FadeTint", &Graphic::FadeTint, Defaults(true, true, true))
      .Method("FadeAlpha", &Graphic::FadeAlpha, Defaults(true))
      .Method("IsHitBy", &Graphic::IsHitBy, Defaults(nullptr))
      .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
      .Method("SetAllDirty", &Graphic::SetAllDirty)
      .Method("SetNativeSize", &Graphic::SetNativeSize);
  // Abstract, since `ModifyMesh` is pure virtual; it is described with no members, as the base of
  // the effect below.
  types.Class<MeshEffect, Widget>("MeshEffect");
  // All three are stored properties, and their setters rebuild the graphic's mesh only when the
  // value really changes.
  types.Class<ShadowEffect, MeshEffect>("ShadowEffect")
      .Property("Color", &ShadowEffect::GetColor, &ShadowEffect::SetColor, kStored)
      .Property("Offset", &ShadowEffect::Offset, &ShadowEffect::SetOffset, kStored)
      .Property("Outline", &ShadowEffect::IsOutline, &ShadowEffect::SetOutline, kStored);
  types.Class<ClipMask, Widget>("ClipMask").Field("showsGraphic", &ClipMask::showsGraphic);
  // The enumerators are template arguments, listed by hand, so a new shape has to be added to this
  // list too.
  types.Enum<FlatCollider::Shape::Circle, FlatCollider::Shape::Box, FlatCollider::Shape::Polygon>("FlatShape");
  // A `Component` and not a `Widget`. `radius`, `size` and `corners` are all described whatever
  // the shape, though `Contains` reads only the one that fits `shape`.
  types.Class<FlatCollider, Component>("FlatCollider")
      .Field("shape", &FlatCollider::shape)
      .Field("offset", &FlatCollider::offset)
      .Field("radius", &FlatCollider::radius)
      .Field("size", &FlatCollider::size)
      .Field("corners", &FlatCollider::corners)
      .Method("Contains", &FlatCollider::Contains);
}

// The two enums come first, ahead of the `Kind` and `FillShape` properties of `SpriteImage`.
void DescribeImages(reflect::Registry& types) {
  types.Enum<ImageKind::Simple, ImageKind::Sliced, ImageKind::Tiled, ImageKind::Filled>("ImageKind");
  types.Enum<FillShape::Horizontal, FillShape::Vertical, FillShape::QuarterTurn, FillShape::HalfTurn,
             FillShape::FullTurn>("FillShape");
  // `NativeSize` has a getter only; the fields beside it can be written directly.
  types.Class<Sprite, Asset>("Sprite")
      .Constructor<Ref<Texture>>()
      .Constructor<Ref<Texture>, Rect, Vec4>(Defaults(nullptr))
      .Field("texture", &Sprite::texture)
      .Field("area", &Sprite::area)
      .Field("border", &Sprite::border)
      .Field("pivot", &Sprite::pivot)
      .Field("pixelsPerUnit", &Sprite::pixelsPerUnit)
      .Property("NativeSize", &Sprite::NativeSize);
  // `OverrideSprite` has a setter but no `kStored`, unlike `Sprite`. The members inherited from
  // `Graphic` are not repeated; those that are virtual, such as `SetNativeSize`, still reach an
  // override when called through the base's member pointer.
  types.Class<SpriteImage, Graphic>("SpriteImage")
      .Property("Sprite", &SpriteImage::GetSprite, &SpriteImage::SetSprite, kStored)
      .Property("OverrideSprite", &SpriteImage::OverrideSprite, &SpriteImage::SetOverrideSprite)
      .Property("Kind", &SpriteImage::Kind, &SpriteImage::SetKind, kStored)
      .Property("KeepsAspect", &SpriteImage::KeepsAspect, &SpriteImage::SetKeepsAspect, kStored)
      .Property("FillsCenter", &SpriteImage::FillsCenter, &SpriteImage::SetFillsCenter, kStored)
      .Property("FillShape", &SpriteImage::GetFillShape, &SpriteImage::SetFillShape, kStored)
      .Property("FillOrigin", &SpriteImage::FillOrigin, &SpriteImage::SetFillOrigin, kStored)
      .Property("FillsClockwise", &SpriteImage::FillsClockwise, &SpriteImage::SetFillsClockwise, kStored)
      .Property("FillAmount", &SpriteImage::FillAmount, &SpriteImage::SetFillAmount, kStored)
      .Property("HasBorder", &SpriteImage::HasBorder)
      .Field("hitAlpha", &SpriteImage::hitAlpha)
      .Field("label", &SpriteImage::label);
  types.Class<TextureImage, Graphic>("TextureImage")
      .Property("Texture", &TextureImage::GetTexture, &TextureImage::SetTexture, kStored)
      .Property("UvRect", &TextureImage::UvRect, &TextureImage::SetUvRect, kStored)
      .Field("label", &TextureImage::label);
}

// `Font` and `RichText` offer static methods only, so they are called on the type and need no
// instance.
void DescribeText(reflect::Registry& types) {
  types.Class<Font, Asset>("Font").StaticMethod("BuiltIn", &Font::BuiltIn);
  types.Class<RichText>("RichText")
      .StaticMethod("Strip", &RichText::Strip)
      .StaticMethod("ParseColor", &RichText::ParseColor)
      .StaticMethod("DefineColor", &RichText::DefineColor);
  // The name `RichText` serves twice: above for a type, here for a property of the label. The
  // preferred sizes have no setter.
  types.Class<Label, Graphic>("Label")
      .Property("Text", &Label::Text, &Label::SetText, kStored)
      .Property("Font", &Label::GetFont, &Label::SetFont, kStored)
      .Property("FontSize", &Label::FontSize, &Label::SetFontSize, kStored)
      .Property("Bold", &Label::IsBold, &Label::SetBold, kStored)
      .Property("Italic", &Label::IsItalic, &Label::SetItalic, kStored)
      .Property("RichText", &Label::IsRichText, &Label::SetRichText, kStored)
      .Property("LineSpacing", &Label::LineSpacing, &Label::SetLineSpacing, kStored)
      .Property("Alignment", &Label::GetAlignment, &Label::SetAlignment, kStored)
      .Property("Wraps", &Label::Wraps, &Label::SetWraps, kStored)
      .Property("Truncates", &Label::Truncates, &Label::SetTruncates, kStored)
      .Property("PreferredWidth", &Label::PreferredWidth)
      .Property("PreferredHeight", &Label::PreferredHeight)
      .Field("i18nFontName", &Label::i18nFontName);
}

}  // namespace

// `DescribeGraphic` has to stay first, as the other two helpers name `Graphic` as a base.
void DescribeGraphics(reflect::Registry& types) {
  DescribeGraphic(types);
  DescribeImages(types);
  DescribeText(types);
}

}  // namespace quorvel
