#pragma once

#include <array>

#include "engine/reflect/forward.h"
#include "engine/scene/engine_object.h"
#include "engine/scene/routine.h"

namespace quorvel {

class Camera;
class Collider;
class SceneObject;
class Transform;
struct Contact;

/// The callbacks that the engine runs for all live components in turn.
enum class ComponentPass : uint8_t { FixedStep, Frame, LateFrame, Gui, Gizmos, kCount };

/// One piece of behaviour or data on a scene object. Make one with `SceneObject::AddComponent`.
///
/// In order: `OnCreate` (when its object is first active), `OnEnable`, `OnFirstFrame`, then the passes of each frame,
/// `OnDisable`, `OnDestroy` (only after `OnCreate`). A failure in a callback is logged and the frame goes on.
class Component : public EngineObject {
 public:
  /// None once the component is destroyed.
  Handle<SceneObject> GetSceneObject() const { return _object; }
  Handle<Transform> GetTransform() const;

  /// A component has its object's name.
  const std::string& Name() const override;
  void SetName(std::string_view name) override;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Between `OnEnable` and `OnDisable`: enabled, on an object that is active in the hierarchy.
  bool IsLive() const { return _live; }

  /// The first component of this object that is a `T` (a class or an interface), or none.
  template <class T>
  Handle<T> GetComponent() const {
    return dynamic_cast<T*>(FindSibling(&Is<T>));
  }

  /// Runs the first step now. The routine stops when this is destroyed or its object is deactivated; on an inactive
  /// object an error is logged and nothing runs.
  Routine StartRoutine(Routine routine);
  void StopAllRoutines();

  // Sent by the engine's services to the components of the object concerned.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnContactBegin(const Contact& /*contact*/) {}
  virtual void OnContactEnd(const Contact& /*contact*/) {}
  virtual void OnAnimatorIK(int /*layer*/) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  virtual void OnBeforeDrawn(Camera& /*camera*/) {}
  /// True for a class that takes `OnBeforeDrawn`: a renderer tells only the objects that have one.
  virtual bool HearsBeforeDrawn() const { return false; }
  virtual void OnDrawGizmosSelected() {}
  /// The object or one of its ancestors has a new parent.
  virtual void OnParentChanged() {}
  /// A direct child was added, removed or reordered.
  virtual void OnChildrenChanged() {}
  /// The host editor's reset of a placed component: it fills what it can from its own object.
  virtual void OnReset() {}

  // Sent to the created components of every active object.
  virtual void OnAppFocus(bool /*focused*/) {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppQuit() {}

  template <class T>
  static bool Is(const Component& component) {
    return dynamic_cast<const T*>(&component) != nullptr;
  }

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void OnDisable() {}

  /// Asks for `OnMoved`; call it from `OnCreate`.
  void WatchMoves();

 private:
  friend class RoutineScheduler;
  friend class SceneObject;
  friend class SceneState;
  friend class Transform;

  // Override these freely. The defaults take the component out of their pass, which is why they are private.
  virtual void OnFixedStep();
  virtual void OnFrame();
  virtual void OnLateFrame();
  virtual void OnGui();
  virtual void OnDrawGizmos();

  /// The world pose has changed since it was last read. Only note it: the scene must not be changed from here.
  virtual void OnMoved() {}

  void TearDown() override;
  /// Brings the callbacks up to date with the enabled flag and the object's active state.
  void Refresh();
  void IgnorePass(ComponentPass pass);
  Component* FindSibling(bool (*matches)(const Component&)) const;

  Handle<SceneObject> _object;
  /// One more than the place in each pass's list; 0 when not listed.
  std::array<uint32_t, static_cast<size_t>(ComponentPass::kCount)> _passPlaces{};
  /// How many components the object had been given before this one.
  uint32_t _attachOrder = 0;
  uint8_t _ignoredPasses = 0;
  bool _enabled = true;
  bool _created = false;
  bool _live = false;
  bool _started = false;
  bool _watchesMoves = false;
  bool _hasRoutines = false;
};

void DescribeComponent(reflect::Registry& types);

}  // namespace quorvel
