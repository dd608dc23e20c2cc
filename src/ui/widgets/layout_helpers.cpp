#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/engine_object.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/controls/drop_down.h"
#include "engine/widgets/controls/slider.h"
#include "engine/widgets/controls/toggle.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/graphics/sprite.h"
#include "engine/widgets/layout/layout.h"
#include "ui/graphics/sprite_manager.h"
#include "ui/graphics/ui_raw_image.h"
#include "ui/register.h"

namespace quorvel {
namespace {

/// A scene object or a transform. One without a rectangle is ignored, and reads as zeros.
using Target = const Handle<EngineObject>&;

Handle<RectTransform> RectOf(Target target) {
  const auto object = target.As<SceneObject>();
  return object ? RectTransform::Of(*object) : target.As<RectTransform>();
}

/// A rectangle that is not laid out yet answers with its hint, or else for its parent.
float Extent(const Handle<RectTransform>& rect, int axis) {
  if (!rect) return 0;
  if (const float own = rect->Size()[axis]; own > 0) return own;
  const auto hints = rect->GetComponent<LayoutHints>();
  return hints ? hints->PreferredSize()[axis] : Extent(rect->ParentRect(), axis);
}

float GetWidth(const Handle<RectTransform>& rect) { return Extent(rect, kHorizontal); }
float GetHeight(const Handle<RectTransform>& rect) { return Extent(rect, kVertical); }

using Reader = Vec2 (*)(const Handle<RectTransform>&);
Vec2 SizeOf(const Handle<RectTransform>& rect) { return {GetWidth(rect), GetHeight(rect)}; }
Vec2 CornerOf(const Handle<RectTransform>& rect) { return rect->LocalRect().Min(); }
Vec2 PivotOf(const Handle<RectTransform>& rect) { return rect->Pivot(); }
Vec2 DeltaOf(const Handle<RectTransform>& rect) { return rect->SizeDelta(); }
Vec2 PlaceOf(const Handle<RectTransform>& rect) { return rect->AnchoredPosition(); }

template <Reader kRead, int kAxis>
float GetOne(Target target) {
  const auto rect = RectOf(target);
  return rect ? kRead(rect)[kAxis] : 0;
}

template <Reader kRead>
void GetBoth(Target target, float& x, float& y) {
  x = GetOne<kRead, 0>(target), y = GetOne<kRead, 1>(target);
}

template <void (RectTransform::*kWrite)(Vec2)>
void SetBoth(Target target, float x, float y) {
  if (const auto rect = RectOf(target)) (*rect.*kWrite)({x, y});
}

template <int kAxis>
void SetExtent(Target target, float size) {
  if (const auto rect = RectOf(target)) rect->SetSizeOnAxis(kAxis, size);
}

/// From the parent's right edge, or from its bottom.
template <int kAxis>
void Dock(Target target, float inset) {
  if (const auto rect = RectOf(target))
    rect->DockToEdge(kAxis == kHorizontal ? RectEdge::Right : RectEdge::Bottom, inset,
                     kAxis == kHorizontal ? GetWidth(rect) : GetHeight(rect));
}

bool ScreenToLocal(Target target, float screenX, float screenY, Handle<Camera> camera, float& x, float& y) {
  const auto rect = RectOf(target);
  const std::optional<Vec2> local = rect ? rect->ScreenToLocal({screenX, screenY}, camera) : std::nullopt;
  x = local ? local->x : 0, y = local ? local->y : 0;
  return local.has_value();
}

Vec2 WorldToLocal(Camera& camera, RectTransform* rect, Vec3 point) {
  return rect ? rect->ScreenToLocal(Vec2(camera.WorldToScreen(point)), &camera).value_or(Vec2()) : Vec2();
}

void DescribeRectTransformHelper(reflect::Registry& types) {
  types.StaticClass("Framework.UI.UIHelper.RectTransformHelper")
      .StaticMethod("SetAnchorMinMax",
                    [](Target target, float minX, float minY, float maxX, float maxY) {
                      if (const auto rect = RectOf(target)) rect->SetAnchors({minX, minY}, {maxX, maxY});
                    })
      .StaticMethod("SetRectWidth", &SetExtent<kHorizontal>)
      .StaticMethod("SetRectHeight", &SetExtent<kVertical>)
      .StaticMethod("SetRectSize", &SetBoth<&RectTransform::SetSize>)
      .StaticMethod("GetRectWidth", &GetOne<&SizeOf, kHorizontal>)
      .StaticMethod("GetRectHeight", &GetOne<&SizeOf, kVertical>)
      .StaticMethod("GetRectWidthAndHeight", &GetBoth<&SizeOf>)
      .StaticMethod("GetRectX", &GetOne<&CornerOf, kHorizontal>)
      .StaticMethod("GetRectY", &GetOne<&CornerOf, kVertical>)
      .StaticMethod("GetRectXAndY", &GetBoth<&CornerOf>)
      .StaticMethod("SetRectX", &Dock<kHorizontal>)
      .StaticMethod("SetRectY", &Dock<kVertical>)
      .StaticMethod("SetRectXAndY",
                    [](Target target, float x, float y) {
                      Dock<kHorizontal>(target, x);
                      Dock<kVertical>(target, y);
                    })
      .StaticMethod("SetRectSizeDelta", &SetBoth<&RectTransform::SetSizeDelta>)
      .StaticMethod("GetRectSizeDelta", &GetBoth<&DeltaOf>)
      .StaticMethod("GetRectPivotX", &GetOne<&PivotOf, kHorizontal>)
      .StaticMethod("GetRectPivotY", &GetOne<&PivotOf, kVertical>)
      .StaticMethod("GetRectPivotXAndY", &GetBoth<&PivotOf>)
      .StaticMethod("SetRectPivot", &SetBoth<&RectTransform::SetPivot>)
      .StaticMethod("SetAnchoredPosition3D",
                    [](Target target, float x, float y, float z) {
                      if (const auto rect = RectOf(target)) rect->SetAnchoredPosition3D({x, y, z});
                    })
      .StaticMethod("SetAnchoredPosition2D", &SetBoth<&RectTransform::SetAnchoredPosition>)
      .StaticMethod("GetAnchoredPosition2D", &GetBoth<&PlaceOf>)
      .StaticMethod("ScreenPointToLocalPointInRectangle", &ScreenToLocal)
      .StaticMethod("WorldToViewport",
                    [](Camera& camera, float x, float y, float z, float& outX, float& outY, float& outZ) {
                      const Vec3 point = camera.WorldToViewport({x, y, z});
                      outX = point.x, outY = point.y, outZ = point.z;
                    })
      .StaticMethod("GetScaleY", [](RectTransform* rect) { return rect ? rect->LocalScale().y : 1; })
      .StaticMethod("SetLocalScaleY",
                    [](RectTransform* rect, float y) {
                      if (rect) rect->SetLocalScale({rect->LocalScale().x, y, rect->LocalScale().z});
                    })
      .StaticMethod("WorldPointToLocalPointInRectangle", &WorldToLocal)
      .StaticMethod("WorldPointToLocalPointInRectangle",
                    [](Camera& camera, RectTransform* rect, float x, float y, float z) {
                      return WorldToLocal(camera, rect, {x, y, z});
                    });
}

void InitOptions(DropDown& dropdown, const std::vector<std::string>& names, int selected,
                 const std::optional<std::vector<std::string>>& icons) {
  dropdown.ClearOptions();
  dropdown.AddOptions(names);
  for (size_t index = 0; icons && icons->size() == names.size() && index < names.size(); ++index) {
    // The options may have been replaced by the time the icon arrives.
    const auto show = [&dropdown, option = dropdown.options[index]](Ref<Sprite> icon) {
      option->image = std::move(icon);
      dropdown.RefreshCaption();
    };
    SpriteManager::Instance().Request((*icons)[index], {&dropdown, show});
  }
  dropdown.SetValue(selected);
}

void ReleaseSprite(const std::optional<std::vector<std::string>>& icons) {
  for (const std::string& icon : icons.value_or(std::vector<std::string>()))
    SpriteManager::Instance().UnloadSprite(icon);
}

void UpdateOptionText(DropDown& dropdown, std::string_view caption, int index) {
  At(dropdown.options, index)->text = caption;
  dropdown.RefreshCaption();
}

bool SetSelectIndex(DropDown& dropdown, int index) {
  if (dropdown.Value() == index) return false;
  dropdown.SetValue(index);
  return true;
}

Handle<Toggle> GetDropdownDefaultItem(DropDown& dropdown) {
  if (!dropdown.IsOpen()) return nullptr;
  const auto rows = dropdown.GetTransform()->Children().back()->GetSceneObject()->GetComponentsInChildren<Toggle>();
  return dropdown.Value() < std::ssize(rows) ? rows[dropdown.Value()] : nullptr;
}

void SetInterval(Slider* slider, float min, float max) {
  if (!slider) return;
  slider->SetMinValue(min);
  slider->SetMaxValue(max);
}

void SetMainTexUV(UIRawImage& image, float x, float y, float z, float w) {
  const Handle<TextureImage> picture = image.RawImage();
  Ref<Material> material = picture->GetMaterial();
  // One that draws with the shared default material gets its own copy of it, so that other images keep theirs.
  if (!material) picture->SetMaterial(material = picture->MaterialForDrawing()->Copy());
  material->SetMainTextureOffset({x, y});
  material->SetMainTextureScale({z, w});
}

}  // namespace

void DescribeLayoutHelpers(reflect::Registry& types) {
  DescribeRectTransformHelper(types);
  types.StaticClass("Framework.UI.UIHelper.SliderHelper")
      .StaticMethod("SetMinValue",
                    [](Slider* slider, float value) {
                      if (slider) slider->SetMinValue(value);
                    })
      .StaticMethod("SetMaxValue",
                    [](Slider* slider, float value) {
                      if (slider) slider->SetMaxValue(value);
                    })
      .StaticMethod("SetValue",
                    [](Slider* slider, float value) {
                      if (slider) slider->SetValue(value);
                    })
      .StaticMethod("GetValue", [](Slider* slider) { return slider ? slider->Value() : 0; })
      .StaticMethod("SetInterval", &SetInterval);
  types.StaticClass("Framework.UI.UIHelper.ToggleHelper")
      .StaticMethod("SetIsOnEx",
                    [](Toggle* toggle, bool on) {
                      if (toggle) toggle->SetOn(on);
                    })
      .StaticMethod("GetIsOnEx", [](Toggle* toggle) { return toggle && toggle->IsOn(); });
  types.StaticClass("Framework.UI.UIHelper.DropdownHelper")
      .StaticMethod("InitOptions", &InitOptions, Defaults(nullptr))
      .StaticMethod("ReleaseSprite", &ReleaseSprite)
      .StaticMethod("UpdateOptionText", &UpdateOptionText)
      .StaticMethod("GetSelectIndex", [](DropDown& dropdown) { return dropdown.Value(); })
      .StaticMethod("SetSelectIndex", &SetSelectIndex)
      .StaticMethod("GetDropdownDefaultItem", &GetDropdownDefaultItem);
  types.StaticClass("Framework.LuaCallUtil.UIRawImageHelper")
      .StaticMethod("SetUV",
                    [](UIRawImage& image, float x, float y, float z, float w) {
                      image.RawImage()->SetUvRect({x, y, z, w});
                    })
      .StaticMethod("SetMainTexUV", &SetMainTexUV);
}

}  // namespace quorvel
