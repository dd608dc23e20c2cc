/*
 * Fills the given registry with the panels' types, then hooks their pass into overlay drawing;
 * nothing is drawn here.
 */
#include "engine/panels/register.h"

#include "engine/panels/gui.h"
#include "engine/panels/gui_context.h"
#include "engine/reflect/registry.h"
#include "engine/render/rendering.h"

namespace quorvel {

void RegisterPanels(reflect::Registry& types) {
  DescribeGui(types);
  Rendering::DrawingOverlay().Add(&GuiContext::RunPass);
}

}  // namespace quorvel
