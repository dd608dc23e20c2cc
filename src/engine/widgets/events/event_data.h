#pragma once

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Camera;
class SceneObject;

/// What a handler is told. Selection, submit and cancel events carry no more than this.
class EventData : public Object {};

enum class PointerButton { Primary, Secondary, Middle };

/// The state of one finger, or of the mouse with one of its buttons. Positions are pixels from the lower left.
class PointerData : public EventData {
 public:
  /// The finger's id; the mouse buttons are -1, -2 and -3.
  int pointerId = -1;
  PointerButton button = PointerButton::Primary;
  Vec2 position;
  /// The movement in this frame.
  Vec2 delta;
  Vec2 pressPosition;
  Vec2 wheel;
  /// 2 for the second of two quick clicks on one object, and so on.
  int clickCount = 0;

  /// The object under the pointer, and the camera that shows it; none on an overlay canvas.
  Handle<SceneObject> hit;
  Handle<Camera> camera;
  /// The same at the moment of the press.
  Handle<SceneObject> pressHit;
  Handle<Camera> pressCamera;
  /// The objects that handle the press and its drag.
  Handle<SceneObject> pressed;
  Handle<SceneObject> dragged;

  bool dragging = false;
  /// Whether a release over the pressed object would be a click.
  bool mayClick = false;
  /// Cleared in `OnInitializePotentialDrag` by what follows the pointer from its first pixel.
  bool useDragThreshold = true;
};

enum class MoveDirection { Left, Up, Right, Down };

/// A step with the arrow keys or the game pad.
class MoveData : public EventData {
 public:
  MoveDirection direction = MoveDirection::Left;
};

// A component receives an event by implementing its interface. A press gives: down, potential drag, [begin drag,
// drags], up, click, [drop, end drag]. Pointer events go to the nearest handler at or above the object hit; enter and
// exit go to every object on that path.

#define QUORVEL_HANDLER(Interface, Method, Data) \
  class Interface {                              \
   public:                                       \
    virtual void Method(Data& data) = 0;         \
                                                 \
   protected:                                    \
    ~Interface() = default;                      \
  }

QUORVEL_HANDLER(HandlesPointerEnter, OnPointerEnter, PointerData);
QUORVEL_HANDLER(HandlesPointerExit, OnPointerExit, PointerData);
QUORVEL_HANDLER(HandlesPointerDown, OnPointerDown, PointerData);
QUORVEL_HANDLER(HandlesPointerUp, OnPointerUp, PointerData);
QUORVEL_HANDLER(HandlesPointerClick, OnPointerClick, PointerData);
QUORVEL_HANDLER(HandlesPotentialDrag, OnInitializePotentialDrag, PointerData);
QUORVEL_HANDLER(HandlesBeginDrag, OnBeginDrag, PointerData);
QUORVEL_HANDLER(HandlesDrag, OnDrag, PointerData);
QUORVEL_HANDLER(HandlesEndDrag, OnEndDrag, PointerData);
QUORVEL_HANDLER(HandlesDrop, OnDrop, PointerData);
QUORVEL_HANDLER(HandlesWheel, OnWheel, PointerData);

// These go to the selected object only.
QUORVEL_HANDLER(HandlesSelect, OnSelect, EventData);
QUORVEL_HANDLER(HandlesDeselect, OnDeselect, EventData);
QUORVEL_HANDLER(HandlesMove, OnMove, MoveData);
QUORVEL_HANDLER(HandlesSubmit, OnSubmit, EventData);
QUORVEL_HANDLER(HandlesCancel, OnCancel, EventData);

#undef QUORVEL_HANDLER

/// Takes the keyboard while it is selected; then keys neither navigate nor submit.
class HandlesTyping {
 public:
  /// Runs in every frame; answers whether it took this frame's keys.
  virtual bool OnTyping() = 0;

 protected:
  ~HandlesTyping() = default;
};

void DescribeEventData(reflect::Registry& types);

}  // namespace quorvel
