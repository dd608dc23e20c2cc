#pragma once

#include "core/ticking/lod_runners.h"
#include "foundation/singleton.h"
#include "world/nodes/node_pool.h"

namespace quorvel {

class Model;

/// Ticks the models that are awake, far ones less often. Those that come and go during a pass do so at its end.
class ModelManager final : public Singleton<ModelManager> {
 public:
  Model& AddModel(Model& model);
  void RemoveModel(Model& model);

  void Tick(float deltaTime);
  void LateUpdate();
  /// Hands every model to the pool.
  void Release();

  auto GetEnumeratorForEditor() { return _models.GetEnumerator(); }
  int GetModelCountForEditor() const { return _models.Count(); }

 private:
  ClientFullLodRunner _models{true};
};

class ModelPoolManager final : public NodePool {
 public:
  static ModelPoolManager& Instance() { return Global<ModelPoolManager>(); }

 private:
  Ref<Node> _Creator() override;
};

}  // namespace quorvel
