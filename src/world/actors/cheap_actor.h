#pragma once

#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "foundation/helpers/layer_util.h"
#include "world/actors/actor_interface.h"
#include "world/proxies/query_controller.h"

namespace quorvel {

/// An id and a node of its own, without levels of detail.
class CheapEntity : public Object, public virtual IEntity {
 public:
  CheapEntity();

  void Dispose() override;
  void Tick(float deltaTime) final;

  int64_t ID() const final { return _id; }
  void SetID(int64_t id) final { _id = id; }
  uint8_t Type() const final { return _type; }
  void SetType(uint8_t type) final { _type = type; }
  Ref<MovableObject> GetMovableObject() const final { return _movableObject; }

  Handle<Transform> GetLodTransform() final { return nullptr; }
  bool DisableCalcLod() const final { return false; }
  int RenderLod() const final { return kLod; }
  void SetRenderLod(int) final {}
  int TickLod() const final { return kLod; }
  void SetTickLod(int) final {}

 private:
  static constexpr int kLod = 20;

  Ref<MovableObject> _movableObject;
  int64_t _id = -1;
  uint8_t _type = 0;
};

/// A stand-in for a member of a crowd: it can be picked, named and moved, and has no model.
class CheapActor final : public CheapEntity, public IActor {
 public:
  static constexpr int EntityLayer = LayerUtil::LAYER_ENTITY;

  CheapActor();

  void Dispose() override;
  void LateTick(float) override { SyncFollowTransform(); }
  void SetGamePlayInfo(int64_t id, int type) override;
  Vec3 GetNamePosition(bool mount, Vec3 hostPos) override;

 private:
  QueryController _queryController;
};

class CheapEntityManager : public Object {
 public:
  /// An entity that had the id is disposed.
  Ref<CheapEntity> CreateEntity(int64_t id);
  void DestroyEntity(int64_t id);
  void DestroyEntity(const Ref<CheapEntity>& entity);

  void Tick(float deltaTime);
  void LateTick(float deltaTime);

 protected:
  virtual Ref<CheapEntity> _CreateEntity() { return MakeRef<CheapEntity>(); }

 private:
  OrderedMap<int64_t, Ref<CheapEntity>> _entities;
};

class CheapActorManager final : public CheapEntityManager {
  Ref<CheapEntity> _CreateEntity() override { return MakeRef<CheapActor>(); }
};

void DescribeCheapActor(reflect::Registry& types);

}  // namespace quorvel
