#pragma once

#include <map>
#include <optional>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/widgets/events/event_data.h"

namespace quorvel {

/// The event system: turns the mouse, fingers, keys and game pad into calls of the widgets' handlers, and keeps the
/// selection. Widgets get no events unless a live one exists.
class EventRouter : public Component {
 public:
  /// The one at work, or none.
  static Handle<EventRouter> Current();
  /// The current one, made on a new object "EventSystem" if there is none.
  static Handle<EventRouter> Ensure();
  void MakeCurrent();

  Handle<SceneObject> Selected() const { return _selected; }
  /// None clears the selection. Ignored from inside a select or deselect handler.
  void Select(Handle<SceneObject> object);
  /// Whether that finger, or the mouse for -1, was over a graphic in this frame.
  bool IsPointerOverWidget(int pointerId = -1) const;
  /// The selection and the pointers, one fact to a line.
  std::string Status() const;

  /// Delivers this frame's input; the frame loop calls it.
  void Route();

  /// Pixels that a press moves before it is a drag.
  float dragThreshold = 10;
  /// Whether keys and the game pad move the selection, submit and cancel.
  bool navigates = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Pointer;

  Ref<Pointer> PointerOf(int id);
  void RouteMouse();
  void RouteFingers();
  void RouteKeys();
  std::optional<MoveDirection> NextMove();
  void Press(Pointer& pointer);
  void Drag(Pointer& pointer) const;
  /// Ends every press without a click, and forgets the pointers.
  void DropPointers();

  std::map<int, Ref<Pointer>> _pointers;
  Handle<SceneObject> _selected;
  bool _selecting = false;
  /// The mouse hovers only once it has been used, at the start and after a finger.
  bool _mouseRests = true;
  std::optional<MoveDirection> _heldMove;
  float _nextMoveTime = 0;
};

void DescribeEventRouter(reflect::Registry& types);

}  // namespace quorvel
