#include "editor/register.h"

#include "editor/brushes/brush_panel.h"
#include "editor/editor_character.h"
#include "editor/editor_objects.h"
#include "editor/editor_root.h"
#include "editor/path_panel.h"
#include "editor/stage_editor.h"
#include "editor/tool_panels.h"
#include "editor/tools/collision_test_helper.h"
#include "editor/tools/gfx_action_editor.h"
#include "editor/tools/mb_show_building_box.h"

namespace quorvel {

void RegisterEditor(reflect::Registry& types) {
  DescribeStageEditor(types);
  DescribeEditorRoot(types);
  DescribeEditorCharacter(types);
  DescribeEditorObjects(types);
  DescribeGFXActionEditor(types);
  DescribeCollisionTestHelper(types);
  DescribeBuildingBox(types);
  // The brushes describe themselves and add their panels (`EditorPanels`) here, in the registry's order.
  RegisterBrushPanel();
  AddToolPanel();
  AddPathPanel();
}

}  // namespace quorvel
