#include "engine/panels/register.h"

#include "engine/panels/gui.h"
#include "engine/panels/gui_context.h"
#include "engine/reflect/registry.h"
#include "engine/render/rendering.h"

namespace quorvel {

void RegisterPanels(reflect::Registry& types) {
  types.Class<Gui>("Gui")
      .StaticProperty("HasPointer", &Gui::HasPointer)
      .StaticProperty("HasKeyboard", &Gui::HasKeyboard)
      .StaticMethod("Find", &Gui::Find);
  Rendering::DrawingOverlay().Add(&GuiContext::RunPass);
}

}  // namespace quorvel
