/*
 * Registers the UI's graphic wrappers, their sprite and texture managers and the fly texts with
 * the reflection registry, under the names that scripts use. A wrapper's members are largely those
 * of the engine element it holds: `Forwarded` joins the wrapper's getter for that element and one
 * of the element's methods into a plain function that takes the wrapper. Lambdas fill in where the
 * script's form differs from the element's, or where the wrapper's own state must change too.
 * `DescribeUIGraphics` runs the groups so that base classes are registered ahead of the classes
 * that name them.
 */
#include "engine/base/lifetime/event.h"
#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/scene/component.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/graphics/graphic.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/graphics/sprite.h"
#include "engine/widgets/layout/layout.h"
#include "ui/core/ui_item.h"
#include "ui/graphics/head_fly_text.h"
#include "ui/graphics/raw_img_anim.h"
#include "ui/graphics/sprite_manager.h"
#include "ui/graphics/texture_manager.h"
#include "ui/graphics/ui_image.h"
#include "ui/graphics/ui_raw_image.h"
#include "ui/register.h"

namespace quorvel {
namespace {

/// A member of the element as the wrapper's own; `kView` gives the element.
template <auto kView, auto kMember>
struct Forwarded;

// Chosen for methods that are not const, with any parameters. The types are deduced from the two
// member pointers, so callers name only the members. `Element` is the class that declares the
// method and may be a base of the one the view leads to, so inherited methods work as well.
template <class Wrapper, class View, View (Wrapper::*kView)() const, class Result, class Element, class... Args,
          Result (Element::*kMethod)(Args...)>
struct Forwarded<kView, kMethod> {
  // Calls the view getter, dereferences what it returns, and calls the method on that. The view is
  // a temporary that lives until the call is over. The arguments are passed on as named variables,
  // so those taken by value are copied, and a method with an rvalue reference parameter would not
  // compile.
  static Result Call(Wrapper& self, Args... args) { return (*(self.*kView)().*kMethod)(args...); }
};

// A const method has a different type, which the form above does not match. This one takes getters
// without parameters; a const method with parameters matches neither and fails to compile, as the
// general template has no definition.
template <class Wrapper, class View, View (Wrapper::*kView)() const, class Result, class Element,
          Result (Element::*kGetter)() const>
struct Forwarded<kView, kGetter> {
  static Result Call(Wrapper& self) { return (*(self.*kView)().*kGetter)(); }
};

// These three fix the view, so a registration names just the element's method. Each is an ordinary
// function pointer with the wrapper as its first parameter. Overloaded methods need a cast to pick
// one, since the type is deduced from the pointer.
template <auto kMember>
constexpr auto OfGraphic = &Forwarded<&UIGraphic::graphic, kMember>::Call;
template <auto kMember>
constexpr auto OfImage = &Forwarded<&UIImage::image, kMember>::Call;
template <auto kMember>
constexpr auto OfRawImage = &Forwarded<&UIRawImage::RawImage, kMember>::Call;

// The event is a template argument, so the lambdas need no capture and each event gets its own
// pair of functions. The callback is added to the element's event, not to anything in the wrapper.
template <Event<> Graphic::*kEvent>
void DescribeDirtyCallback(reflect::ClassBuilder<UIGraphic>& graphic, const char* add, const char* remove) {
  graphic.Method(add, [](UIGraphic& self, const Callback<void()>& action) { (*self.graphic().*kEvent).Add(action); })
      .Method(remove,
              [](UIGraphic& self, const Callback<void()>& action) { (*self.graphic().*kEvent).Remove(action); });
}

void SetClipRect(UIMaskableGraphic& self, Rect clipRect, bool validRect) {
  // With `validRect` false the rectangle is ignored and the graphic's own clip is removed. The
  // function is registered under two names below, so a script's `Cull` also sets or removes the
  // clip.
  self.graphic()->ownClip = validRect ? std::optional(clipRect) : std::nullopt;
}

void DescribeGraphics(reflect::Registry& types) {
  auto graphic = types.Class<UIGraphic, UIUIBehaviour>("UIGraphic");
  // Members whose lambda returns a reference, such as `raycastTarget`, give access to the
  // element's field itself and need no setter. `GetPixelAdjustedRect` returns the plain local
  // rectangle, in keeping with `PixelAdjustPoint`, which returns its point unchanged. `Rebuild`
  // ignores the step it is given and asks for the current mesh, whose value it drops.
  graphic
      .Property("canvas", OfGraphic<&Graphic::GetCanvas>)
      // A graphic draws itself here.
      .Property("canvasRenderer", &UIGraphic::graphic)
      .Property("color", OfGraphic<&Graphic::GetColor>, OfGraphic<&Graphic::SetColor>)
      .StaticProperty("defaultGraphicMaterial", &Graphic::DefaultMaterial)
      .Property("defaultMaterial", [](UIGraphic&) { return Graphic::DefaultMaterial(); })
      .Property("depth", OfGraphic<&Graphic::Depth>)
      .Property("mainTexture", OfGraphic<&Graphic::MainTexture>)
      .Property("material", OfGraphic<&Graphic::GetMaterial>, OfGraphic<&Graphic::SetMaterial>)
      .Property("materialForRendering", OfGraphic<&Graphic::MaterialForDrawing>)
      .Property("raycastTarget", [](UIGraphic& self) -> bool& { return self.graphic()->takesPointers; })
      .Property("rectTransform", OfGraphic<&Graphic::GetRectTransform>)
      .Method("CrossFadeAlpha", OfGraphic<&Graphic::FadeAlpha>)
      .Method("CrossFadeColor", OfGraphic<&Graphic::FadeTint>, Defaults(true))
      .Method("GetPixelAdjustedRect", [](UIGraphic& self) { return self.graphic()->GetRectTransform()->LocalRect(); })
      // Canvases here do not snap to pixels, and have no steps to report the end of.
      .Method("PixelAdjustPoint", [](UIGraphic&, Vec2 point) { return point; })
      .Method("GraphicUpdateComplete", [](UIGraphic&) {})
      .Method("LayoutComplete", [](UIGraphic&) {})
      .Method("Raycast", OfGraphic<&Graphic::IsHitBy>)
      .Method("Rebuild", [](UIGraphic& self, int /*update*/) { self.graphic()->CurrentMesh(); })
      .Method("SetAllDirty", OfGraphic<&Graphic::SetAllDirty>)
      .Method("SetLayoutDirty", OfGraphic<&Graphic::SetLayoutDirty>)
      .Method("SetMaterialDirty", OfGraphic<&Graphic::SetMaterialDirty>)
      .Method("SetVerticesDirty", OfGraphic<&Graphic::SetVerticesDirty>)
      .Method("SetNativeSize", OfGraphic<&Graphic::SetNativeSize>);
  DescribeDirtyCallback<&Graphic::layoutDirtied>(graphic, "RegisterDirtyLayoutCallback",
                                                 "UnregisterDirtyLayoutCallback");
  DescribeDirtyCallback<&Graphic::materialDirtied>(graphic, "RegisterDirtyMaterialCallback",
                                                   "UnregisterDirtyMaterialCallback");
  DescribeDirtyCallback<&Graphic::verticesDirtied>(graphic, "RegisterDirtyVerticesCallback",
                                                   "UnregisterDirtyVerticesCallback");

  // `onCullStateChanged` spells out `auto&` because a lambda would otherwise return a copy of the
  // event, and listeners added to a copy would never be called. The two recalculations only mark
  // the vertices or the material dirty. Writing `maskable` sets the field alone and marks nothing.
  types.Class<UIMaskableGraphic, UIGraphic>("UIMaskableGraphic")
      .Property("maskable", [](UIMaskableGraphic& self) -> bool& { return self.graphic()->maskable; })
      .Property(
          "onCullStateChanged", [](UIMaskableGraphic & self) -> auto& { return self.graphic()->culledChanged; })
      .Method("SetClipRect", &SetClipRect)
      .Method("Cull", &SetClipRect)
      // Masks clip by rectangle, so they leave the material as it is.
      .Method("GetModifiedMaterial", [](UIMaskableGraphic&, Ref<Material> baseMaterial) { return baseMaterial; })
      .Method("RecalculateClipping", [](UIMaskableGraphic& self) { self.graphic()->SetVerticesDirty(); })
      .Method("RecalculateMasking", [](UIMaskableGraphic& self) { self.graphic()->SetMaterialDirty(); });
  types.Class<UIMaskableGraphicWithRes, UIMaskableGraphic>("UIMaskableGraphicWithRes")
      .Field("IsAwake", &UIMaskableGraphicWithRes::IsAwake, reflect::kUnstored)
      .Field("IsAlareadSetTexture", &UIMaskableGraphicWithRes::IsAlareadSetTexture, reflect::kUnstored);
}

template <int kAxis, float LayoutSizes::*kSize>
float LayoutSize(UIImage& self) {
  // Axis and member are template arguments, so each of the six size properties is a function of
  // its own: `minWidth` is the `min` of the horizontal measurement. Nothing is kept here between
  // calls, so reading all six asks the image to measure six times.
  return self.image()->Measure(kAxis).*kSize;
}

void DescribeImages(reflect::Registry& types) {
  types.Class<UIImage, UIMaskableGraphicWithRes>("UIImage")
      .Property("image", &UIImage::image)
      .Field("HasAssignment", &UIImage::HasAssignment, reflect::kUnstored)
      .Field("SpriteName", &UIImage::SpriteName, reflect::kUnstored)
      .Method("LoadSprite", &UIImage::LoadSprite)
      .Method("OnDestroy", &UIImage::OnDestroy)
      .Property("alphaHitTestMinimumThreshold", [](UIImage& self) -> float& { return self.image()->hitAlpha; })
      .StaticProperty("defaultETC1GraphicMaterial", &Graphic::DefaultMaterial)
      // Scripts set these two through `ImageHelper`.
      .Property(
          "sprite", OfImage<&SpriteImage::GetSprite>,
          [](UIImage& self, Ref<Sprite> sprite) {
            // The setter is written out, rather than forwarded, because this flag on the wrapper
            // has to change together with the element's sprite. It is set for a null sprite too.
            // Setting the sprite directly on the element leaves the flag as it was.
            self.HasAssignment = true;
            self.image()->SetSprite(std::move(sprite));
          },
          reflect::kHidden)
      .Property("fillAmount", OfImage<&SpriteImage::FillAmount>, OfImage<&SpriteImage::SetFillAmount>, reflect::kHidden)
      .Property("fillCenter", OfImage<&SpriteImage::FillsCenter>, OfImage<&SpriteImage::SetFillsCenter>)
      .Property("fillClockwise", OfImage<&SpriteImage::FillsClockwise>, OfImage<&SpriteImage::SetFillsClockwise>)
      .Property("fillMethod", OfImage<&SpriteImage::GetFillShape>, OfImage<&SpriteImage::SetFillShape>)
      .Property("fillOrigin", OfImage<&SpriteImage::FillOrigin>, OfImage<&SpriteImage::SetFillOrigin>)
      .Property("preserveAspect", OfImage<&SpriteImage::KeepsAspect>, OfImage<&SpriteImage::SetKeepsAspect>)
      .Property("type", OfImage<&SpriteImage::Kind>, OfImage<&SpriteImage::SetKind>)
      .Property("overrideSprite", OfImage<&SpriteImage::OverrideSprite>, OfImage<&SpriteImage::SetOverrideSprite>)
      .Property("hasBorder", OfImage<&SpriteImage::HasBorder>)
      .Property("pixelsPerUnit",
                [](UIImage& self) {
                  const Ref<Sprite> shown = self.image()->ShownSprite();
                  // The inverse of the sprite's scale: 0.01 units per texel give 100 pixels per
                  // unit. With no sprite shown there is nothing to ask, and the answer is 1.
                  return shown ? 1 / shown->UnitsPerTexel() : 1;
                })
      .Property("minWidth", &LayoutSize<kHorizontal, &LayoutSizes::min>)
      .Property("minHeight", &LayoutSize<kVertical, &LayoutSizes::min>)
      .Property("preferredWidth", &LayoutSize<kHorizontal, &LayoutSizes::preferred>)
      .Property("preferredHeight", &LayoutSize<kVertical, &LayoutSizes::preferred>)
      .Property("flexibleWidth", &LayoutSize<kHorizontal, &LayoutSizes::flexible>)
      .Property("flexibleHeight", &LayoutSize<kVertical, &LayoutSizes::flexible>)
      .Property("layoutPriority", OfImage<&SpriteImage::LayoutPriority>)
      .Method("IsRaycastLocationValid", OfImage<&SpriteImage::IsHitBy>)
      .Method("CalculateLayoutInputHorizontal", [](UIImage& self) { self.image()->Measure(kHorizontal); })
      .Method("CalculateLayoutInputVertical", [](UIImage& self) { self.image()->Measure(kVertical); })
      // Values read from a file are kept in range.
      .Method("OnAfterDeserialize",
              [](UIImage& self) {
                SpriteImage& image = *self.image();
                // Not idle: it sends the stored amount through the setter, the way that a script's
                // value takes.
                image.SetFillAmount(image.FillAmount());
                // Origins 0 to 3 are kept; -1 or 4, for example, becomes 0.
                if (image.FillOrigin() < 0 || image.FillOrigin() > 3) image.SetFillOrigin(0);
              })
      .Method("OnBeforeSerialize", [](UIImage&) {});

  // Each function takes the image as its first argument. `SetColorEx` is registered twice under
  // one name, once for a whole colour and once for four numbers, so the arguments decide which one
  // a script calls.
  types.StaticClass("ImageHelper")
      .StaticMethod("SetSpriteByNameEx",
                    [](UIImage& image, std::optional<std::string> name) {
                      // Only an absent name releases the sprite. An empty string is still a name
                      // and goes to `LoadSprite`.
                      name ? image.LoadSprite(*name) : image.ReleaseSprite();
                    })
      .StaticMethod("ClearSpriteEx", [](UIImage* image) { SpriteManager::Instance().UnloadImageSprite(image); })
      .StaticMethod("SetFillAmountEx", OfImage<&SpriteImage::SetFillAmount>)
      .StaticMethod("GetFillAmountEx", OfImage<&SpriteImage::FillAmount>)
      .StaticMethod("SetColorEx", OfImage<&SpriteImage::SetColor>)
      .StaticMethod("SetColorEx",
                    [](UIImage& image, float r, float g, float b, float a) {
                      image.image()->SetColor({r, g, b, a});
                    })
      .StaticMethod("GetColorEx", [](UIImage& image, float& r, float& g, float& b, float& a) {
        // The colour is read once, so the four results belong to the same value. They go back
        // through the reference parameters, and whatever the caller had in them is overwritten.
        const Color color = image.image()->GetColor();
        r = color.r, g = color.g, b = color.b, a = color.a;
      });
  types.Class<SpriteManager>("SpriteManager")
      .StaticProperty("Instance", &SpriteManager::Instance)
      .Property("AtlasCount", &SpriteManager::AtlasCount)
      .Method("CreateSpriteFromTexture", &SpriteManager::CreateSpriteFromTexture)
      .Method("Release", &SpriteManager::Release)
      .Method("LoadSprite", &SpriteManager::LoadSprite)
      .Method("UnloadSprite", &SpriteManager::UnloadSprite)
      .Method("UnloadImageSprite", &SpriteManager::UnloadImageSprite)
      .Method("GetAtlas", &SpriteManager::GetAtlas)
      .Method("GetSpritePadding", &SpriteManager::GetSpritePadding);
}

// Ignores its index and is always `float`. Expanding it over an index sequence gives a function as
// many separate `float` parameters as there are indices, which a lambda with a fixed signature
// could not otherwise spell briefly.
template <size_t>
using Channel = float;

/// Scripts pass the four tints as sixteen numbers.
template <size_t... kIndex>
void DescribeTints(reflect::ClassBuilder<UIRawImage>& image, std::index_sequence<kIndex...>) {
  using Channels = std::array<float, sizeof...(kIndex)>;
  // The numbers are gathered into an array whose bytes are then read as `Tints`, so their order is
  // the order in memory: numbers 0 to 3 make the first tint, 4 to 7 the second, and so on.
  // `std::bit_cast` compiles only when both types have the same size, so a change to `Tints` that
  // alters its size is caught here at compile time.
  image
      .Method("SetTextureAMWithMaskColor",
              [](UIRawImage& self, const std::string& name, Channel<kIndex>... channels) {
                self.SetTextureAMWithMaskColor(name, std::bit_cast<UIRawImage::Tints>(Channels{channels...}));
              })
      .Method("SetMaskMaterialColor", [](UIRawImage& self, Channel<kIndex>... channels) {
        self.SetMaskMaterialColor(std::bit_cast<UIRawImage::Tints>(Channels{channels...}));
      });
}

void DescribeRawImages(reflect::Registry& types) {
  using enum RawImageMaterialType;
  types.Enum<NONE, SINGLE_WITH_MATERIAL, NORMAL, TRIPLE_WITH_COLOR_MASK>("RawImageMaterialType");
  auto image = types.Class<UIRawImage, UIMaskableGraphicWithRes>("UIRawImage");
  // The element is reached through the property `RawImage`, and `uvRect` is forwarded to it.
  // Loading and clearing go to the wrapper's own methods instead, since the wrapper has the
  // resource name and the loaded state. `MaterialType` has a setter, while `CurrentResourceName`
  // and `IsLoaded` are registered with a getter only.
  image.Property("RawImage", &UIRawImage::RawImage)
      .Property("RawImageMaterial", &UIRawImage::RawImageMaterial)
      .Property("CurrentResourceName", &UIRawImage::CurrentResourceName)
      .Property("IsLoaded", &UIRawImage::IsLoaded)
      .Property("MaterialType", &UIRawImage::MaterialType, &UIRawImage::SetMaterialType)
      .Field("isSequence", &UIRawImage::isSequence, reflect::kUnstored)
      .Field("_isLoaded", &UIRawImage::_isLoaded, reflect::kUnstored)
      .Property("uvRect", OfRawImage<&TextureImage::UvRect>, OfRawImage<&TextureImage::SetUvRect>)
      .Method("SetColor",
              [](UIRawImage& self, float r, float g, float b, float a) {
                self.RawImage()->SetColor({r, g, b, a});
              })
      .Method("SetTexture", &UIRawImage::SetTexture)
      .Method("SetTextureWithMaterial", &UIRawImage::SetTextureWithMaterial)
      .Method("SetTextureA", &UIRawImage::SetTextureA)
      .Method("SetTextureAM", &UIRawImage::SetTextureAM)
      .Method("SetUnmanagedTexture", &UIRawImage::SetUnmanagedTexture)
      .Method("ClearLoadingTexture", &UIRawImage::ClearLoadingTexture)
      .Method("ClearTexture", &UIRawImage::ClearTexture)
      .Method("OnDestroy", &UIRawImage::OnDestroy)
      .Method("OnLoaded", &UIRawImage::OnLoaded);
  // Sixteen is four tints of four channels. The count sets the number of script arguments for both
  // tint methods, and it has to match the size of `Tints`.
  DescribeTints(image, std::make_index_sequence<16>());

  types.Class<TextureManager>("TextureManager")
      .StaticProperty("Instance", &TextureManager::Instance)
      .Property("Count", &TextureManager::Count);
  types.Class<UITextureManager>("UITextureManager")
      .StaticProperty("Instance", &UITextureManager::Instance)
      .Method("SetTexture", &UITextureManager::SetTexture)
      .Method("SetTextureA", &UITextureManager::SetTextureA)
      .Method("ClearTexture", &UITextureManager::ClearTexture);
  types.Class<RawImgAnimManager>("RawImgAnimManager")
      .StaticProperty("Instance", &RawImgAnimManager::Instance)
      .Method("AddRawImageAnim", &RawImgAnimManager::AddRawImageAnim)
      .Method("DelRawImageAnim", &RawImgAnimManager::DelRawImageAnim);
}

}  // namespace

void DescribeUIGraphics(reflect::Registry& types) {
  // Must stay ahead of the next two: it registers `UIMaskableGraphicWithRes`, which both `UIImage`
  // and `UIRawImage` name as their base.
  DescribeGraphics(types);
  DescribeImages(types);
  DescribeRawImages(types);
  types.Class<UIHeadFlyText>("UIHeadFlyText")
      .Field("IsDead", &UIHeadFlyText::IsDead)
      .Field("unitID", &UIHeadFlyText::unitID)
      .Field("gameObject", &UIHeadFlyText::gameObject)
      .Property("UICamera", &UIHeadFlyText::UICamera);
  // Scripts reach the manager through `Instance`. `onFlyTextDead` is registered as a field, so
  // they work with the member itself, without a function in between.
  types.Class<UIHeadFlyTextManager, Component>("UIHeadFlyTextManager")
      .StaticProperty("Instance", &UIHeadFlyTextManager::Instance)
      .Field("onFlyTextDead", &UIHeadFlyTextManager::onFlyTextDead)
      .Method("CreateHeadFlyText", &UIHeadFlyTextManager::CreateHeadFlyText)
      .Method("ClearFlyTextList", &UIHeadFlyTextManager::ClearFlyTextList);
}

}  // namespace quorvel
