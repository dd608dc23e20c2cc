#pragma once

#include <optional>

#include "foundation/pool.h"

namespace quorvel {

class SceneObject;
class Template;

/// The copies of one template: those that wait under the recycle root, and a count of those that are out.
class InstancePool {
 public:
  /// An active copy at the top of the scene; none when the template is gone.
  Handle<SceneObject> Spawn(const Ref<Template>& source);
  /// Ignores none and the template's own root.
  void Recycle(const Ref<Template>& source, const Handle<SceneObject>& instance);
  /// Destroys the copies that wait.
  void Release();

  bool HasInstancesOut() const { return _referenceCount > 0; }
  int IdleCount() const { return _instancePool ? _instancePool->Count() : 0; }

 private:
  PoolProxy<SceneObject>& PoolOf(const Ref<Template>& source);

  /// Made on first use, with the capacity that is set then.
  std::optional<PoolProxy<SceneObject>> _instancePool;
  int _referenceCount = 0;
};

}  // namespace quorvel
