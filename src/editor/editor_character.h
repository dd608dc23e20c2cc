#pragma once

#include <string_view>

#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Character;

/// A dummy player for walking through a stage in the editor scene: moved with the virtual stick (the keyboard axes),
/// followed by the third-person camera, turned with the right mouse button and zoomed with the wheel. It is the host
/// player while it lives, so the stage treats it as the player of the game.
class EditorCharacter : public Component {
 public:
  static constexpr std::string_view EDITOR_CHARACTER = "*EditorCharacter";
  static constexpr int MOVE_FRONT = 0, IDLE = 1;
  static constexpr int CHARACTER_LAYER = 13;

  /// Where it starts; a character that exists moves there at once.
  void SetPos(Vec3 pos);
  const Ref<Character>& character() const { return _character; }
  int LastAction() const { return _lastAction; }

  float speed = 4;
  /// Not read.
  float rotateSpeed = 4;
  float zoomSpeed = 4;
  Vec3 dir;
  float slopeLimit = 90;
  float stepOffset = 3;
  float radius = 0.25f;
  float height = 3.5f;
  Vec3 center{0, 1.75f, 0};
  Vec3 initPos{1, 1, 1};
  Vec2 lastMouse;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;
  /// Whether the character walks.
  bool UpdateInput();

  Ref<Character> _character;
  int _lastAction = -1;
};

void DescribeEditorCharacter(reflect::Registry& types);

}  // namespace quorvel
