/*
 * Extends stock controls with small, mutually independent behaviours and registers them for
 * scripts. A dropdown reports its opening, a size fitter gains upper limits, a component passes a
 * switch on to its target, a hit filter consults a collider, and a mesh effect writes glyph bounds
 * into vertices. Most of these hook into a base class method and either add to its result or
 * replace it for one case.
 */
#include "ui/widgets/small_controls.h"

#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/engine_object.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/events/describe_event.h"
#include "engine/widgets/graphics/flat_collider.h"
#include "engine/widgets/graphics/widget_mesh.h"

namespace quorvel {

void DropDownEx::Show() {
  // Only an opening reports: the scripts' handler takes the toggle as one of an open list, never none or a stale one.
  if (IsOpen()) return;
  DropDown::Show();
  // Asks again after the base call, so a `Show` that leaves the list closed reports nothing. The
  // toggle is looked up at this point because it belongs to the list just opened.
  if (IsOpen()) m_onShowEndCallBack->Raise(GetSceneObject()->GetComponentInChildren<Toggle>());
}

void ContentSizeFitterEx::SetLimit(float& limit, float value) {
  // A negative limit becomes 0, which `FitSize` reads as no limit. Layout is marked dirty only
  // when `Assign` reports true.
  if (Assign(limit, std::max(value, 0.0f))) MarkDirty();
}

void ContentSizeFitterEx::FitSize(int axis) {
  const float limit = axis == kHorizontal ? m_MaxWidth : m_MaxHeight;
  // The base handles the other fit modes and axes without a limit, so the code below deals with a
  // capped preferred size alone.
  if (FitOn(axis) != FitMode::PreferredSize || limit == 0) return SizeFitter::FitSize(axis);
  RectTransform& rect = *GetRectTransform();
  // With a limit of 300, a preferred size of 340 becomes 300, while one of 120 stays 120.
  rect.SetSizeOnAxis(axis, std::min(Layout::Measure(rect, axis).preferred, limit));
}

void UIToggleEnable::Apply(bool on) const {
  // The target may be a whole object or a single component, and the two are switched by different
  // calls; a cast to the kind it is not yields none and skips that branch.
  if (const auto object = target.As<SceneObject>()) object->SetActive(on);
  if (const auto component = target.As<Component>()) component->SetEnabled(on);
}

bool Collider2DRaycastFilter::AcceptsHit(Vec2 screenPoint, const Handle<Camera>& camera) {
  const std::optional<Vec3> point = GetRectTransform()->ScreenToWorld(screenPoint, camera);
  const auto collider = GetComponent<FlatCollider>();
  // A hit needs a world point, a collider on this same object and the point inside it, so an
  // object without a collider accepts none. The depth of the point is dropped, as the test is
  // flat.
  return point && collider && collider->Contains(Vec2(*point));
}

void OutlineEx::ModifyMesh(WidgetMesh& mesh) {
  constexpr size_t kGlyphVertices = 6;
  // The stream is a separate copy of the vertices, so the changes reach the mesh only through
  // `SetTriangleStream` at the end.
  std::vector<WidgetVertex> stream = mesh.TriangleStream();
  // A glyph is taken as two triangles of six vertices. The bound leaves an incomplete group at the
  // end unchanged and keeps `first + 3` within the stream.
  for (size_t first = 0; first + kGlyphVertices <= stream.size(); first += kGlyphVertices) {
    // Vertices 0 and 3 are taken as opposite corners, and their texture coordinates go into the
    // tangent of all six, replacing what was there. The corner with the smaller x comes first and
    // brings its own y along: (0.5, 0.2) and (0.3, 0.4) give (0.3, 0.4, 0.5, 0.2), so y need not
    // be in ascending order.
    const Vec2 a = stream[first].uv, b = stream[first + 3].uv;
    for (WidgetVertex& vertex : std::span(stream).subspan(first, kGlyphVertices))
      vertex.tangent = a.x <= b.x ? Vec4(a, b) : Vec4(b, a);
  }
  mesh.SetTriangleStream(stream);
}

void DescribeSmallControls(reflect::Registry& types) {
  types.Class<SelectableEx, Control>("SelectableEx");
  types.Class<InputFieldEx, InputField>("InputFieldEx");
  types.Class<ScrollbarEx, Scrollbar>("ScrollbarEx");
  types.Class<SliderEx, Slider>("SliderEx");
  types.Class<ToggleEx, Toggle>("ToggleEx");
  types.Class<DropdownExo, DropDown>("DropdownExo");
  DescribeWidgetEvent<Handle<Toggle>>(types, "DropdownShowEndEvent");
  types.Class<DropDownEx, DropdownExo>("DropDownEx").Field("onShowEndCallBack", &DropDownEx::m_onShowEndCallBack);
  types.Class<SliderReverse, Slider>("SliderReverse")
      .Property("value", &Slider::Value, &Slider::SetValue)
      .Property("normalizedValue", &Slider::NormalizedValue, &Slider::SetNormalizedValue)
      .Property("minValue", &Slider::MinValue, &Slider::SetMinValue)
      .Property("maxValue", &Slider::MaxValue, &Slider::SetMaxValue)
      .Property("wholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers)
      .Property("fillRect", &Slider::FillRect, &Slider::SetFillRect)
      .Property("handleRect", &Slider::HandleRect, &Slider::SetHandleRect)
      .Property("direction", &Slider::Direction, &Slider::SetDirection)
      .Method("SetDirection",
              [](SliderReverse& self, TrackDirection direction, bool withLayouts) {
                // Without layouts this does the same as writing the `direction` property.
                withLayouts ? self.SetDirectionWithLayout(direction) : self.SetDirection(direction);
              })
      .Method("FindSelectableOnLeft", [](SliderReverse& self) { return self.Neighbour(MoveDirection::Left); })
      .Method("FindSelectableOnRight", [](SliderReverse& self) { return self.Neighbour(MoveDirection::Right); })
      .Method("FindSelectableOnUp", [](SliderReverse& self) { return self.Neighbour(MoveDirection::Up); })
      .Method("FindSelectableOnDown", [](SliderReverse& self) { return self.Neighbour(MoveDirection::Down); })
      // The slider places its parts itself; these canvas hooks have nothing left to do.
      .Method("Rebuild", [](SliderReverse&, int /*update*/) {})
      .Method("LayoutComplete", [](SliderReverse&) {})
      .Method("GraphicUpdateComplete", [](SliderReverse&) {});
  // Both limits are bound through their setters, so values from scripts are clamped and refresh
  // the layout too.
  types.Class<ContentSizeFitterEx, SizeFitter>("ContentSizeFitterEx")
      .Property("maxWidth", &ContentSizeFitterEx::maxWidth, &ContentSizeFitterEx::SetMaxWidth, reflect::kStored)
      .Property("maxHeight", &ContentSizeFitterEx::maxHeight, &ContentSizeFitterEx::SetMaxHeight, reflect::kStored);
  // `target` is a plain field, so assigning it does not by itself switch the new target.
  types.Class<UIToggleEnable, Component>("UIToggleEnable")
      .Field("target", &UIToggleEnable::target)
      .Field("defaultValue", &UIToggleEnable::defaultValue)
      .Field("reverseValue", &UIToggleEnable::reverseValue)
      .Property("ApplyValue", &UIToggleEnable::ApplyValue, &UIToggleEnable::SetApplyValue);
  types.Class<NonDrawingGraphic, Graphic>("NonDrawingGraphic");
  types.Class<Collider2DRaycastFilter, Widget>("Collider2DRaycastFilter");
  types.Class<OutlineEx, MeshEffect>("OutlineEx");
}

}  // namespace quorvel
