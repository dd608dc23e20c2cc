#pragma once

#include <optional>
#include <string_view>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/geometry.h"

namespace quorvel {

class BrushBase;
class StageEditor;
class Texture;

/// Turns the host's pointer into the stroke calls of the stage editor's current brush.
class BrushStroke {
 public:
  /// Call once a frame with the ground under the pointer. A press starts a stroke (in a new undo group) when
  /// brushing is on, each later frame with the button held updates it, and the release ends it. True while the
  /// brush takes the pointer. The brush gets the ground's height in height steps. Outside a stroke, no ground (the
  /// pointer is over a panel or off the stage) hides the brush until the pointer is over the ground again.
  static bool Drive(StageEditor& editor, std::optional<Vec3> ground, bool pressed, bool held);
  static bool Stroking();
  /// Ends an open stroke as the release of the button would, so that an undo or redo that comes first takes the whole
  /// stroke as one step; the button must be pressed again to paint on.
  static void End(StageEditor& editor);
  /// For the editor view's redraw: the current brush draws itself while brushing is on and the pointer is over the
  /// ground.
  static void DrawGizmos(StageEditor& editor);
};

/// Adds the brush panel to `EditorPanels`: the brush list, the brushing switch and the current brush's settings.
/// What the brush paints, in English, as the panel shows it beside the brush's own name.
std::string_view BrushWords(const BrushBase& brush);

/// A picture of tile `tile` of a top atlas of 8 by 8 tiles, made once for each atlas and tile; none when the atlas
/// keeps no pixels.
Ref<Texture> TextureSwatch(const Ref<Texture>& atlas, int tile);

void RegisterBrushPanel();

}  // namespace quorvel
