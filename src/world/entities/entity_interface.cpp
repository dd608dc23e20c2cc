/*
 * Registers the members of IEntity by name, so that reflection can reach them on an entity of
 * whatever class through the interface.
 */
#include "world/entities/entity_interface.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeIEntity(reflect::Registry& types) {
  // The pointers name virtual members for the most part, so a call by name runs the entity's own
  // override. A property with a getter alone is read-only: the id is changed through the SetID
  // method, while Type has a setter of its own. GetPosition, LateTick and SetLodParent are not
  // registered.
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
}

}  // namespace quorvel
