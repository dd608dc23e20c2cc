/*
 * Ties each panel group or tint change to a C++ scope: the constructor starts it and the
 * destructor undoes it, so nested scopes must end in reverse order.
 */
#include "debug/gui_scopes.h"

#include "engine/panels/gui.h"

namespace quorvel {

GUIBeginClip::GUIBeginClip(const Rect& area) { Gui::BeginGroup(area); }
GUIBeginClip::~GUIBeginClip() { Gui::End(); }

GUIBeginHorizontal::GUIBeginHorizontal() { Gui::BeginRow(); }
GUIBeginHorizontal::~GUIBeginHorizontal() { Gui::End(); }

GUIBeginVertical::GUIBeginVertical() { Gui::BeginColumn(); }
GUIBeginVertical::~GUIBeginVertical() { Gui::End(); }

GUIContentColor::GUIContentColor() : color(Gui::Tint()) {}
// The old tint is saved by the initialiser, before the body replaces it.
GUIContentColor::GUIContentColor(Color newColor) : color(Gui::Tint()) { Gui::SetTint(newColor); }
GUIContentColor::~GUIContentColor() { Gui::SetTint(color); }

}  // namespace quorvel
