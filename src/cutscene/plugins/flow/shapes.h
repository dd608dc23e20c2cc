#pragma once

#include <functional>
#include <unordered_set>

#include "cutscene/core/records/param_data.h"
#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/data_type.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

enum class EShapeType : int32_t { Cube = 1, Sphere = 2 };

/// An upright box turned about the vertical, or a sphere; in world space.
struct Shape {
  struct Cube {
    Vec3 center{0};
    Vec3 dir{0};
    Vec3 halfSize{0};
  };
  struct Sphere {
    Vec3 center{0};
    float radius = 0;
  };
  Cube cube() const { return {center, dir, size * 0.5f}; }
  Sphere sphere() const { return {center, size.x}; }

  EShapeType type = EShapeType::Cube;
  Vec3 center{0};
  Vec3 dir{0};
  Vec3 size{0};
};

struct ShapeUtility {
  static bool PointInShape(Vec3 point, const Shape& shape);
  static bool PointInRegion(Vec3 point, const Shape::Sphere& sphere);
  /// The box stays upright; a zero direction faces (0, 0, 1).
  static bool PointInRegion(Vec3 point, const Shape::Cube& cube);
};

using TransformSet = std::unordered_set<Transform*>;

class IShapesTriggerController {
 public:
  virtual ~IShapesTriggerController() = default;
  virtual void OnCollectingTarget(int mask, TransformSet& result) = 0;
  /// When the first candidate comes in, and when the last one goes out.
  virtual void OnShapeEnter() = 0;
  virtual void OnShapeExit() = 0;
};

/// Tells, frame by frame, whether any candidate is inside the shapes.
class ShapesTrigger {
 public:
  ShapesTrigger() = default;
  explicit ShapesTrigger(IShapesTriggerController* controller) : _triggerController(controller) {}

  void UpdateTrigger(int mask, std::span<const Shape> shapes);
  void Reset() { _insideTargetList.clear(); }
  size_t InsideCount() const { return _insideTargetList.size(); }

 private:
  IShapesTriggerController* _triggerController = nullptr;
  std::vector<Handle<Transform>> _tempInsideList;
  std::vector<Handle<Transform>> _insideTargetList;
  /// What the controller gathers each frame; kept between frames so that its storage is reused. Each trigger keeps
  /// its own: sets shared by all triggers would give the same answers, and a collector that updates another trigger
  /// would empty them under this one.
  TransformSet _cachedCollectingTargetList;
};

/// A shaped region on its object.
class ShapeController : public MBCinemaEventBehaviour {
 public:
  EShapeType ShapeType() const { return _shapeType; }
  void SetShapeType(EShapeType type);
  Vec3 ShapeSize() const { return _shapeSize; }
  void SetShapeSize(Vec3 size);
  /// The region in world space.
  plugins::Shape GetShape() const;
  Vec3 WorldCenterPos() const;
  int LastSetShapeParamFrameIndex() const { return _lastSetShapeParamFrameIndex; }

  EShapeType _shapeType = EShapeType::Cube;
  Vec3 _shapeSize{1};
  bool _drawShape = true;

 protected:
  void OnDrawGizmos() override;

 private:
  int _lastSetShapeParamFrameIndex = 0;
};

/// A region whose candidates come from the game, through `OnCollectingTargetFunc`.
class ShapeTriggerBase : public ShapeController, public IShapesTriggerController {
 public:
  void OnCollectingTarget(int mask, TransformSet& result) override;
  void Reset();
  int TriggerTarget() const { return _triggerTarget; }
  void SetTriggerTarget(int mask) { _triggerTarget = mask; }

  Event<int, TransformSet&> OnCollectingTargetFunc;
  /// In the editing tool, told of each trigger at its play start (true) and end (false), for the test character.
  static inline std::function<void(ShapeTriggerBase&, bool)> OnEditorPlay;
  /// Which characters are candidates: 1 the host player, 2 players.
  int _triggerTarget = 0;

 protected:
  void _OnInit() override;
  void _OnPlayingUpdate() override;
  void _OnPlayStart() override {
    if (IsEditor() && OnEditorPlay) OnEditorPlay(*this, true);
  }
  void _OnPlayEnd() override {
    if (IsEditor() && OnEditorPlay) OnEditorPlay(*this, false);
    Reset();
  }

 private:
  std::unique_ptr<ShapesTrigger> _trigger;
  std::array<plugins::Shape, 1> _triggerShapes;
};

/// Calls its handlers when the inside state changes.
class ShapeTriggerEventController : public ShapeTriggerBase {
 public:
  enum class EventType : int32_t { TPSCameraDistance = 0 };
  struct Event {
    virtual ~Event() = default;
    virtual EventType EType() const = 0;
    bool enable = true;
  };
  struct TPSCameraDistance : Event {
    EventType EType() const override { return EventType::TPSCameraDistance; }
    float min = 0;
    float max = 0;
  };
  using Handler = std::function<void(const Event&, bool inside)>;

  void AddHandler(EventType type, Handler handler) { _eventHandlers[type] = std::move(handler); }
  std::shared_ptr<TPSCameraDistance> TPSCameraDist() const;
  /// Only the first event of its type is kept.
  void SetTPSCameraDist(std::shared_ptr<TPSCameraDistance> event);

  void OnShapeEnter() override { _inShape = true; }
  void OnShapeExit() override { _inShape = false; }

 protected:
  void _OnPlayingUpdate() override;
  void _OnDestroy() override;

 private:
  void Dispatch();

  std::map<EventType, Handler> _eventHandlers;
  std::map<EventType, std::shared_ptr<Event>> _eventList;
  bool _inShape = false;
  bool _lastInShape = false;
};

void ListShapePlugins();

}  // namespace quorvel::cinema::plugins

namespace quorvel::cinema {
class CinemaController;
}

namespace quorvel::cinema::plugins {

/// A tag to jump to, and the cutscene event that returns to the frame of the jump.
struct GotoTagEvent {
  bool operator==(const GotoTagEvent&) const = default;

  std::string tagEventName;
  std::string backEventName;
  /// Not stored.
  int backFrameIdx = 0;
};

struct ShapeTriggerEventParamData
    : ParamKind<ShapeTriggerEventParamData, ParamData, DataType::PARAM_SHAPE_TRIGGER_EVENT> {
  static auto Fields(auto& self) { return std::tie(self.mEventData.tagEventName, self.mEventData.backEventName); }
  GotoTagEvent mEventData;
};

/// What the game decides under the server check; true takes the event, and the trigger does not jump.
class IShapeTriggerHandler {
 public:
  virtual ~IShapeTriggerHandler() = default;
  // Named after the trigger's own entry and exit steps, which ask them; the game's handler implements these names.
  virtual bool OnShapeEnter(int regionId, GotoTagEvent enterEvent) = 0;
  virtual bool OnShapeExit(int regionId, GotoTagEvent leaveEvent) = 0;
};

/// Jumps the cutscene to the enter tag when a candidate comes in, and to the leave tag when the last one goes out.
class ShapeTriggerController : public ShapeTriggerBase {
 public:
  void SetHandler(std::shared_ptr<IShapeTriggerHandler> handler) { _handler = std::move(handler); }
  const GotoTagEvent& Enter() const { return _enterEvent; }
  void SetEnter(const GotoTagEvent& event);
  const GotoTagEvent& Leave() const { return _leaveEvent; }
  void SetLeave(const GotoTagEvent& event);
  bool ServerCheck() const { return _needServerCheckShapeTrigger; }
  /// Any value turns the check on.
  void SetServerCheck(bool /*value*/) { _needServerCheckShapeTrigger = true; }
  /// 0 for a trigger outside the cutscene's actors.
  int RegionId() const { return _actorIndex < 0 ? 0 : _lastEnterFrameIndex + _actorIndex * 0x10000; }

  void OnShapeEnter() override;
  void OnShapeExit() override;

 protected:
  void _OnInit() override;
  void _OnDestroy() override;

 private:
  void GotoTag(const std::string& tag);
  void EnterBack();
  void LeaveBack();

  std::shared_ptr<IShapeTriggerHandler> _handler;
  GotoTagEvent _enterEvent;
  GotoTagEvent _leaveEvent;
  Handle<CinemaController> _controller;
  bool _needServerCheckShapeTrigger = false;
  int _actorIndex = -1;
  std::string _triggerActorName;
  int _lastEnterFrameIndex = -1;
  std::vector<int> _shapeTriggerTrackIndexs;
};

void DescribeShapes(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
