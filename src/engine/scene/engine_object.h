#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// What the engine itself keeps track of: scene objects, components and assets. Each has a name and an instance id,
/// and can be destroyed while others still refer to it.
class EngineObject : public Object {
 public:
  EngineObject();
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;
  ~EngineObject() override;

  /// Positive, and never given out twice.
  int32_t InstanceId() const { return _instanceId; }
  virtual const std::string& Name() const { return _name; }
  virtual void SetName(std::string_view name) { _name = name; }

  /// Every engine object that has not been destroyed, oldest first.
  static std::vector<Ref<EngineObject>> All();
  template <class T>
  static std::vector<Ref<T>> AllOf() {
    std::vector<Ref<T>> found;
    for (const Ref<EngineObject>& object : All()) {
      if (Ref<T> match = object.As<T>()) found.push_back(std::move(match));
    }
    return found;
  }

 protected:
  /// Runs once when the object is destroyed on request, while references to it still work.
  /// An asset that is merely freed by its last `Ref` gets only its destructor.
  virtual void OnDestroy() {}
  bool IsBeingDestroyed() const { return _beingDestroyed; }

 private:
  friend void DestroyNow(const Handle<EngineObject>& object);

  virtual void TearDown() { OnDestroy(); }

  std::string _name;
  int32_t _instanceId;
  bool _beingDestroyed = false;
  EngineObject* _older = nullptr;
  EngineObject* _newer = nullptr;
};

/// Destroys `object` at the end of the first frame after `delay` seconds; outside play mode, at once. Ignores none.
void Destroy(const Handle<EngineObject>& object, float delay = 0);

/// Destroys `object` before returning; its memory stays until the end of the frame. Ignores none.
void DestroyNow(const Handle<EngineObject>& object);

/// A deep copy of the stored fields of `original`, with references inside it remapped to the copy. For a scene object
/// or a component, the whole object with its children is copied and joins the scene as a root.
Ref<EngineObject> InstantiateObject(const EngineObject& original);

template <class T>
Ref<T> Instantiate(const T& original) {
  return InstantiateObject(original).template Cast<T>();
}

void DescribeEngineObject(reflect::Registry& types);

}  // namespace quorvel
