#pragma once

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/geometry.h"

namespace quorvel {

class Transform;

/// The editor's play mode. While the user edits, the engine is not playing: `Destroy` acts at once, loads have no
/// budget a frame and cutscenes stand still. Play enters play mode with the test character as the stage's player,
/// standing where the view looks, and the third-person camera following it; Stop takes it away and puts the view back
/// where it was, with the view drawn as before: its lens as it was, and the editor's drawings and the objects that
/// stand for its records, which the game's picture leaves out. Playing changes no record, so the edits, their undo
/// steps and what is unsaved stay as they were.
class PlayMode {
 public:
  /// Leaves play mode for editing, and puts the stage's items in edit mode. The editor calls it once, when it opens.
  static void BeginEditing();
  /// Back to the game's play mode, the items' edit mode off. The editor calls it when it closes.
  static void EndEditing();
  static bool Playing();
  /// Plays with the character standing on `ground`; `view` comes back to its pose on Stop. Nothing while playing.
  static void Play(Vec3 ground, const Handle<Transform>& view);
  /// Back to editing; nothing while editing.
  static void Stop();
};

}  // namespace quorvel
