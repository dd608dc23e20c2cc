/*
 * Registers the canvas, widget and layout types with the reflection registry, so that code which
 * knows them just by name can read, write and call them. One entry point runs three helpers, which
 * cover the rectangle, the canvases with their groups and system, and the layout classes. Nothing
 * here keeps state of its own: each call hands the registry a name with member pointers.
 * Properties go through getters and setters, so a write by name has the same checks and
 * notifications as a direct call, while fields are written straight into the object.
 */
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/canvas/widget_system.h"
#include "engine/widgets/graphics/graphic.h"
#include "engine/widgets/layout/layout_groups.h"
#include "engine/widgets/register.h"

namespace quorvel {
namespace {

using reflect::kStored;

// Five values carry `kStored`: the anchors, the pivot, the size delta and the anchored position.
// The others with a setter are worked out from these, so marking them as well would keep the same
// fact twice.
void DescribeRectTransform(reflect::Registry& types) {
  // The registry learns the enumerators from this list alone, so a new edge has to be added here
  // as well as to the enum.
  types.Enum<RectEdge::Left, RectEdge::Right, RectEdge::Top, RectEdge::Bottom>("RectEdge");
  // The stored setters each replace one field and then settle the whole rectangle, so applying
  // them in a different order ends in the same place. That does not hold for `Size`, whose setter
  // subtracts the current anchor span: with a span of 100, a size of 80 becomes a delta of -20,
  // and a later change of anchors alters the size again.
  types.Class<RectTransform, Transform>("RectTransform")
      .Property("AnchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin, kStored)
      .Property("AnchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax, kStored)
      .Property("Pivot", &RectTransform::Pivot, &RectTransform::SetPivot, kStored)
      .Property("SizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta, kStored)
      .Property("AnchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition, kStored)
      .Property("AnchoredPosition3D", &RectTransform::AnchoredPosition3D, &RectTransform::SetAnchoredPosition3D)
      .Property("OffsetMin", &RectTransform::OffsetMin, &RectTransform::SetOffsetMin)
      .Property("OffsetMax", &RectTransform::OffsetMax, &RectTransform::SetOffsetMax)
      .Property("Size", &RectTransform::Size, &RectTransform::SetSize)
      .Property("LocalRect", &RectTransform::LocalRect)
      .Method("Stretch", &RectTransform::Stretch, Defaults(0.0f))
      .StaticMethod("WorldToScreen", &RectTransform::WorldToScreen)
      .Method("SetAnchors", &RectTransform::SetAnchors)
      .Method("SetOffsets", &RectTransform::SetOffsets)
      .Method("SetSizeOnAxis", &RectTransform::SetSizeOnAxis)
      .Method("DockToEdge", &RectTransform::DockToEdge)
      .Method("WorldCorners", &RectTransform::WorldCorners)
      .Method("RectIn", &RectTransform::RectIn)
      .Method("ScreenToWorld", &RectTransform::ScreenToWorld, Defaults(nullptr))
      .Method("ScreenToLocal", &RectTransform::ScreenToLocal, Defaults(nullptr))
      .Method("ContainsScreenPoint", &RectTransform::ContainsScreenPoint, Defaults(nullptr));
}

// Widget is described ahead of the classes that name it as their base; keep that order when adding
// one.
void DescribeCanvas(reflect::Registry& types) {
  types.Enum<CanvasMode::Overlay, CanvasMode::Camera, CanvasMode::World>("CanvasMode");
  // The enum is nested in `CanvasScaler`, so it is registered under a longer name that still makes
  // sense without the class around it.
  types.Enum<CanvasScaler::Rule::Match, CanvasScaler::Rule::Expand, CanvasScaler::Rule::Shrink>("CanvasScaleRule");
  // Both properties have a getter and no setter, since they are looked up from the object's place
  // in the hierarchy. Reading `RectTransform` can change the object, because the getter adds the
  // component where it is lacking.
  types.Class<Widget, Component>("Widget")
      .Property("RectTransform", &Widget::GetRectTransform)
      .Property("Canvas", &Widget::GetCanvas);
  // Writing these by name runs the setters, so an alpha of 1.5 is stored as 1, and a live group
  // tells the widgets below it about the change.
  types.Class<WidgetGroup, Widget>("WidgetGroup")
      .Property("Alpha", &WidgetGroup::Alpha, &WidgetGroup::SetAlpha, kStored)
      .Property("Interactable", &WidgetGroup::Interactable, &WidgetGroup::SetInteractable, kStored)
      .Property("TakesPointers", &WidgetGroup::TakesPointers, &WidgetGroup::SetTakesPointers, kStored)
      .Property("IgnoresOuterGroups", &WidgetGroup::IgnoresOuterGroups, &WidgetGroup::SetIgnoresOuterGroups, kStored);
  // The properties without a setter, `RootCanvas` and `PointerCamera`, can be read but not
  // assigned. The last four entries are plain fields: a write to them runs no code of the canvas,
  // so a value that needs a check or a notification has to become a property with a setter.
  types.Class<Canvas, Widget>("Canvas")
      .Property("Mode", &Canvas::Mode, &Canvas::SetMode, kStored)
      .Property("Camera", &Canvas::GetCamera, &Canvas::SetCamera, kStored)
      .Property("PlaneDistance", &Canvas::PlaneDistance, &Canvas::SetPlaneDistance, kStored)
      .Property("ScaleFactor", &Canvas::ScaleFactor, &Canvas::SetScaleFactor, kStored)
      .Property("RootCanvas", &Canvas::RootCanvas)
      .Property("PointerCamera", &Canvas::PointerCamera)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("sortsItself", &Canvas::sortsItself)
      .Field("takesPointers", &Canvas::takesPointers)
      .Field("hasExtraChannels", &Canvas::hasExtraChannels);
  // Plain fields again, so whoever uses them has to cope with whatever was last written, as no
  // setter sees the value first.
  types.Class<CanvasScaler, Widget>("CanvasScaler")
      .Field("referenceSize", &CanvasScaler::referenceSize)
      .Field("rule", &CanvasScaler::rule)
      .Field("matchHeight", &CanvasScaler::matchHeight);
  types.Struct<WidgetHit>("WidgetHit").Field("graphic", &WidgetHit::graphic).Field("camera", &WidgetHit::camera);
  // Registered without a base and with static methods alone, so callers need no instance.
  // `Install` and `Totals` are left out and stay reachable from C++ only.
  types.Class<WidgetSystem>("WidgetSystem")
      .StaticMethod("Flush", &WidgetSystem::Flush)
      .StaticMethod("Raycast", &WidgetSystem::Raycast);
}

// The classes here name Widget as their base directly or through LayoutGroup, so they rely on the
// description made in `DescribeCanvas`.
void DescribeLayout(reflect::Registry& types) {
  // Listed row by row from the top, each row from left to right.
  types.Enum<Alignment::TopLeft, Alignment::Top, Alignment::TopRight, Alignment::Left, Alignment::Center,
             Alignment::Right, Alignment::BottomLeft, Alignment::Bottom, Alignment::BottomRight>("Alignment");
  types.Enum<FitMode::Unconstrained, FitMode::MinSize, FitMode::PreferredSize>("FitMode");
  types.Struct<LayoutSizes>("LayoutSizes")
      .Copied()
      .Field("min", &LayoutSizes::min)
      .Field("preferred", &LayoutSizes::preferred)
      .Field("flexible", &LayoutSizes::flexible);
  types.Struct<EdgePadding>("EdgePadding")
      .Copied()
      .Field("left", &EdgePadding::left)
      .Field("right", &EdgePadding::right)
      .Field("top", &EdgePadding::top)
      .Field("bottom", &EdgePadding::bottom);
  // These functions work on what they are passed, so the class is registered without a base, like
  // `WidgetSystem`.
  types.Class<Layout>("Layout")
      .StaticMethod("Measure", &Layout::Measure)
      .StaticMethod("MarkDirty", &Layout::MarkDirty)
      .StaticMethod("RebuildNow", &Layout::RebuildNow);
  types.Class<LayoutHints, Widget>("LayoutHints")
      .Property("MinSize", &LayoutHints::MinSize, &LayoutHints::SetMinSize, kStored)
      .Property("PreferredSize", &LayoutHints::PreferredSize, &LayoutHints::SetPreferredSize, kStored)
      .Property("Flexibility", &LayoutHints::Flexibility, &LayoutHints::SetFlexibility, kStored)
      .Property("Ignored", &LayoutHints::Ignored, &LayoutHints::SetIgnored, kStored);
  types.Class<SizeFitter, Widget>("SizeFitter")
      .Property("HorizontalFit", &SizeFitter::HorizontalFit, &SizeFitter::SetHorizontalFit, kStored)
      .Property("VerticalFit", &SizeFitter::VerticalFit, &SizeFitter::SetVerticalFit, kStored);
  // What the line and the grid share sits here. `Spacing` does not: each of the two registers its
  // own, so it cannot be found through `LayoutGroup`.
  types.Class<LayoutGroup, Widget>("LayoutGroup")
      .Property("Padding", &LayoutGroup::Padding, &LayoutGroup::SetPadding, kStored)
      .Property("Alignment", &LayoutGroup::GetAlignment, &LayoutGroup::SetAlignment, kStored);
  // `Vertical` is a property and not a second class, so one component can be switched between a
  // row and a column.
  types.Class<LineLayout, LayoutGroup>("LineLayout")
      .Property("Vertical", &LineLayout::IsVertical, &LineLayout::SetVertical, kStored)
      .Property("Spacing", &LineLayout::Spacing, &LineLayout::SetSpacing, kStored)
      .Property("SetsWidths", &LineLayout::SetsWidths, &LineLayout::SetSetsWidths, kStored)
      .Property("SetsHeights", &LineLayout::SetsHeights, &LineLayout::SetSetsHeights, kStored)
      .Property("ExpandsWidths", &LineLayout::ExpandsWidths, &LineLayout::SetExpandsWidths, kStored)
      .Property("ExpandsHeights", &LineLayout::ExpandsHeights, &LineLayout::SetExpandsHeights, kStored);
  types.Class<GridLayout, LayoutGroup>("GridLayout")
      .Property("CellSize", &GridLayout::CellSize, &GridLayout::SetCellSize, kStored)
      .Property("Spacing", &GridLayout::Spacing, &GridLayout::SetSpacing, kStored)
      .Property("FillsColumnsFirst", &GridLayout::FillsColumnsFirst, &GridLayout::SetFillsColumnsFirst, kStored)
      .Property("CellsPerLine", &GridLayout::CellsPerLine, &GridLayout::SetCellsPerLine, kStored);
}

}  // namespace

// The helpers have internal linkage, so this is the way in to them. The canvas step comes before
// the layout step because it describes Widget, the base that the layout classes build on.
void DescribeCanvases(reflect::Registry& types) {
  DescribeRectTransform(types);
  DescribeCanvas(types);
  DescribeLayout(types);
}

}  // namespace quorvel
