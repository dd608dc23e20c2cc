/*
 * Keeps lightweight entities by id and gives each a movable node that lives until the entity is
 * disposed. The manager ties registration to disposal and forwards its ticks to the entities it
 * holds. Disposal empties the node pointer, after which Tick and SetGamePlayInfo do nothing.
 */
#include "world/actors/cheap_actor.h"

#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "world/nodes/movable_object.h"

namespace quorvel {

CheapEntity::CheapEntity() : _movableObject(MakeRef<MovableObject>()) {}

void CheapEntity::Dispose() {
  // The member is emptied before the node is disposed, so a second call finds nothing to do.
  if (const Ref<MovableObject> node = std::exchange(_movableObject, nullptr)) node->Dispose();
}

void CheapEntity::Tick(float deltaTime) {
  if (_movableObject) _movableObject->Tick(deltaTime);
}

CheapActor::CheapActor() : _queryController(*ProtectedInstance()) {
  const Handle<SceneObject> object = ProtectedInstance();
  object->SetLayer(EntityLayer);
  const Handle<BoxVolume> box = object->AddComponent<BoxVolume>();
  box->SetSize({1, 3, 1});
  // Half of the height of 3, so the box reaches from the node's origin up to 3.
  box->SetCenter({0, 1.5f, 0});
  box->SetTrigger(true);
}

void CheapActor::Dispose() {
  CheapEntity::Dispose();
  _queryController.ClearQueryInfo();
}

void CheapActor::SetGamePlayInfo(int64_t id, int type) {
  if (GetMovableObject()) _queryController.SetQueryInfo({.ID = id, .Type = type});
}

Vec3 CheapActor::GetNamePosition(bool mount, Vec3) { return GetPosition() + kUp * (mount ? 3.5f : 2.5f); }

Ref<CheapEntity> CheapEntityManager::CreateEntity(int64_t id) {
  // The one it replaces is disposed, or its node would stay in the scene with nobody to remove it.
  DestroyEntity(id);
  // The virtual call lets a derived manager choose the entity's class.
  const Ref<CheapEntity> entity = _CreateEntity();
  entity->SetID(id);
  _entities.Add(id, entity);
  return entity;
}

void CheapEntityManager::DestroyEntity(int64_t id) {
  const Ref<CheapEntity>* found = _entities.Find(id);
  if (!found) return;
  // This copy keeps the entity alive once the map drops its reference; found points into the map
  // and must not be used after the removal.
  const Ref<CheapEntity> entity = *found;
  _entities.Remove(id);
  entity->Dispose();
}

void CheapEntityManager::DestroyEntity(const Ref<CheapEntity>& entity) {
  if (!entity) return;
  const Ref<CheapEntity>* found = _entities.Find(entity->ID());
  // An entity that the map no longer holds leaves alone the one that has its id now.
  found&&* found == entity ? DestroyEntity(entity->ID()) : entity->Dispose();
}

void CheapEntityManager::Tick(float deltaTime) {
  for (const auto& [id, entity] : _entities) entity->Tick(deltaTime);
}

void CheapEntityManager::LateTick(float deltaTime) {
  for (const auto& [id, entity] : _entities) entity->LateTick(deltaTime);
}

void DescribeCheapActor(reflect::Registry& types) { types.Class<CheapActor, IActor>("CheapActor"); }

}  // namespace quorvel
