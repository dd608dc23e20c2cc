/*
 * Turns each frame's input into handler calls on scene objects. Route sends keys to the selection
 * first, then feeds either the fingers or the mouse through one Pointer per finger or button. Each
 * is aimed by a raycast and hovered, then pressed or dragged, and at last released; the
 * PointerData it owns carries the state from one step to the next. Handlers run in the midst of
 * this and may call back in, so state is often swapped out before they are called.
 */
#include "engine/widgets/events/event_router.h"

#include "engine/base/lifetime/global.h"
#include "engine/input/input.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/time.h"
#include "engine/widgets/canvas/widget_system.h"
#include "engine/widgets/graphics/graphic.h"

namespace quorvel {
namespace {

// Button n has the id -1 - n, so the three buttons take -1, -2 and -3. Ids from 0 up are treated
// as fingers.
constexpr int kMouseId = -1;
constexpr int kMouseButtons = 3;
constexpr float kDoubleClickSeconds = 0.3f;
constexpr float kMoveThreshold = 0.6f;
constexpr float kFirstRepeatSeconds = 0.5f;
constexpr float kRepeatSeconds = 0.1f;

/// The live routers; the first is the current one.
struct Routers {
  // OnEnable appends, so a router enabled later waits behind the current one until MakeCurrent or
  // until those before it are disabled.
  std::vector<Handle<EventRouter>> live;
};

/// The nearest object at or above `object` with a live `Handler`.
template <class Handler>
Handle<SceneObject> HandlerAbove(const Handle<SceneObject>& object) {
  if (!object) return nullptr;
  const Component* found = object->Search(SceneObject::Scope::Parents, false, [](Component& component) {
    // Components that are not live are passed over, so the search goes on to a handler further up.
    return component.IsLive() && Component::Is<Handler>(component);
  });
  return found ? found->GetSceneObject() : nullptr;
}

// Data is deduced from the method alone; type_identity_t keeps the last argument out of the
// deduction.
template <class Handler, class Data>
void Send(const Handle<SceneObject>& object, void (Handler::*method)(Data&), std::type_identity_t<Data>& data) {
  if (!object) return;
  object->Notify([&](Component& component) {
    if (auto* handler = dynamic_cast<Handler*>(&component)) (handler->*method)(data);
  });
}

/// Sends to the nearest handler at or above `object`.
template <class Handler>
void Bubble(const Handle<SceneObject>& object, void (Handler::*method)(PointerData&), PointerData& data) {
  Send(HandlerAbove<Handler>(object), method, data);
}

bool Contains(const std::vector<Handle<SceneObject>>& objects, const Handle<SceneObject>& object) {
  return std::ranges::find(objects, object) != objects.end();
}

std::string NameOf(const Handle<SceneObject>& object) { return object ? object->GetTransform()->Path() : "none"; }

}  // namespace

// The lasting state of one finger or mouse button. It outlives a release, because the next press
// compares itself with clicked and pressTime to count clicks.
struct EventRouter::Pointer : Object {
  void Aim(Vec2 position, Vec2 delta) {
    const std::vector<WidgetHit> hits = WidgetSystem::Raycast(position);
    data->position = position;
    data->delta = delta;
    data->hit = hits.empty() ? nullptr : hits[0].graphic->GetSceneObject();
    data->camera = hits.empty() ? nullptr : hits[0].camera;
  }

  /// Leaves what is no longer at or above `target`, and enters what now is.
  void Hover(const Handle<SceneObject>& target) {
    // The path starts with the object itself, so comparing its first entry is enough to tell that
    // nothing changed.
    if (hovered.empty() ? !target : hovered[0] == target) return;
    std::vector<Handle<SceneObject>> path;
    for (auto node = target ? target->GetTransform() : nullptr; node; node = node->Parent()) {
      path.push_back(node->GetSceneObject());
    }
    // The new path is stored before any handler runs. Moving from button A to button B in one
    // panel sends an exit to A and an enter to B, while the panel, on both paths, hears nothing.
    const std::vector<Handle<SceneObject>> before = std::exchange(hovered, path);
    for (const Handle<SceneObject>& object : before) {
      if (!Contains(path, object)) Send(object, &HandlesPointerExit::OnPointerExit, *data);
    }
    for (const Handle<SceneObject>& object : path) {
      if (!Contains(before, object)) Send(object, &HandlesPointerEnter::OnPointerEnter, *data);
    }
  }

  /// A press that was not `completed` gives no click and no drop.
  void Release(bool completed) {
    // Clearing down first makes a second release do nothing, also one that comes from a handler
    // below.
    if (!std::exchange(down, false)) return;
    Send(data->pressed, &HandlesPointerUp::OnPointerUp, *data);
    // The click handlers are compared, not the objects hit: a press on a button's label and a
    // release on its icon still click. An object that handles both press and drag keeps mayClick
    // while dragged, so letting go over it clicks and sends no drop.
    if (completed && data->mayClick && clicked && HandlerAbove<HandlesPointerClick>(data->hit) == clicked) {
      Send(clicked, &HandlesPointerClick::OnPointerClick, *data);
    } else if (completed && data->dragging) {
      Bubble(data->hit, &HandlesDrop::OnDrop, *data);
    }
    if (data->dragging) Send(data->dragged, &HandlesEndDrag::OnEndDrag, *data);
    data->mayClick = data->dragging = false;
    data->pressed = data->dragged = nullptr;
  }

  void Abandon() {
    // The pressed object still gets its up event, and a drag under way its end.
    Release(false);
    Hover(nullptr);
    data->hit = nullptr;
  }

  Ref<PointerData> data = MakeRef<PointerData>();
  /// From the object hit up to its root.
  std::vector<Handle<SceneObject>> hovered;
  /// What the last press would click.
  Handle<SceneObject> clicked;
  // Makes the first press count as 1 even where it hits nothing clickable and so equals the empty
  // clicked.
  float pressTime = -kInfinity;
  bool down = false;
};

Handle<EventRouter> EventRouter::Current() {
  const std::vector<Handle<EventRouter>>& live = Global<Routers>().live;
  return live.empty() ? nullptr : live.front();
}

Handle<EventRouter> EventRouter::Ensure() {
  return Current() ? Current() : SceneObject::Create("EventSystem")->AddComponent<EventRouter>();
}

void EventRouter::MakeCurrent() {
  // The others keep their order. A router that is not enabled is not in the list, so the call
  // changes nothing.
  std::ranges::stable_partition(Global<Routers>().live, [this](const Handle<EventRouter>& one) { return one == this; });
}

void EventRouter::OnEnable() { Global<Routers>().live.push_back(this); }

void EventRouter::OnDisable() {
  // Leaves the list before the pointers drop, so handlers called by that no longer get this router
  // from Current. The selection is kept.
  std::erase(Global<Routers>().live, Handle(this));
  DropPointers();
}

void EventRouter::Select(Handle<SceneObject> object) {
  // The comparison comes first, so selecting the same object again does not leave _selecting set.
  if (object == _selected || std::exchange(_selecting, true)) return;
  const Ref<EventData> data = MakeRef<EventData>();
  Send(_selected, &HandlesDeselect::OnDeselect, *data);
  // A deselect handler still reads the old object from Selected; a select handler reads the new
  // one.
  _selected = object;
  Send(object, &HandlesSelect::OnSelect, *data);
  _selecting = false;
}

bool EventRouter::IsPointerOverWidget(int pointerId) const {
  const auto found = _pointers.find(pointerId);
  return found != _pointers.end() && found->second->data->hit;
}

std::string EventRouter::Status() const {
  std::string status = fmt::format("Selected: {}", NameOf(_selected));
  for (const auto& [id, pointer] : _pointers) {
    const PointerData& data = *pointer->data;
    if (!pointer->down && pointer->hovered.empty()) continue;
    status += fmt::format("\nPointer {} at {}\n  over: {}\n  pressed: {}\n  dragging: {}", id, ToString(data.position),
                          NameOf(data.hit), NameOf(data.pressed), NameOf(data.dragging ? data.dragged : nullptr));
  }
  return status;
}

void EventRouter::Route() {
  // A lifted finger is over nothing, but is remembered for double clicks.
  for (const auto& [id, pointer] : _pointers) {
    if (id >= 0 && !pointer->down) pointer->data->hit = nullptr;
  }
  // Runs before the pointers, so keys reach the object that was selected before a press in this
  // frame.
  RouteKeys();
  if (Input::HasFingers()) {
    RouteFingers();
  } else {
    RouteMouse();
  }
}

Ref<EventRouter::Pointer> EventRouter::PointerOf(int id) {
  Ref<Pointer>& pointer = _pointers[id];
  if (!pointer) {
    pointer = MakeRef<Pointer>();
    pointer->data->pointerId = id;
  }
  return pointer;
}

void EventRouter::RouteMouse() {
  if (Input::MouseMotion() != Vec2() || Input::WheelMotion() != Vec2()) _mouseRests = false;
  for (int button = 0; button < kMouseButtons; ++button) {
    const InputKey key = MouseButton(button);
    const Ref<Pointer> pointer = PointerOf(kMouseId - button);
    if (Input::WasPressed(key)) _mouseRests = false;
    // Once the mouse is in use, the primary button's pointer runs in every frame to keep the hover
    // current; the others run just from press to release.
    if (_mouseRests || (button > 0 && !pointer->down && !Input::WasPressed(key))) continue;

    PointerData& data = *pointer->data;
    data.button = static_cast<PointerButton>(button);
    data.wheel = Input::WheelMotion();
    pointer->Aim(Input::MousePosition(), Input::MouseMotion());
    // Hover and wheel belong to the primary pointer, or objects would hear them once for each
    // active button.
    if (button == 0) pointer->Hover(data.hit);
    if (button == 0 && data.wheel != Vec2()) Bubble(data.hit, &HandlesWheel::OnWheel, data);
    Input::WasPressed(key) ? Press(*pointer) : Drag(*pointer);
    // Follows Press, so a button pressed and let go within one frame still clicks. Without a
    // press, Release does nothing.
    if (!Input::IsHeld(key)) pointer->Release(true);
  }
}

void EventRouter::RouteFingers() {
  // On the first frame with fingers the mouse lets go of its presses and hover.
  if (!std::exchange(_mouseRests, true)) {
    for (int button = 0; button < kMouseButtons; ++button) PointerOf(kMouseId - button)->Abandon();
  }
  for (const Touch& touch : Input::Touches()) {
    const Ref<Pointer> pointer = PointerOf(touch.fingerId);
    pointer->Aim(touch.position, touch.deltaPosition);
    pointer->Hover(pointer->data->hit);
    touch.phase == FingerPhase::Began ? Press(*pointer) : Drag(*pointer);
    if (touch.IsDown()) continue;
    // A touch that stops in another phase than Ended gives neither click nor drop.
    pointer->Release(touch.phase == FingerPhase::Ended);
    // The hit stays set until the next Route, so IsPointerOverWidget still counts the finger in
    // the frame it lifts.
    pointer->Hover(nullptr);
  }
}

void EventRouter::Press(Pointer& pointer) {
  // Ends a press that is still open before its data is overwritten.
  pointer.Release(false);
  PointerData& data = *pointer.data;
  const Handle<SceneObject> clicked = HandlerAbove<HandlesPointerClick>(data.hit);
  // Measured from the last press, before clicked and pressTime are replaced: presses on one object
  // at 0, 0.2 and 0.4 seconds count 1, 2, 3.
  const bool repeats = clicked == pointer.clicked && Time::UnscaledNow() - pointer.pressTime < kDoubleClickSeconds;
  pointer.down = true;
  pointer.clicked = clicked;
  pointer.pressTime = Time::UnscaledNow();

  data.clickCount = repeats ? data.clickCount + 1 : 1;
  data.mayClick = data.useDragThreshold = true;
  data.delta = {};
  data.pressPosition = data.position;
  data.pressHit = data.hit;
  data.pressCamera = data.camera;
  data.pressed = HandlerAbove<HandlesPointerDown>(data.hit);
  if (!data.pressed) data.pressed = clicked;

  // A press elsewhere clears the selection; selecting the new object is left to the handlers.
  if (HandlerAbove<HandlesSelect>(data.hit) != _selected) Select(nullptr);
  Send(data.pressed, &HandlesPointerDown::OnPointerDown, data);
  // Looked up after the down handlers have run, so it reflects what they changed. The potential
  // drag goes to this same object, so a handler for it elsewhere is not called.
  data.dragged = HandlerAbove<HandlesDrag>(data.hit);
  Send(data.dragged, &HandlesPotentialDrag::OnInitializePotentialDrag, data);
}

void EventRouter::Drag(Pointer& pointer) const {
  PointerData& data = *pointer.data;
  if (!data.dragged || data.delta == Vec2()) return;
  if (!data.dragging) {
    // Measured from the press, not the last frame. With a threshold of 10, a move by (6, 7) is
    // about 9.2 and waits; (6, 8) is exactly 10 and starts the drag.
    if (data.useDragThreshold && Distance(data.position, data.pressPosition) < dragThreshold) return;
    data.dragging = true;
    Send(data.dragged, &HandlesBeginDrag::OnBeginDrag, data);
    // A button in a list lets go once the list scrolls.
    if (data.pressed != data.dragged) {
      data.mayClick = false;
      Send(data.pressed, &HandlesPointerUp::OnPointerUp, data);
      data.pressed = nullptr;
    }
  }
  Send(data.dragged, &HandlesDrag::OnDrag, data);
}

void EventRouter::DropPointers() {
  // The map is emptied before the handlers run, so they cannot disturb the loop.
  for (const auto& [id, pointer] : std::exchange(_pointers, {})) pointer->Abandon();
}

void EventRouter::RouteKeys() {
  if (!_selected) return;
  bool typed = false;
  _selected->Notify([&](Component& component) {
    // Each typing component on the object is asked, even after one has taken the keys.
    if (auto* typist = dynamic_cast<HandlesTyping*>(&component)) typed |= typist->OnTyping();
  });
  if (typed || !navigates) return;

  // At most one of move, submit and cancel goes out per frame, in that order.
  if (const std::optional<MoveDirection> direction = NextMove()) {
    const Ref<MoveData> move = MakeRef<MoveData>();
    move->direction = *direction;
    Send(_selected, &HandlesMove::OnMove, *move);
  } else if (Input::WasButtonPressed("Submit")) {
    Send(_selected, &HandlesSubmit::OnSubmit, *MakeRef<EventData>());
  } else if (Input::WasButtonPressed("Cancel")) {
    Send(_selected, &HandlesCancel::OnCancel, *MakeRef<EventData>());
  }
}

// Answers a direction just in the frames that step. Held from 0 seconds, a direction steps at
// about 0, 0.5, 0.6 and 0.7.
std::optional<MoveDirection> EventRouter::NextMove() {
  const Vec2 push(Input::RawAxis("NavigateX"), Input::RawAxis("NavigateY"));
  // Letting go forgets the direction, so the next push steps at once.
  if (Length(push) < kMoveThreshold) return _heldMove = std::nullopt;
  using enum MoveDirection;
  // A tie goes to the vertical: (0.7, 0.7) is Up.
  const MoveDirection direction = std::abs(push.x) > std::abs(push.y) ? (push.x > 0 ? Right : Left)
                                  : push.y > 0                        ? Up
                                                                      : Down;
  // Any new press breaks the repeat, so tapping a key again steps without waiting.
  const bool repeats = _heldMove == direction && !Input::WasAnyPressed();
  if (repeats && Time::UnscaledNow() < _nextMoveTime) return std::nullopt;
  _nextMoveTime = Time::UnscaledNow() + (repeats ? kRepeatSeconds : kFirstRepeatSeconds);
  return _heldMove = direction;
}

void DescribeEventRouter(reflect::Registry& types) {
  types.Class<EventRouter, Component>("EventRouter")
      .StaticProperty("Current", &EventRouter::Current)
      .StaticMethod("Ensure", &EventRouter::Ensure)
      .Property("Selected", &EventRouter::Selected, &EventRouter::Select)
      .Property("Status", &EventRouter::Status)
      .Method("MakeCurrent", &EventRouter::MakeCurrent)
      .Method("IsPointerOverWidget", &EventRouter::IsPointerOverWidget, Defaults(-1))
      .Field("dragThreshold", &EventRouter::dragThreshold)
      .Field("navigates", &EventRouter::navigates);
}

}  // namespace quorvel
