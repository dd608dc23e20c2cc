#pragma once

#include <unordered_set>

#include "cutscene/plugins/controllers.h"
#include "engine/base/event.h"
#include "engine/base/math.h"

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
  /// Which characters are candidates: 1 the host player, 2 players.
  int _triggerTarget = 0;

 protected:
  void _OnInit() override;
  void _OnPlayingUpdate() override;
  void _OnPlayEnd() override { Reset(); }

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
