/*
 * Fills the reflection registry with the widget types and connects the widgets to the asset and
 * frame systems. One call does it all: the Describe functions pass over the same registry in turn,
 * then importers are added for font and sprite files, then the built-in font gets its path, and
 * last the widget system is installed. Shared value types, such as the edge padding, are described
 * ahead of the layout groups that hold them.
 */
#include "engine/widgets/register.h"

#include "engine/assets/built_in_assets.h"
#include "engine/assets/importer.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/canvas/widget.h"
#include "engine/widgets/canvas/widget_system.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/controls/control.h"
#include "engine/widgets/controls/drop_down.h"
#include "engine/widgets/controls/input_field.h"
#include "engine/widgets/controls/scroll_view.h"
#include "engine/widgets/controls/slider.h"
#include "engine/widgets/controls/toggle.h"
#include "engine/widgets/events/event_data.h"
#include "engine/widgets/events/event_router.h"
#include "engine/widgets/events/widget_event.h"
#include "engine/widgets/graphics/clip_mask.h"
#include "engine/widgets/graphics/flat_collider.h"
#include "engine/widgets/graphics/graphic.h"
#include "engine/widgets/graphics/image_shapes.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/graphics/sprite.h"
#include "engine/widgets/layout/layout.h"
#include "engine/widgets/layout/layout_groups.h"
#include "engine/widgets/text/font.h"
#include "engine/widgets/text/label.h"
#include "engine/widgets/text/rich_text.h"

namespace quorvel {

void RegisterWidgets(reflect::Registry& types) {
  DescribeRectTransform(types);
  DescribeCanvasKinds(types);
  DescribeWidget(types);
  DescribeCanvas(types);
  DescribeWidgetSystem(types);
  DescribeLayoutValues(types);
  DescribeEdgePadding(types);
  DescribeLayout(types);
  DescribeLayoutGroups(types);
  DescribeGraphic(types);
  DescribeClipMask(types);
  DescribeFlatCollider(types);
  DescribeImageKind(types);
  DescribeFillShape(types);
  DescribeSprite(types);
  DescribeImageGraphics(types);
  DescribeFont(types);
  DescribeRichText(types);
  DescribeLabel(types);
  DescribeEventData(types);
  DescribeEventRouter(types);
  DescribeWidgetEvents(types);
  DescribeControl(types);
  DescribeButton(types);
  DescribeToggle(types);
  DescribeTrackDirection(types);
  DescribeScrollLimit(types);
  DescribeTrackControls(types);
  DescribeScrollView(types);
  DescribeDropDown(types);
  DescribeInputField(types);

  // The three extensions share one importer, which throws for bytes that are no scalable font. A
  // .ttc collection gives a single font, because the face is opened at index 0.
  for (const char* extension : {".ttf", ".otf", ".ttc"}) {
    Importers::Register(extension, {[](ImportContext& file) { return MakeRef<Font>(file.Bytes()); }});
  }
  Importers::RegisterDescribed(".sprite");
  // This font is made without a face of its own, so its measures and glyphs come from the shared
  // built-in face.
  BuiltInAssets::Add(Font::kBuiltInPath, [] { return MakeRef<Font>(); });
  WidgetSystem::Install();
}

}  // namespace quorvel
