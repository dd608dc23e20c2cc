#include "cutscene/plugins/flow/shapes.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/editor_tools.h"
#include "cutscene/plugins/plugin_base.h"
#include "engine/scene/transform.h"

namespace quorvel::cinema::plugins {

namespace {

float Dot2(Vec3 a, Vec3 b) { return a.x * b.x + a.z * b.z; }

struct ShapeControllerClassInfo : ClassInfoT<ShapeController> {
  ShapeControllerClassInfo() : ClassInfoT("区域") {}
};
/// The shape's members are its described properties, keyed by the core's reflected tracks.
struct ShapeAttribute : CustomCinemaPluginAttribute {};
using ShapePlugin = PluginBase<ShapeControllerClassInfo, ShapeAttribute>;

}  // namespace

bool ShapeUtility::PointInShape(Vec3 point, const Shape& shape) {
  if (shape.type == EShapeType::Sphere) return PointInRegion(point, shape.sphere());
  if (shape.type == EShapeType::Cube) return PointInRegion(point, shape.cube());
  return false;
}

bool ShapeUtility::PointInRegion(Vec3 point, const Shape::Sphere& sphere) {
  const Vec3 v = point - sphere.center;
  return Dot(v, v) <= sphere.radius * sphere.radius;
}

bool ShapeUtility::PointInRegion(Vec3 point, const Shape::Cube& cube) {
  const Vec3 v = point - cube.center;
  if (v.y < -cube.halfSize.y || v.y > cube.halfSize.y) return false;
  const Vec3 d = cube.dir == Vec3(0) ? kForward : cube.dir;
  const float along = Dot2(v, d);
  if (along < -cube.halfSize.z || along > cube.halfSize.z) return false;
  const Vec3 r = FromToRotation(kForward, d) * kRight;
  const float across = Dot2(v, r);
  return across >= -cube.halfSize.x && across <= cube.halfSize.x;
}

void ShapesTrigger::UpdateTrigger(int mask, std::span<const Shape> shapes) {
  if (shapes.empty() || !_triggerController) return;
  _tempInsideList.clear();
  TransformSet candidates;
  _triggerController->OnCollectingTarget(mask, candidates);
  for (Transform* candidate : candidates) {
    const Handle<Transform> alive(candidate);
    if (!alive) continue;
    for (const Shape& shape : shapes)
      if (ShapeUtility::PointInShape(alive->Position(), shape)) _tempInsideList.push_back(alive);
  }
  const size_t before = _insideTargetList.size();
  _insideTargetList.clear();
  for (const Handle<Transform>& inside : _tempInsideList)
    if (inside && std::ranges::find(_insideTargetList, inside) == _insideTargetList.end())
      _insideTargetList.push_back(inside);
  if (before == 0 && !_insideTargetList.empty()) _triggerController->OnShapeEnter();
  if (before != 0 && _insideTargetList.empty()) _triggerController->OnShapeExit();
}

void ShapeController::SetShapeType(EShapeType type) {
  _shapeType = type;
  _lastSetShapeParamFrameIndex = cinemaUnit() ? cinemaUnit()->frame() : -1;
}

void ShapeController::SetShapeSize(Vec3 size) {
  _shapeSize = size;
  _lastSetShapeParamFrameIndex = cinemaUnit() ? cinemaUnit()->frame() : -1;
}

Shape ShapeController::GetShape() const {
  const Transform& transform = *GetTransform();
  return {_shapeType, transform.Position(), transform.Rotation() * kForward, _shapeSize * transform.LossyScale()};
}

Vec3 ShapeController::WorldCenterPos() const { return GetTransform()->Position(); }

void ShapeController::OnDrawGizmos() {
  if (!_drawShape) return;
  const GizmosColor color(Color(1, 0.2f, 0.5f, 0.5f));
  const GizmosMatrix matrix(GetTransform()->LocalToWorld());
  if (_shapeType == EShapeType::Cube) Gizmos::Cube(kZero, _shapeSize);
  if (_shapeType == EShapeType::Sphere) Gizmos::Sphere(kZero, _shapeSize.x);
}

void ShapeTriggerBase::OnCollectingTarget(int mask, TransformSet& result) {
  if (OnCollectingTargetFunc) OnCollectingTargetFunc.Raise(mask, result);
}

void ShapeTriggerBase::Reset() {
  if (_trigger) _trigger->Reset();
}

void ShapeTriggerBase::_OnInit() { _trigger = std::make_unique<ShapesTrigger>(this); }

void ShapeTriggerBase::_OnPlayingUpdate() {
  if (!_trigger) return;
  _triggerShapes[0] = GetShape();
  _trigger->UpdateTrigger(_triggerTarget, _triggerShapes);
}

std::shared_ptr<ShapeTriggerEventController::TPSCameraDistance> ShapeTriggerEventController::TPSCameraDist() const {
  const auto found = _eventList.find(EventType::TPSCameraDistance);
  return found == _eventList.end() ? nullptr : std::static_pointer_cast<TPSCameraDistance>(found->second);
}

void ShapeTriggerEventController::SetTPSCameraDist(std::shared_ptr<TPSCameraDistance> event) {
  if (!event || _eventList.contains(EventType::TPSCameraDistance)) return;
  _eventList[EventType::TPSCameraDistance] = std::move(event);
  _lastInShape = !_inShape;
}

void ShapeTriggerEventController::_OnPlayingUpdate() {
  ShapeTriggerBase::_OnPlayingUpdate();
  if (_lastInShape != _inShape) Dispatch();
}

void ShapeTriggerEventController::_OnDestroy() {
  _inShape = false;
  Dispatch();
}

void ShapeTriggerEventController::Dispatch() {
  _lastInShape = _inShape;
  for (const auto& [type, handler] : _eventHandlers) {
    const auto event = _eventList.find(type);
    if (handler && event != _eventList.end()) handler(*event->second, _inShape);
  }
}

void ListShapePlugins() {
  AssemblyUtility::List<ShapeAttribute>();
  AssemblyUtility::List<CinemaPlugin, ShapePlugin>();
}

}  // namespace quorvel::cinema::plugins
