/*
 * Decides whether points lie in boxes and spheres, and turns that into enter and exit steps for a
 * cutscene's trigger regions. On each playing update a trigger builds its world-space shape, has
 * `ShapesTrigger` collect and test the candidates, and is called back when the inside list stops
 * or starts being empty. One controller passes the state to registered handlers; the other jumps
 * to a tag, or under the server check asks the game's handler first. `_OnInit` must run before the
 * updates, since it creates the `ShapesTrigger`. The remaining code registers the tracks and
 * describes the types.
 */
#include "cutscene/plugins/flow/shapes.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/editor_tools.h"
#include "cutscene/plugins/plugin_base.h"
#include "cutscene/plugins/properties.h"
#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"

namespace quorvel::cinema::plugins {

namespace {

// Leaves out the height, so callers measure in the ground plane.
float Dot2(Vec3 a, Vec3 b) { return a.x * b.x + a.z * b.z; }

struct ShapeControllerClassInfo : ClassInfoT<ShapeController> {
  ShapeControllerClassInfo() : ClassInfoT("区域") {}
};
// The member specs and the track node both take the names from here. A spec with another spelling
// would match neither test in the node, and its keys would change nothing.
struct ShapeTriggerControllerClassInfo : ClassInfoT<ShapeTriggerController> {
  /// The member names of the enter and leave tracks.
  static constexpr std::string_view EnterName = "Enter";
  static constexpr std::string_view LeaveName = "Leave";

  ShapeTriggerControllerClassInfo() : ClassInfoT("区域触发器") {}
};
using Names = ShapeTriggerControllerClassInfo;
using Id = plugins::DataType;
using Trigger = ShapeTriggerController;

/// The enter and leave tracks share one id; the member name tells them apart.
class ShapeTriggerEventTrackNode : public TypedTrackNode<ShapeTriggerEventParamData, ShapeTriggerController> {
  // A member name that is neither of the two leaves `param` as it was.
  void _GetNodeParam(ShapeTriggerEventParamData& param) override {
    if (mData->methodName() == Names::EnterName) param.mEventData = mController->Enter();
    if (mData->methodName() == Names::LeaveName) param.mEventData = mController->Leave();
  }
  void _SetNodeParam(ShapeTriggerEventParamData& param) override {
    if (mData->methodName() == Names::EnterName) mController->SetEnter(param.mEventData);
    if (mData->methodName() == Names::LeaveName) mController->SetLeave(param.mEventData);
  }
};

using ShapeTriggerEventTrackData = MemberTrackKind<Id::PROPERTY_SHAPE_TRIGGER_EVENT, Id::PARAM_SHAPE_TRIGGER_EVENT>;
using ShapeTriggerTargetParamData = KeyRecord<IntParamData, Id::PARAM_SHAPE_TRIGGER_TARGET>;
using ShapeTriggerTargetTrackData = MemberTrackKind<Id::PROPERTY_SHAPE_TRIGGER_TARGET, Id::PARAM_SHAPE_TRIGGER_TARGET>;
using ShapeTriggerTargetTrackNode = IntPropertyT<Trigger>::Node<ShapeTriggerTargetParamData>;

const MemberSpec ShapeTriggerTargetMethodInfo =
    MemberSpecOf<ShapeTriggerTargetParamData, ShapeTriggerTargetTrackData>("TriggerTarget", "触发目标");
const MemberSpec ShapeTriggerEnterMethodInfo{Id::PARAM_SHAPE_TRIGGER_EVENT, Id::PROPERTY_SHAPE_TRIGGER_EVENT,
                                             std::string(Names::EnterName), "进入"};
const MemberSpec ShapeTriggerLeaveMethodInfo{Id::PARAM_SHAPE_TRIGGER_EVENT, Id::PROPERTY_SHAPE_TRIGGER_EVENT,
                                             std::string(Names::LeaveName), "离开"};

/// The shape's type and size are its described properties, keyed by the core's reflected tracks.
struct ShapeTriggerSubPlugin : ICinemaPlugin {
  void Install() override {
    IntPropertyT<Trigger>::RegisterPlugins<ShapeTriggerTargetTrackNode, ShapeTriggerTargetTrackData>(
        ShapeTriggerTargetMethodInfo, &Trigger::TriggerTarget, &Trigger::SetTriggerTarget);
    // Registered once, outside the loop, because both members use this key id.
    PluginMaker().RegParamData(Id::PARAM_SHAPE_TRIGGER_EVENT, &MakeRef<ShapeTriggerEventParamData>);
    for (const MemberSpec* spec : {&ShapeTriggerEnterMethodInfo, &ShapeTriggerLeaveMethodInfo}) {
      const bool isEnter = spec == &ShapeTriggerEnterMethodInfo;
      RegisterMember<ShapeTriggerEventTrackData>(
          reflect::TypeOf<Trigger>(), *spec,
          [isEnter](Object* component) {
            const Trigger* trigger = ComponentAs<Trigger>(component);
            if (!trigger) return reflect::Value();
            return reflect::Value(isEnter ? trigger->Enter() : trigger->Leave());
          },
          &MakeRef<ShapeTriggerEventTrackNode>);
    }
  }
};

using ShapeTypeMethodInfo = ReflectionInfoT<EShapeType>;
using ShapeSizeMethodInfo = ReflectionInfoT<Vec3>;

/// Offers the shape's described type and size under their display names.
struct ShapeSubPlugin : ICinemaPlugin {
  void Install() override {
    const reflect::TypeInfo& shape = reflect::TypeOf<ShapeController>();
    // `ShapeTriggerController::_OnInit` looks for tracks by the name `ShapeType`; a rename here
    // has to be made there too.
    ShapeTypeMethodInfo::Register(shape, "ShapeType", "形状");
    ShapeSizeMethodInfo::Register(shape, "ShapeSize", "尺寸");
  }
};

struct ShapeAttribute : CustomCinemaPluginAttribute {};
using ShapePlugin = PluginBase<ShapeControllerClassInfo, ShapeAttribute>;
using ShapeTriggerPlugin = PluginBase<ShapeTriggerControllerClassInfo, ShapeAttribute>;

}  // namespace

bool ShapeUtility::PointInShape(Vec3 point, const Shape& shape) {
  if (shape.type == EShapeType::Sphere) return PointInRegion(point, shape.sphere());
  if (shape.type == EShapeType::Cube) return PointInRegion(point, shape.cube());
  return false;
}

// Compares squares, which saves the root; the surface counts as inside. With radius 2, an offset
// of (0, 0, 2) gives 4 <= 4.
bool ShapeUtility::PointInRegion(Vec3 point, const Shape::Sphere& sphere) {
  const Vec3 v = point - sphere.center;
  return Dot(v, v) <= sphere.radius * sphere.radius;
}

// Tests the height first, then the distances along and across the facing direction, faces
// included. With half sizes (1, 1, 2), an offset of (1.5, 0, 0) is outside a box facing (0, 0, 1),
// as 1.5 across exceeds 1. It is inside one facing (1, 0, 0), where it lies 1.5 along and 0
// across.
bool ShapeUtility::PointInRegion(Vec3 point, const Shape::Cube& cube) {
  const Vec3 v = point - cube.center;
  if (v.y < -cube.halfSize.y || v.y > cube.halfSize.y) return false;
  // A zero direction would make `along` 0 for any point, and the length test would let them all
  // pass.
  const Vec3 d = cube.dir == Vec3(0) ? kForward : cube.dir;
  const float along = Dot2(v, d);
  if (along < -cube.halfSize.z || along > cube.halfSize.z) return false;
  const Vec3 r = FromToRotation(kForward, d) * kRight;
  const float across = Dot2(v, r);
  return across >= -cube.halfSize.x && across <= cube.halfSize.x;
}

// Without shapes or a controller the inside list stays as it is, and neither step is called.
void ShapesTrigger::UpdateTrigger(int mask, std::span<const Shape> shapes) {
  if (shapes.empty() || !_triggerController) return;
  _tempInsideList.clear();
  // Emptied first too: a collector that threw may have left entries of a past frame.
  _cachedCollectingTargetList.clear();
  _triggerController->OnCollectingTarget(mask, _cachedCollectingTargetList);
  for (Transform* candidate : _cachedCollectingTargetList) {
    // Held by handle from here on, so that the later passes can tell whether the object still
    // exists.
    const Handle<Transform> alive(candidate);
    if (!alive) continue;
    // Goes on after a hit, so a candidate in two shapes is listed twice; the pass below drops the
    // repeat.
    for (const Shape& shape : shapes)
      if (ShapeUtility::PointInShape(alive->Position(), shape)) _tempInsideList.push_back(alive);
  }
  _cachedCollectingTargetList.clear();
  // Read before the list is cleared. It counts entries whose object has died since the last update
  // too, so a lone target destroyed inside still leads to an exit.
  const size_t before = _insideTargetList.size();
  _insideTargetList.clear();
  for (const Handle<Transform>& inside : _tempInsideList)
    if (inside && std::ranges::find(_insideTargetList, inside) == _insideTargetList.end())
      _insideTargetList.push_back(inside);
  // Counts going 0, 2, 1, 0 give one enter and one exit. If one target leaves in the same update
  // as another arrives, the count goes from 1 to 1 and nothing is called. Both calls come last,
  // when `InsideCount()` already gives the new number.
  if (before == 0 && !_insideTargetList.empty()) _triggerController->OnShapeEnter();
  if (before != 0 && _insideTargetList.empty()) _triggerController->OnShapeExit();
}

void ShapeController::SetShapeType(EShapeType type) {
  _shapeType = type;
  // `ShapeTriggerController::OnShapeEnter` uses this frame to find the key in force; -1 stands for
  // no cutscene.
  _lastSetShapeParamFrameIndex = cinemaUnit() ? cinemaUnit()->frame() : -1;
}

void ShapeController::SetShapeSize(Vec3 size) {
  _shapeSize = size;
  _lastSetShapeParamFrameIndex = cinemaUnit() ? cinemaUnit()->frame() : -1;
}

// Size (2, 1, 4) under a scale of (2, 1, 1) becomes (4, 1, 4), so a cube reaches 2 to either side
// and a sphere has radius 4.
Shape ShapeController::GetShape() const {
  const Transform& transform = *GetTransform();
  return {_shapeType, transform.Position(), transform.Rotation() * kForward, _shapeSize * transform.LossyScale()};
}

Vec3 ShapeController::WorldCenterPos() const { return GetTransform()->Position(); }

void ShapeController::OnDrawGizmos() {
  if (!_drawShape) return;
  // Colour and matrix are scoped, so they need names to last until the shapes below are drawn. The
  // matrix places them, hence the centre at zero.
  const GizmosColor color(Color(1, 0.2f, 0.5f, 0.5f));
  const GizmosMatrix matrix(GetTransform()->LocalToWorld());
  if (_shapeType == EShapeType::Cube) Gizmos::Cube(kZero, _shapeSize);
  if (_shapeType == EShapeType::Sphere) Gizmos::Sphere(kZero, _shapeSize.x);
}

void ShapeTriggerBase::OnCollectingTarget(int mask, TransformSet& result) {
  if (OnCollectingTargetFunc) OnCollectingTargetFunc.Raise(mask, result);
}

// Empties the inside list without an exit step. A target that is still inside at the next update
// therefore counts as a new entry.
void ShapeTriggerBase::Reset() {
  if (_trigger) _trigger->Reset();
}

// The `ShapesTrigger` keeps a plain pointer to this object, which owns it and so outlives its use.
void ShapeTriggerBase::_OnInit() { _trigger = std::make_unique<ShapesTrigger>(this); }

void ShapeTriggerBase::_OnPlayingUpdate() {
  if (!_trigger) return;
  // Built anew each time, so that a moved object or a keyed size takes effect in the same update.
  _triggerShapes[0] = GetShape();
  _trigger->UpdateTrigger(_triggerTarget, _triggerShapes);
}

std::shared_ptr<ShapeTriggerEventController::TPSCameraDistance> ShapeTriggerEventController::TPSCameraDist() const {
  const auto found = _eventList.find(EventType::TPSCameraDistance);
  // The cast holds because `SetTPSCameraDist`, the one writer of the list, stores this type under
  // this key.
  return found == _eventList.end() ? nullptr : std::static_pointer_cast<TPSCameraDistance>(found->second);
}

void ShapeTriggerEventController::SetTPSCameraDist(std::shared_ptr<TPSCameraDistance> event) {
  if (!event || _eventList.contains(EventType::TPSCameraDistance)) return;
  _eventList[EventType::TPSCameraDistance] = std::move(event);
  // Sets the two flags apart, so that an update which leaves the inside state alone still hands
  // the new event to its handler.
  _lastInShape = !_inShape;
}

void ShapeTriggerEventController::_OnPlayingUpdate() {
  // Must come first: it may call `OnShapeEnter` or `OnShapeExit`, which change the flag compared
  // below.
  ShapeTriggerBase::_OnPlayingUpdate();
  if (_lastInShape != _inShape) Dispatch();
}

// Handlers are told of the outside state even if nothing was inside.
void ShapeTriggerEventController::_OnDestroy() {
  _inShape = false;
  Dispatch();
}

void ShapeTriggerEventController::Dispatch() {
  _lastInShape = _inShape;
  for (const auto& [type, handler] : _eventHandlers) {
    const auto event = _eventList.find(type);
    // Calling an empty handler would throw. The stored event is not null, as the setter refuses
    // null.
    if (handler && event != _eventList.end()) handler(*event->second, _inShape);
  }
}

void ShapeTriggerController::SetEnter(const GotoTagEvent& event) {
  const Ref<CinemaUnit> unit = cinemaUnit();
  // The old name must go before the assignment overwrites it; afterwards the registration could no
  // longer be found by name. Setting the same name again leaves one registration.
  if (unit && !_enterEvent.backEventName.empty())
    unit->evtNotify().UnRegister(_enterEvent.backEventName, {this, &ShapeTriggerController::EnterBack});
  _enterEvent = event;
  if (unit && !_enterEvent.backEventName.empty())
    unit->evtNotify().Register(_enterEvent.backEventName, {this, &ShapeTriggerController::EnterBack});
}

void ShapeTriggerController::SetLeave(const GotoTagEvent& event) {
  const Ref<CinemaUnit> unit = cinemaUnit();
  if (unit && !_leaveEvent.backEventName.empty())
    unit->evtNotify().UnRegister(_leaveEvent.backEventName, {this, &ShapeTriggerController::LeaveBack});
  _leaveEvent = event;
  if (unit && !_leaveEvent.backEventName.empty())
    unit->evtNotify().Register(_leaveEvent.backEventName, {this, &ShapeTriggerController::LeaveBack});
}

// Returns to the frame kept by the last `OnShapeEnter`, unless a later `SetEnter` replaced it
// along with the event.
void ShapeTriggerController::EnterBack() {
  if (_controller) _controller->SetGotoFrame(_enterEvent.backFrameIdx);
}

void ShapeTriggerController::LeaveBack() {
  if (_controller) _controller->SetGotoFrame(_leaveEvent.backFrameIdx);
}

void ShapeTriggerController::GotoTag(const std::string& tag) {
  if (!tag.empty() && cinemaUnit()) cinemaUnit()->cmdParse().ExeCmd("GotoTag", {tag});
}

void ShapeTriggerController::OnShapeEnter() {
  // Read before any jump, so that the return leads to the frame of the entry and not to the tag's.
  const int frame = cinemaUnit() ? cinemaUnit()->frame() : 0;
  if (!_needServerCheckShapeTrigger) {
    if (_enterEvent.tagEventName.empty()) return;
    _enterEvent.backFrameIdx = frame;
    return GotoTag(_enterEvent.tagEventName);
  }
  // Finds the shape key in force when the shape was last set; the frames must ascend. With keys at
  // 0, 30 and 60, a set frame of 35 gives index 1, and 60 or later gives 2. A frame before the
  // first key keeps the previous index.
  const auto& keys = _shapeTriggerTrackIndexs;
  const int set = LastSetShapeParamFrameIndex();
  if (keys.size() <= 1) {
    _lastEnterFrameIndex = 0;
  } else {
    for (size_t i = 0; i + 1 < keys.size(); ++i)
      if (set >= keys[i] && set < keys[i + 1]) _lastEnterFrameIndex = static_cast<int>(i);
    if (set >= keys.back()) _lastEnterFrameIndex = static_cast<int>(keys.size()) - 1;
  }
  // Needs the index from above, which is the low part of `RegionId()`: actor 2 with key 1 gives 2
  // * 65536 + 1 = 131073. The trigger jumps by itself when there is no handler or it answers
  // false.
  if (!_handler || !_handler->OnShapeEnter(RegionId(), _enterEvent)) GotoTag(_enterEvent.tagEventName);
  _enterEvent.backFrameIdx = frame;
}

void ShapeTriggerController::OnShapeExit() {
  const int frame = cinemaUnit() ? cinemaUnit()->frame() : 0;
  if (!_needServerCheckShapeTrigger) {
    if (_leaveEvent.tagEventName.empty()) return;
    _leaveEvent.backFrameIdx = frame;
    return GotoTag(_leaveEvent.tagEventName);
  }
  const int keys = static_cast<int>(_shapeTriggerTrackIndexs.size());
  // An index of -1 means that no entry has gone through the server check yet. The index is not
  // worked out again here, so the exit reports the region id of its entry even if the shape was
  // keyed in between.
  if (!cinemaUnit() || _lastEnterFrameIndex < 0 || _lastEnterFrameIndex > keys - 1) return;
  if (!_handler || !_handler->OnShapeExit(RegionId(), _leaveEvent)) GotoTag(_leaveEvent.tagEventName);
  _leaveEvent.backFrameIdx = frame;
}

void ShapeTriggerController::_OnInit() {
  ShapeTriggerBase::_OnInit();
  const Ref<CinemaUnit> unit = cinemaUnit();
  if (!unit) return;
  if (const Handle<Transform> root = unit->root())
    _controller = root->GetSceneObject()->GetComponentInChildren<CinemaController>(true);
  const Handle<Transform> parent = GetTransform()->Parent();
  if (!parent) return;
  const auto actors = unit->actorDataList();
  // The position of the first actor named like the parent object becomes the high part of the
  // region id. Without a match it stays -1, and `RegionId()` gives 0.
  for (size_t i = 0; i < actors.size(); ++i)
    if (actors[i]->mName == parent->Name()) {
      _actorIndex = static_cast<int>(i);
      _triggerActorName = actors[i]->mName;
      break;
    }
  for (const Ref<TrackData>& track : unit->trackDataList()) {
    // A `ServerCheck` track of any actor turns the check on, whereas the shape keys are taken from
    // this trigger's own actor.
    if (track->methodName() == "ServerCheck") _needServerCheckShapeTrigger = true;
    if (track->methodName() == "ShapeType" && !_triggerActorName.empty() && track->actorName() == _triggerActorName)
      for (const Ref<KeyFrameData>& key : track->mFrameList) _shapeTriggerTrackIndexs.push_back(key->frameIdx());
  }
}

// The registrations hold `this`, so they must be removed before the object goes.
void ShapeTriggerController::_OnDestroy() {
  const Ref<CinemaUnit> unit = cinemaUnit();
  if (!unit) return;
  if (!_enterEvent.backEventName.empty())
    unit->evtNotify().UnRegister(_enterEvent.backEventName, {this, &ShapeTriggerController::EnterBack});
  if (!_leaveEvent.backEventName.empty())
    unit->evtNotify().UnRegister(_leaveEvent.backEventName, {this, &ShapeTriggerController::LeaveBack});
}

// Both plugins are built on `ShapeAttribute`, under which the two sub-plugins are listed.
void ListShapePlugins() {
  AssemblyUtility::List<ShapeAttribute, ShapeTriggerSubPlugin, ShapeSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, ShapeTriggerPlugin, ShapePlugin>();
}

void DescribeShapes(reflect::Registry& types) {
  types.Enum<EShapeType::Cube, EShapeType::Sphere>("EShapeType");
  // The properties go through the setters and so record the frame; the hidden fields are written
  // directly and leave it unchanged.
  types.Class<ShapeController, MBCinemaEventBehaviour>("Quorvel.Plugins.ShapeController")
      .Property("ShapeType", &ShapeController::ShapeType, &ShapeController::SetShapeType)
      .Property("ShapeSize", &ShapeController::ShapeSize, &ShapeController::SetShapeSize)
      .Field("_shapeType", &ShapeController::_shapeType, reflect::NoPlayback | reflect::kHidden)
      .Field("_shapeSize", &ShapeController::_shapeSize, reflect::NoPlayback | reflect::kHidden)
      .Field("_drawShape", &ShapeController::_drawShape, reflect::NoPlayback | reflect::kHidden);
  types.Class<ShapeTriggerBase, ShapeController>("Quorvel.Plugins.ShapeTriggerBase")
      .Property("TriggerTarget", &ShapeTriggerBase::TriggerTarget, &ShapeTriggerBase::SetTriggerTarget)
      .Field("_triggerTarget", &ShapeTriggerBase::_triggerTarget, reflect::NoPlayback | reflect::kHidden);
  types.Class<ShapeTriggerEventController, ShapeTriggerBase>("Quorvel.Plugins.ShapeTriggerEventController");
  // Describes the return frame as well, which the key record's `Fields` leave out.
  types.Struct<GotoTagEvent>("Quorvel.Plugins.GotoTagEvent")
      .Field("tagEventName", &GotoTagEvent::tagEventName)
      .Field("backEventName", &GotoTagEvent::backEventName)
      .Field("backFrameIdx", &GotoTagEvent::backFrameIdx);
  types.Class<ShapeTriggerController, ShapeTriggerBase>("Quorvel.Plugins.ShapeTriggerController")
      .Property("ServerCheck", &ShapeTriggerController::ServerCheck, &ShapeTriggerController::SetServerCheck);
}

}  // namespace quorvel::cinema::plugins
