/*
 * Takes a component through its life by comparing the state that is wanted with what has been done
 * so far. `Refresh` is the centre: it creates once, then enables or disables, and both
 * `SetEnabled` and `TearDown` go through it. Going live joins the scene's passes, and a pass
 * callback that is not overridden leaves its pass when first called.
 */
#include "engine/scene/component.h"

#include "engine/reflect/registry.h"
#include "engine/scene/describe_searches.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/scene_state.h"

namespace quorvel {

Handle<Transform> Component::GetTransform() const { return _object ? _object->GetTransform() : nullptr; }

const std::string& Component::Name() const { return _object ? _object->Name() : EngineObject::Name(); }

void Component::SetName(std::string_view name) { _object->SetName(name); }

void Component::SetEnabled(bool enabled) {
  _enabled = enabled;
  Refresh();
}

Routine Component::StartRoutine(Routine routine) {
  Global<RoutineScheduler>().Start(routine, *this);
  return routine;
}

void Component::StopAllRoutines() {
  // The flag spares the scheduler a search when this component has started nothing.
  if (std::exchange(_hasRoutines, false)) Global<RoutineScheduler>().StopAllOf(*this);
}

void Component::WatchMoves() {
  _watchesMoves = true;
  _object->_transform->Watch();
}

void Component::OnFixedStep() { IgnorePass(ComponentPass::FixedStep); }
void Component::OnFrame() { IgnorePass(ComponentPass::Frame); }
void Component::OnLateFrame() { IgnorePass(ComponentPass::LateFrame); }
void Component::OnGui() { IgnorePass(ComponentPass::Gui); }
void Component::OnDrawGizmos() { IgnorePass(ComponentPass::Gizmos); }

void Component::IgnorePass(ComponentPass pass) {
  // One bit per pass: `LateFrame` has the value 2 and sets 4.
  _ignoredPasses |= 1 << static_cast<int>(pass);
  SceneState::Get().Leave(*this, pass);
}

// Any callback may change what is wanted, so each step looks afresh.
void Component::Refresh() {
  const auto isActive = [this] { return _object && _object->ActiveInHierarchy() && !IsBeingDestroyed(); };
  if (!_created && isActive()) {
    _created = true;
    Guarded([this] { OnCreate(); });
  }
  // `OnCreate` may have disabled the component or its object; then `OnEnable` is not sent.
  if (const bool wanted = _enabled && isActive(); wanted != _live) {
    // Set before the callbacks, so an `OnEnable` that disables its own component gets a matching
    // `OnDisable` from the nested call.
    _live = wanted;
    SceneState& scene = SceneState::Get();
    if (wanted) {
      scene.Join(*this);
      Guarded([this] { OnEnable(); });
    } else {
      // It leaves the passes before `OnDisable` runs.
      for (size_t pass = 0; pass < _passPlaces.size(); ++pass) scene.Leave(*this, static_cast<ComponentPass>(pass));
      Guarded([this] { OnDisable(); });
    }
  }
  // Disabling alone lets routines go on; they stop when the object is inactive or the component is
  // being destroyed.
  if (!isActive()) StopAllRoutines();
}

void Component::TearDown() {
  // Once destruction is marked, nothing counts as active, so a live component gets `OnDisable`
  // here, ahead of `OnDestroy`.
  Refresh();
  if (_created) Guarded([this] { OnDestroy(); });
  // Asked again because `OnDestroy` could have started a routine.
  StopAllRoutines();
  if (_object) _object->Detach(*this);
  _object = nullptr;
}

Component* Component::FindSibling(bool (*matches)(const Component&)) const {
  if (!_object) return nullptr;
  for (const Ref<Component>& sibling : _object->Components()) {
    // The component itself is in this list, so it can be the match.
    if (matches(*sibling)) return sibling.Get();
  }
  return nullptr;
}

void DescribeComponent(reflect::Registry& types) {
  DescribeSearches(types.Class<Component, EngineObject>("Component")
                       .Property("SceneObject", &Component::GetSceneObject)
                       .Property("Transform", &Component::GetTransform)
                       .Property("Enabled", &Component::Enabled, &Component::SetEnabled, reflect::kStored)
                       .Property("IsLive", &Component::IsLive)
                       .Method("StopAllRoutines", &Component::StopAllRoutines));
}

}  // namespace quorvel
