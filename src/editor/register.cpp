#include "editor/register.h"

#include "editor/brushes/brush_panel.h"
#include "editor/brushes/combine_mesh_brush.h"
#include "editor/editor_character.h"
#include "editor/editor_root.h"
#include "editor/panels/path_panel.h"
#include "editor/panels/stage_tools_panel.h"
#include "editor/panels/tool_panels.h"
#include "editor/stage/stage_editor.h"
#include "editor/tools/collision_test_helper.h"
#include "editor/tools/gfx_action_editor.h"
#include "editor/tools/mb_show_building_box.h"
#include "editor/view/editor_objects.h"
#include "editor/view/overlay_helpers.h"
#include "editor/view/seed_helpers.h"

namespace quorvel {

void RegisterEditor(reflect::Registry& types) {
  DescribeStageEditor(types);
  DescribeEditorRoot(types);
  DescribeEditorCharacter(types);
  DescribeEditorObjects(types);
  DescribeGFXActionEditor(types);
  DescribeCollisionTestHelper(types);
  DescribeBuildingBox(types);
  DescribeOverlayHelpers(types);
  DescribeSeedHelpers(types);
  // The brushes describe themselves and add their panels (`EditorPanels`) here, in the registry's order.
  // New placements take their quality level from the registered small-mesh brush's table.
  StageEditor::combine_info_source = [] {
    const Ref<CombineMeshBrush> brush = BrushBase::GetBrush<CombineMeshBrush>();
    return brush ? brush->combine_info_list.get() : nullptr;
  };
  RegisterBrushPanel();
  AddToolPanel();
  AddPathPanel();
  AddStageToolsPanel();
}

}  // namespace quorvel
