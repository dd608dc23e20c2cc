#include "ui/widgets/joystick.h"

#include "camera/input/pointer_triggers.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

/// A dial that is dragged along keeps the knob just inside its edge.
constexpr float kInsideEdge = 0.999f;

template <class Source>
void Listen(bool listen, const Ref<Source>& event, const typename Source::Listener& listener) {
  if (!event) return;
  event->Remove(listener);
  if (listen) event->Add(listener);
}

float clamp(float x, float min, float max) { return x < min ? min : x > max ? max : x; }

/// `min` wins where the range is empty.
Vec2 Within(Vec2 point, Vec2 min, Vec2 max) { return glm::max(min, glm::min(point, max)); }

}  // namespace

void Joystick::SetDial(const Handle<RectTransform>& newDial) {
  _dial = newDial;
  _dialRadius = 0;
}

float Joystick::dialRadius() {
  if (_dialRadius == 0 && _dial) _dialRadius = _dial->Size().x * 0.5f;
  return _dialRadius;
}

Vec2 Joystick::offset() {
  if (!_dial || dialRadius() == 0) return {};
  return _draging ? _offset : _deviation / dialRadius();
}

void Joystick::SetDeviation(Vec2 deviation) {
  const Vec2 units = deviation * dialRadius();
  if (std::exchange(_deviation, units) != units) PlaceDial();
}

void Joystick::SetCancelArea(const Handle<PointerEventTrigger>& area) {
  ListenToCancelArea(false);
  _cancelArea = area;
  ListenToCancelArea(IsLive());
}

void Joystick::ResetState() {
  if (_pressing) Release();
  if (_draging) OnEndDrag(nullptr);
}

void Joystick::OnCreate() {
  _pointerClick = GetSceneObject()->GetOrAddComponent<PointerEventTrigger>();
  _pointerDrag = GetSceneObject()->GetOrAddComponent<PointerDragTrigger>();
}

void Joystick::OnEnable() {
  ListenToKnob(true);
  ListenToCancelArea(true);
  ShowParts(false);
  TakeBounds();
}

void Joystick::TakeBounds() {
  const Handle<RectTransform> knob = GetTransform().As<RectTransform>();
  const Handle<RectTransform> field = knob ? knob->ParentRect() : nullptr;
  if (!field) return;
  // The field's size counts the share of its parent that its anchors stretch over, as the UI helpers measure it.
  const Vec2 size = field->Size();
  const Vec2 centreOffset = knob->RectIn(*field).Center() - field->LocalRect().Center();
  const Vec2 middle = Vec2(knob->LocalPosition()) - centreOffset;
  horizonal_bound = {middle.x - size.x / 2, middle.x + size.x / 2};
  vertical_bound = {middle.y - size.y / 2, middle.y + size.y / 2};
}

void Joystick::OnDisable() {
  ListenToKnob(false);
  ListenToCancelArea(false);
}

void Joystick::ListenToKnob(bool listen) {
  if (_pointerClick) {
    Listen(listen, _pointerClick->onPointerDown(), {this, &Joystick::OnPress});
    Listen(listen, _pointerClick->onPointerUp(), {this, &Joystick::OnRelease});
    Listen(listen, _pointerClick->onReset(), {this, &Joystick::ZoomOut});
  }
  if (_pointerDrag) {
    Listen(listen, _pointerDrag->onBeginDrag(), {this, &Joystick::OnBeginDrag});
    Listen(listen, _pointerDrag->onDrag(), {this, &Joystick::OnDrag});
    Listen(listen, _pointerDrag->onEndDrag(), {this, &Joystick::OnEndDrag});
  }
}

void Joystick::ListenToCancelArea(bool listen) {
  if (!_cancelArea) return;
  Listen(listen, _cancelArea->onPointerEnter(), {this, &Joystick::OnEnterCancel});
  Listen(listen, _cancelArea->onPointerExit(), {this, &Joystick::OnExitCancel});
}

void Joystick::OnPress(Pointer pointer) {
  NoteRestPosition();
  _pressing = true;
  _cancel = false;
  RaiseParts();
  if (enableDrag()) {
    if (const std::optional<Vec2> point = PointInParent(*pointer)) GetTransform()->SetLocalPosition({*point, 0});
    ShowParts(true);
    PlaceDial();
  }
  GetTransform()->SetLocalScale(kOne * pressureScale);
}

void Joystick::OnRelease(Pointer) {
  Release();
  ZoomOut();
}

void Joystick::Release() {
  _pressing = false;
  RestoreParts();
  if (_dial) {
    ShowParts(false);
    if (_cancelArea) _cancelArea->GetTransform()->SetLocalScale(joystickScale);
  }
  _deviation = {};
  ReturnToRest();
}

void Joystick::OnBeginDrag(Pointer) {
  _draging = true;
  _cancel = false;
  NoteRestPosition();
}

void Joystick::OnDrag(Pointer pointer) {
  const std::optional<Vec2> pointed = enableDrag() ? PointInParent(*pointer) : std::nullopt;
  if (!pointed) return;
  Transform& knob = *GetTransform();
  const Vec2 point = {clamp(pointed->x, horizonal_bound.x, horizonal_bound.y),
                      clamp(pointed->y, vertical_bound.x, vertical_bound.y)};
  knob.SetLocalPosition({point, 0});

  const float radius = dialRadius();
  const Vec2 center = _dial->LocalPosition();
  const Vec2 pull = point - center;
  if (Length(pull) > radius && floatDragDial) {
    _deviation = Normalized(pull) * radius * kInsideEdge;
    PlaceDial();
  } else if (Length(pull) > radius) {
    knob.SetLocalPosition({center + Normalized(pull) * radius, 0});
  }
  if (radius > 0 && Length(pull) / radius >= disableInterArea) {
    _offset = Vec2(knob.LocalPosition() - _dial->LocalPosition()) / radius;
  }
}

void Joystick::OnEndDrag(Pointer) {
  _draging = false;
  if (_cancel && _cancelArea) _cancelArea->ResetState();
  ReturnToRest();
}

void Joystick::OnEnterCancel(Pointer) {
  _cancel = true;
  _cancelArea->GetTransform()->SetLocalScale(kOne * pressureScale);
}

// The area is hidden on release, and the exit that follows must not take back the cancellation.
void Joystick::OnExitCancel(Pointer pointer) {
  if (!pointer || !_cancelArea->IsLive()) return;
  _cancel = false;
  _cancelArea->GetTransform()->SetLocalScale(joystickScale);
}

void Joystick::RaiseParts() {
  const auto raise = [](Transform* part) {
    if (!part) return -1;
    const int index = part->SiblingIndex();
    part->SetAsLastSibling();
    return index;
  };
  _oldDialIndex = raise(_dial.Get());
  _oldJoystickIndex = raise(GetTransform().Get());
  _oldCancelIndex = raise(_cancelArea ? _cancelArea->GetTransform().Get() : nullptr);
}

void Joystick::RestoreParts() {
  const auto restore = [](Transform* part, int& index) {
    if (part && index >= 0) part->SetSiblingIndex(index);
    index = -1;
  };
  restore(_cancelArea ? _cancelArea->GetTransform().Get() : nullptr, _oldCancelIndex);
  restore(GetTransform().Get(), _oldJoystickIndex);
  restore(_dial.Get(), _oldDialIndex);
}

void Joystick::ShowParts(bool shown) {
  if (_dial) _dial->GetSceneObject()->SetActive(shown);
  if (_cancelArea) _cancelArea->GetSceneObject()->SetActive(shown);
}

void Joystick::PlaceDial() {
  if (!enableDrag()) return;
  const Vec3 knob = GetTransform()->LocalPosition();
  if (floatDragDial) return _dial->SetLocalPosition(knob - Vec3(_deviation, 0));
  const Rect field = Field().LocalRect();
  _dial->SetLocalPosition({Within(knob, field.Min() + dialRadius(), field.Max() - dialRadius()), knob.z});
}

void Joystick::NoteRestPosition() {
  if (!_oldPos) _oldPos = GetTransform()->Position();
}

void Joystick::ReturnToRest() {
  if (_oldPos && GetTransform()) GetTransform()->SetPosition(*_oldPos);
}

std::optional<Vec2> Joystick::PointInParent(const PointerData& pointer) const {
  return Field().ScreenToLocal(pointer.position, pointer.pressCamera);
}

void DescribeJoystick(reflect::Registry& types) {
  types.Class<Joystick, UIComponent>("Framework.UI.Joystick")
      .Field("_dial", &Joystick::_dial, reflect::kHidden)
      .Field("_enableDrag", &Joystick::_enableDrag, reflect::kHidden)
      .Field("_cancelArea", &Joystick::_cancelArea, reflect::kHidden)
      .Field("pressureScale", &Joystick::pressureScale)
      .Field("joystickScale", &Joystick::joystickScale)
      .Field("floatDragDial", &Joystick::floatDragDial)
      .Field("disableInterArea", &Joystick::disableInterArea)
      .Property("dial", &Joystick::dial, &Joystick::SetDial)
      .Property("dialRadius", &Joystick::dialRadius)
      .Property("offset", &Joystick::offset)
      .Property("deviation", &Joystick::offset, &Joystick::SetDeviation, reflect::kWriteOnly)
      .Property("enableDrag", &Joystick::enableDrag, &Joystick::SetEnableDrag)
      .Property("pointerClick", &Joystick::pointerClick)
      .Property("pointerDrag", &Joystick::pointerDrag)
      .Property("cancelArea", &Joystick::cancelArea, &Joystick::SetCancelArea)
      .Property("isDraging", &Joystick::isDraging)
      .Property("isCancel", &Joystick::isCancel)
      .Method("ResetState", &Joystick::ResetState);
}

}  // namespace quorvel
