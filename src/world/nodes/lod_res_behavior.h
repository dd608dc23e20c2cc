#pragma once

#include "core/ticking/tickable.h"
#include "engine/reflect/forward.h"
#include "world/nodes/res_behavior.h"

namespace quorvel {

/// A resource whose levels of detail are those of its parent while it has one: a model's actor, a skin's model.
class LodResBehavior : public ResBehavior, public IFullLodObject {
 public:
  virtual void SetLodParent(Weak<IFullLodObject> lodParent) { _lodParent = lodParent; }

  Handle<Transform> GetLodTransform() final {
    if (_lodParent) return _lodParent->GetLodTransform();
    return HasNode() ? _node->ProtectedTransform() : nullptr;
  }
  bool DisableCalcLod() const final { return static_cast<bool>(_lodParent); }
  int TickLod() const final { return _lodParent ? _lodParent->TickLod() : _tickLodSelf; }
  int RenderLod() const final { return _lodParent ? _lodParent->RenderLod() : _renderLodSelf; }
  /// Both write the own level, which counts only without a parent.
  void SetTickLod(int lod) final { _tickLodSelf = lod; }
  void SetRenderLod(int lod) final { _renderLodSelf = lod; }

  void Tick(float deltaTime) override { ResBehavior::Tick(deltaTime); }
  void TickSlow(float) final {}
  void TickVerySlow(float) final {}

 protected:
  explicit LodResBehavior(int firstLod) : _renderLodSelf(firstLod), _tickLodSelf(firstLod) {}

 private:
  Weak<IFullLodObject> _lodParent;
  int _renderLodSelf;
  int _tickLodSelf;
};

void DescribeLodResBehavior(reflect::Registry& types);

}  // namespace quorvel
