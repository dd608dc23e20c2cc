/*
 * Keeps the engine objects on one doubly linked list, newest at the head, and carries out
 * destruction on request. Constructor and destructor link and unlink under the mutex that `All`
 * also takes. `Destroy` either queues the object with the scene state or goes straight to
 * `DestroyNow`, which runs the teardown, marks the object destroyed and hands its reference to the
 * scene state.
 */
#include "engine/scene/engine_object.h"

#include <mutex>

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/scene_state.h"

namespace quorvel {
namespace {

// Loader threads make assets too.
constinit std::mutex listMutex;
constinit EngineObject* newest = nullptr;
constinit int32_t lastInstanceId = 0;

}  // namespace

EngineObject::EngineObject() {
  const std::lock_guard lock(listMutex);
  _instanceId = ++lastInstanceId;
  _older = std::exchange(newest, this);
  if (_older) _older->_newer = this;
}

EngineObject::~EngineObject() {
  const std::lock_guard lock(listMutex);
  // With no newer neighbour this object is the head, so `newest` itself moves on to the older one.
  if (_older) _older->_newer = _newer;
  (_newer ? _newer->_older : newest) = _older;
}

std::vector<Ref<EngineObject>> EngineObject::All() {
  std::vector<Ref<EngineObject>> all;
  const std::lock_guard lock(listMutex);
  for (EngineObject* object = newest; object; object = object->_older) {
    if (!object->IsDestroyed()) all.emplace_back(object);
  }
  std::ranges::reverse(all);
  return all;
}

void Destroy(const Handle<EngineObject>& object, float delay) {
  if (!object) return;
  if (Engine::IsPlaying()) {
    SceneState::Get().DestroyLater(object, delay);
  } else {
    DestroyNow(object);
  }
}

void DestroyNow(const Handle<EngineObject>& object) {
  Ref<EngineObject> doomed = object.Lock();
  if (!doomed || doomed->_beingDestroyed) return;
  // An object that is torn down clears its transform's back reference first, so its own transform
  // gets past this test.
  if (const Handle<Transform> transform = object.As<Transform>(); transform && transform->GetSceneObject()) {
    Log::Error("The transform of '{}' cannot be destroyed apart from its object", doomed->Name());
    return;
  }
  // Set before the teardown, so a callback that destroys the same object again returns early
  // instead of recursing.
  doomed->_beingDestroyed = true;
  Guarded([&] { doomed->TearDown(); });
  doomed->MarkDestroyed();
  SceneState::Get().Bury(std::move(doomed));
}

void DescribeEngineObject(reflect::Registry& types) {
  types.Class<EngineObject>("EngineObject")
      .Property("Name", &EngineObject::Name, &EngineObject::SetName)
      .Property("InstanceId", &EngineObject::InstanceId)
      .StaticMethod("Destroy", &Destroy, Defaults(0.0f))
      .StaticMethod("DestroyNow", &DestroyNow)
      .StaticMethod("Instantiate", &InstantiateObject);
}

}  // namespace quorvel
