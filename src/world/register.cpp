#include "world/register.h"

#include "actions/att_on_cast_info.h"
#include "engine/reflect/registry.h"
#include "scene/batching/dynamic_mesh_manager.h"
#include "world/entities/entity_manager.h"
#include "world/models/register.h"
#include "world/proxies/query_controller.h"
#include "world/world.h"

namespace quorvel {
namespace {

void DescribeEntities(reflect::Registry& types) {
  types.Class<IEntity>("IEntity")
      .Property("ID", &IEntity::ID)
      .Property("Type", &IEntity::Type, &IEntity::SetType)
      .Property("MovableObject", &IEntity::GetMovableObject)
      .Property("ProtectedInstance", &IEntity::ProtectedInstance)
      .Property("ProtectedTransform", &IEntity::ProtectedTransform)
      .Property("onLodChanged", &IEntity::onLodChanged, &IEntity::SetOnLodChanged)
      .Property("RenderLod", &IEntity::RenderLod, &IEntity::SetRenderLod)
      .Property("TickLod", &IEntity::TickLod, &IEntity::SetTickLod)
      .Property("DisableCalcLod", &IEntity::DisableCalcLod, &IEntity::SetDisableCalcLod)
      .Property("LodGroupID", &IEntity::LodGroupID, &IEntity::SetLodGroupID)
      .Method("SetID", &IEntity::SetID)
      .Method("GetLayer", &IEntity::GetLayer)
      .Method("AttachChild", &IEntity::AttachChild)
      .Method("AttachMovableObjectChild", &IEntity::AttachMovableObjectChild)
      .Method("DetachMovableObjectChild", &IEntity::DetachMovableObjectChild)
      .Method("NeedReapplyLod", &IEntity::NeedReapplyLod)
      .Method("OnEvent", &IEntity::OnEvent)
      .Method("OnDrawGizmos", &IEntity::OnDrawGizmos)
      .Method("Tick", &IEntity::Tick)
      .Method("Dispose", &IEntity::Dispose);

  types.Class<Entity, IEntity>("Entity")
      .StaticField("EntityCount", &Entity::EntityCount, reflect::kReadOnly)
      .StaticMethod("CreateEntity", &Entity::CreateEntity)
      .StaticMethod("CreateActor", &Entity::CreateActor)
      .StaticMethod("CreateStaticActor", &Entity::CreateStaticActor)
      .StaticMethod("CreateCharacter", &Entity::CreateCharacter);

  types.Class<EntityManager>("EntityManager")
      .Constructor<>()
      .Field("EntityType", &EntityManager::EntityType)
      .Field("OnEntityMapChange", &EntityManager::OnEntityMapChange)
      .Property("Count", &EntityManager::Count)
      .Property("HideAll", &EntityManager::HideAll, &EntityManager::SetHideAll)
      .Method("CreateEntity", &EntityManager::CreateEntity)
      .Method("DestroyEntity", &EntityManager::DestroyEntity)
      .Method("HasEntity", &EntityManager::HasEntity)
      .Method("GetEntity", &EntityManager::GetEntity)
      .Method("GetEnumerator", &EntityManager::GetEnumerator)
      .Method("Clear", &EntityManager::Clear)
      .Method("Dispose", &EntityManager::Dispose)
      .Method("Tick", &EntityManager::Tick)
      .Method("LateTick", &EntityManager::LateTick)
      .Method("OnEvent", &EntityManager::OnEvent)
      .Method("OnDrawGizmos", &EntityManager::OnDrawGizmos)
      .Method("GetVisibleCount", &EntityManager::GetVisibleCount)
      .Method("NeedReapplyLod", &EntityManager::NeedReapplyLod)
      .Method("GetCountByLodGroupID", &EntityManager::GetCountByLodGroupID);
}

void DescribeWorld(reflect::Registry& types) {
  types.Class<World>("World")
      .Constant("NONE", World::NONE)
      .Constant("ENTITY", World::ENTITY)
      .Constant("ACTOR", World::ACTOR)
      .Constant("CHARACTER", World::CHARACTER)
      .Constant("PRESENT_UNIT", World::PRESENT_UNIT)
      .Constant("OUT_SCENE_ACTOR", World::OUT_SCENE_ACTOR)
      .Constant("PLAYER", World::PLAYER)
      .Constant("ENTITY_TYPE_MIN", World::ENTITY_TYPE_MIN)
      .Constant("ENTITY_TYPE_MAX", World::ENTITY_TYPE_MAX)
      .Method("RegisterEntityManager", &World::RegisterEntityManager)
      .Method("GetEntityManager", &World::GetEntityManager)
      .Method("GetEntityManagerEnumeratorForEditor", &World::GetEntityManagerEnumeratorForEditor)
      .Method("HasEntity", &World::HasEntity)
      .Method("GetEntity", &World::GetEntity)
      .Method("CreateEntity", &World::CreateEntity)
      .Method("DestroyEntity", &World::DestroyEntity)
      .Method("CreateCheapActor", &World::CreateCheapActor)
      .Method("DestroyCheapActor", &World::DestroyCheapActor)
      .Method("SetHostPlayer", &World::SetHostPlayer)
      .Method("DestroyAllEntities", &World::DestroyAllEntities)
      .Method("Release", &World::Release)
      .Method("Tick", &World::Tick)
      .Method("TickSlow", &World::TickSlow)
      .Method("TickVerySlow", &World::TickVerySlow)
      .Method("LateUpdate", &World::LateUpdate)
      .Method("OnDrawGizmos", &World::OnDrawGizmos);
}

}  // namespace

void RegisterWorld(reflect::Registry& types) {
  RegisterModels(types);
  DescribeEntities(types);
  DescribeActors(types);
  DescribeWorld(types);
  DescribeDynamicMeshes(types);
  DescribeAttOnCastInfo(types);
}

}  // namespace quorvel
