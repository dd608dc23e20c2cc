/*
 * Shows sprites by name on a wrapped image element and registers the wrapped graphics for scripts.
 * LoadSprite records the wanted name and asks SpriteManager for the sprite; OnSpriteLoaded
 * compares what arrives with that name and either puts it on the element or gives its atlas
 * reference back. A request made before OnCreate is only noted and is carried out there. At most
 * one assigned sprite holds a reference at a time, recorded in _assignedName, until a new sprite,
 * ReleaseSprite or OnDestroy returns it.
 */
#include "ui/graphics/ui_image.h"

#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/graphics/sprite.h"
#include "engine/widgets/layout/layout.h"
#include "ui/graphics/describe_forwarded.h"
#include "ui/localisation/font_manager.h"

namespace quorvel {

// IsAwake is set first, because LoadSprite merely stores the name while it is false. Without an
// earlier request the name is taken from the sprite that the element already shows, for which no
// reference is recorded.
void UIImage::OnCreate() {
  IsAwake = true;
  if (!image()) SetRawObject(GetComponent<SpriteImage>());
  if (IsAlareadSetTexture) {
    LoadSprite(SpriteName.value_or(""));
  } else if (const Ref<Sprite> own = image()->GetSprite()) {
    SpriteName = own->Name();
  }
}

void UIImage::LoadSprite(const std::string& name) {
  // Also when the sprite is shown already, so that an older load still under way no longer answers.
  SpriteName = name;
  if (!IsAwake) {
    IsAlareadSetTexture = true;
  } else if (!Shows(name)) {
    // The answer may come inside this call when the atlas is already held, so SpriteName has to be
    // set before. An older handler replaced here is not withdrawn: its sprite may still arrive,
    // and OnSpriteLoaded gives the reference back if the name is no longer wanted.
    _pending = SpriteManager::Instance().Request(Translated(name), {this, &UIImage::OnSpriteLoaded});
  }
}

// With the label set and a language of "de", "title" becomes "title_de" if the sprite mapping
// knows that name, and stays "title" if not. The element must exist, since its label is read.
std::string UIImage::Translated(const std::string& name) const {
  if (image()->label != TRANSLATE) return name;
  const std::string variant = text::Format(LANG_SPRITENAME_FORMAT, name, FontManager::Instance().Lang);
  return SpriteManager::Instance().Knows(variant) ? variant : name;
}

// Compares with the name of the sprite itself, which may be a language variant. If "title" is
// asked for again while "title_de" is shown, the answer is no; the sprite is requested once more
// and OnSpriteLoaded returns the extra reference.
bool UIImage::Shows(const std::string& name) const {
  const Ref<Sprite> shown = image()->GetSprite();
  return shown && shown->Name() == name;
}

void UIImage::OnSpriteLoaded(Ref<Sprite> sprite) {
  const std::string& name = sprite->Name();
  // Only its own arrival forgets the pending load: a later one must stay withdrawable on destruction.
  if (_pending && _pending->spriteName == name) _pending = nullptr;
  // The element is tested first, since Translated reads its label. Both names are accepted,
  // because the request may have gone out for the variant while SpriteName holds the plain name.
  const bool isWanted = image() && SpriteName && (name == *SpriteName || name == Translated(*SpriteName));
  // Each arrival brings one reference. A sprite already on the element gives it back too, so that
  // showing it again does not add a second one.
  if (!isWanted || Shows(name)) return SpriteManager::Instance().UnloadSprite(name);
  // The old sprite goes before _assignedName is overwritten, as that name records which atlas to
  // give back. When "b" replaces an assigned "a", this also resets SpriteName, so afterwards only
  // _assignedName says "b".
  ReleaseSprite();
  HasAssignment = true;
  _assignedName = name;
  image()->SetSprite(sprite);
}

// HasAssignment stays true afterwards, so it is the emptied name that makes a second call do
// nothing and keeps one reference from being given back twice.
void UIImage::ReleaseSprite() {
  if (!HasAssignment || _assignedName.empty()) return;
  SpriteManager::Instance().UnloadSprite(std::exchange(_assignedName, {}));
  if (image()) image()->SetSprite(nullptr);
  SpriteName.reset();
}

// The pending load is withdrawn first, so that it brings no sprite to a wrapper that is going
// away. SpriteName is reset here as well, because ReleaseSprite returns early when nothing was
// assigned.
void UIImage::OnDestroy() {
  if (_pending) std::exchange(_pending, nullptr)->Withdraw();
  ReleaseSprite();
  SpriteName.reset();
}

namespace {

template <auto kMember>
constexpr auto OfGraphic = &Forwarded<&UIGraphic::graphic, kMember>::Call;
template <auto kMember>
constexpr auto OfImage = &Forwarded<&UIImage::image, kMember>::Call;

// The event is a template argument, so the lambdas need no capture. Unary * binds tighter than .*,
// so the handle is dereferenced before the event is picked from the element.
template <Event<> Graphic::*kEvent>
void DescribeDirtyCallback(reflect::ClassBuilder<UIGraphic>& graphic, const char* add, const char* remove) {
  graphic.Method(add, [](UIGraphic& self, const Callback<void()>& action) { (*self.graphic().*kEvent).Add(action); })
      .Method(remove,
              [](UIGraphic& self, const Callback<void()>& action) { (*self.graphic().*kEvent).Remove(action); });
}

// With validRect false the rectangle is ignored and the element's own clip is removed.
void SetClipRect(UIMaskableGraphic& self, Rect clipRect, bool validRect) {
  self.graphic()->ownClip = validRect ? std::optional(clipRect) : std::nullopt;
}

// Measures the element anew at each read and picks one size from the result: minWidth, for one,
// takes min from the horizontal axis.
template <int kAxis, float LayoutSizes::*kSize>
float LayoutSize(UIImage& self) {
  return self.image()->Measure(kAxis).*kSize;
}

}  // namespace

void DescribeUIGraphic(reflect::Registry& types) {
  auto graphic = types.Class<UIGraphic, UIUIBehaviour>("UIGraphic");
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

  // SetClipRect and Cull share one function, so both store the rectangle as the element's own clip
  // or remove it.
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

void DescribeUIImage(reflect::Registry& types) {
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
            // No _assignedName is recorded, since no atlas reference is taken here. If none was
            // recorded before, ReleaseSprite leaves this sprite on the element.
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
                  // The answer is the inverse of the units that one texel covers: 0.01 units per
                  // texel give 100 pixels per unit. Without a sprite it is 1.
                  const Ref<Sprite> shown = self.image()->ShownSprite();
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
                // Setting the fill amount to its own value sends it through the setter once more.
                // An origin from 0 to 3 is kept, while -1 or 4 becomes 0.
                image.SetFillAmount(image.FillAmount());
                if (image.FillOrigin() < 0 || image.FillOrigin() > 3) image.SetFillOrigin(0);
              })
      .Method("OnBeforeSerialize", [](UIImage&) {});

  types.StaticClass("ImageHelper")
      .StaticMethod("SetSpriteByNameEx",
                    [](UIImage& image, std::optional<std::string> name) {
                      // No name takes the assigned sprite off, whereas an empty string still
                      // counts as a name and goes to LoadSprite.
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
        // The colour is read once, so that the four numbers belong together.
        const Color color = image.image()->GetColor();
        r = color.r, g = color.g, b = color.b, a = color.a;
      });
}

}  // namespace quorvel
