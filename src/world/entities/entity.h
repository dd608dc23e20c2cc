#pragma once

#include <vector>

#include "engine/reflect/forward.h"
#include "world/entities/entity_interface.h"

namespace quorvel {

class Actor;
class Character;
class StaticActor;

/// The base of what the world's managers own: an id, a pooled node and the levels of detail that the manager assigns.
/// A disposed entity stays safe to use: it has no node, and what needs one does nothing or throws.
class Entity : public Object, public virtual IEntity {
 public:
  /// Entities that have been made and not disposed.
  static inline int EntityCount = 0;

  static Ref<Entity> CreateEntity(int64_t id);
  static Ref<Actor> CreateActor(int64_t id);
  static Ref<StaticActor> CreateStaticActor(int64_t id);
  static Ref<Character> CreateCharacter(int64_t id);

  Entity();
  ~Entity() override;

  /// Only the first call counts.
  void Dispose() final;
  bool IsDisposed() const { return _disposed; }
  void Tick(float deltaTime) override;

  int64_t ID() const final { return _id; }
  void SetID(int64_t id) final { _id = id; }
  uint8_t Type() const final { return _type; }
  void SetType(uint8_t type) final { _type = type; }

  Ref<MovableObject> GetMovableObject() const final;
  int GetLayer() const final;
  void AttachChild(Node& node) final;
  void AttachMovableObjectChild(MovableObject& node) final;
  void DetachMovableObjectChild(MovableObject& node) final;

  /// That of the node, read without taking hold of it.
  Handle<Transform> GetLodTransform() final;
  int RenderLod() const final { return _renderLodSelf; }
  void SetRenderLod(int lod) final;
  int TickLod() const final { return _tickLodSelf; }
  void SetTickLod(int lod) final {
    if (lod != _tickLodSelf) _OnTickLodChanged(std::exchange(_tickLodSelf, lod), lod);
  }
  LodCallback onLodChanged() const final { return _onLodChanged; }
  void SetOnLodChanged(LodCallback callback) final { _onLodChanged = std::move(callback); }
  /// An entity that is taken out of the groups' budgets is shown at any distance.
  bool DisableCalcLod() const final { return _disableCalcLod; }
  void SetDisableCalcLod(bool disable) final;
  uint8_t LodGroupID() const final { return _lodGroupID; }
  /// Modulo the number of groups.
  void SetLodGroupID(uint8_t group) final;
  void NeedReapplyLod() final { _needReapplyLod = true; }
  /// Always throws.
  void SetLodParent(const Ref<IFullLodObject>& parent) final;

  virtual void SetLodVisible(bool /*visible*/) {}
  virtual bool IsLodVisible() const { return true; }
  /// Has the groups count their visible members again.
  void ChangeVisibleCount(int delta);

 protected:
  /// Runs once, while the node is still there.
  virtual void _DoDispose() {}
  virtual void _OnRenderLodChanged(int oldLod, int newLod);
  /// Nothing here; a tick level only sets how often the entity is ticked.
  virtual void _OnTickLodChanged(int /*oldLod*/, int /*newLod*/) {}

  Ref<MovableObject> _node;

 private:
  /// The node's transform, which stays the node's for good; kept beside it so that the level pass reads no more of
  /// the node than its first cache line.
  Handle<Transform> _nodeTransform;
  int64_t _id = 0;
  std::vector<Weak<MovableObject>> _movableChilds;
  LodCallback _onLodChanged;
  int _renderLodSelf = 0;
  int _tickLodSelf = 0;
  uint8_t _type = 0;
  uint8_t _lodGroupID = 0;
  bool _disableCalcLod = false;
  bool _needReapplyLod = false;
  bool _disposed = false;
};

void DescribeEntity(reflect::Registry& types);

}  // namespace quorvel
