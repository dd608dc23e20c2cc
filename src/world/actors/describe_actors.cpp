/*
 * Registers the actor classes, their enums and their managers with the reflection registry, which
 * makes them reachable from scripts by name. DescribeActors is the way in: it registers the enums,
 * passes one IActor builder through a series of functions that each add a group of members, and
 * then adds the concrete classes. What actors have in common is registered on IActor, so the
 * derived classes name their bases and add only their own members. The strings are the names that
 * callers use, so renaming a C++ member must leave them as they are.
 */
#include "engine/animation/clip_player.h"
#include "engine/physics/character_mover.h"
#include "engine/reflect/registry.h"
#include "world/actors/actor_managers.h"
#include "world/actors/character.h"
#include "world/actors/cheap_actor.h"
#include "world/actors/static_actor.h"
#include "world/models/model.h"
#include "world/register.h"

namespace quorvel {
namespace {

using Builder = reflect::ClassBuilder<IActor>;
using Name = IActor::Name;

// The default for the five Play calls below that take a PlayActionSynType in their default lists;
// PlayBlendAction has no such entry.
constexpr PlayActionSynType kAsy = PlayActionSynType::UPPER_LOWER_ASY;

// The builder arrives by value and nothing is returned, so what is added has to land in the
// registered class and not in the builder's copy. That is why DescribeActors can hand the same
// builder to one function after another.
void DescribeState(Builder actor) {
  // ShadowType, ShadowGUID, CasterPos and CasterActive are given a getter alone. The shadow type
  // is changed through the SetShadowType method instead, while ShadowSize beside it takes a setter
  // of its own.
  actor.Property("Visible", &IActor::Visible, &IActor::SetVisible)
      .Property("ForceShow", &IActor::ForceShow, &IActor::SetForceShow)
      .Property("Queryable", &IActor::Queryable, &IActor::SetQueryable)
      .Property("VisibleLod", &IActor::VisibleLod, &IActor::SetVisibleLod)
      .Property("Height", &IActor::Height, &IActor::SetHeight)
      .Property("IsUsedForSoc", &IActor::IsUsedForSoc, &IActor::SetIsUsedForSoc)
      .Property("IsUsedForSocOccluder", &IActor::IsUsedForSocOccluder, &IActor::SetIsUsedForSocOccluder)
      .Property("IsUsedForSocOccluderNotRenderered", &IActor::IsUsedForSocOccluderNotRenderered,
                &IActor::SetIsUsedForSocOccluderNotRenderered)
      .Property("ShadowType", &IActor::ShadowType)
      .Property("ShadowSize", &IActor::ShadowSize, &IActor::SetShadowSize)
      .Property("ShadowGUID", &IActor::ShadowGUID)
      .Property("CasterPos", &IActor::CasterPos)
      .Property("CasterActive", &IActor::CasterActive)
      .Method("GetShadowType", &IActor::GetShadowType)
      .Method("SetShadowType", &IActor::SetShadowType)
      .Method("SetShadow", &IActor::SetShadow)
      .Method("OnHideAll", &IActor::OnHideAll)
      .Method("SetVisibleWithCinema", &IActor::SetVisibleWithCinema)
      .Method("SetCinemaVisibleMask", &IActor::SetCinemaVisibleMask)
      .Method("SetVisibleMask", &IActor::SetVisibleMask)
      .Method("SetHeightType", &IActor::SetHeightType)
      .Method("SetGamePlayInfo", &IActor::SetGamePlayInfo)
      .Method("SetLayer", &IActor::SetLayer)
      .Method("SetInstanceName", &IActor::SetInstanceName)
      .Method("SetFollowTransform", &IActor::SetFollowTransform)
      .Method("RemoveFollowTransform", &IActor::RemoveFollowTransform)
      .Method("AddInteractionPositionOffset", &IActor::AddInteractionPositionOffset)
      .Method("GetActiveInteractionPosition", &IActor::GetActiveInteractionPosition)
      .Method("LateTick", &IActor::LateTick);
}

// A bare member pointer is enough for these methods as long as each name has one signature. Once
// IActor gains a second overload of one of them, the pointer no longer says which is meant, and
// the entry needs Overload with the parameter types, or a lambda, as in DescribeAttachments.
void DescribeMainModel(Builder actor) {
  actor.Property("ModelLoadMask", &IActor::ModelLoadMask, &IActor::SetModelLoadMask)
      .Method("LoadModel", &IActor::LoadModel)
      .Method("ChangeModel", &IActor::ChangeModel)
      .Method("UnloadModel", &IActor::UnloadModel)
      .Method("GetMainModel", &IActor::GetMainModel)
      .Method("GetModelPath", &IActor::GetModelPath)
      .Method("IsModelLoaded", &IActor::IsModelLoaded)
      .Method("IsMaterialLoading", &IActor::IsMaterialLoading)
      .Method("IsSkinsLoaded", &IActor::IsSkinsLoaded)
      .Method("IsAllModelLoaded", &IActor::IsAllModelLoaded)
      .Method("GetModelSkeleton", &IActor::GetModelSkeleton)
      .Method("GetModelTransform", &IActor::GetModelTransform)
      .Method("GetBoneTransform", &IActor::GetBoneTransform)
      .Method("GetCollider", &IActor::GetCollider)
      .Method("SetModelOffset", &IActor::SetModelOffset)
      .Method("RegisterMessageHandler", &IActor::RegisterMessageHandler)
      .Method("AddSkin", &IActor::AddSkin)
      .Method("ChangeSkin", &IActor::ChangeSkin)
      .Method("RemoveSkin", &IActor::RemoveSkin)
      .Method("HasSkin", &IActor::HasSkin)
      .Method("GetSkin", &IActor::GetSkin)
      .Method("ClearSkins", &IActor::ClearSkins)
      .Method("PlayModelGFX", &IActor::PlayModelGFX)
      .Method("SetModelGFXScale", &IActor::SetModelGFXScale)
      .Method("SetModelGFXLineRenderer", &IActor::SetModelGFXLineRenderer)
      .Method("RemoveModelGFX", &IActor::RemoveModelGFX)
      .Method("ClearModelGFXs", &IActor::ClearModelGFXs)
      .Method("PlayModelSFX", &IActor::PlayModelSFX)
      .Method("StopSFX", &IActor::StopSFX)
      .Method("PlayVoice", &IActor::PlayVoice);
}

// A member pointer does not carry C++ default arguments, so the shorter ways to call AddChildModel
// are spelled out as lambdas under one name. The C++ method takes path, bone, index, offset and
// followBone in that order, whereas the scripts' forms put followBone before index when there is
// no offset. The first lambda leaves both extras to the C++ defaults.
void DescribeAttachments(Builder actor) {
  // GetChildModel is looked up in two ways, by an int or by a name with a string that the call can
  // write to, and Overload picks each signature by its parameter types. ShowChildModel and
  // AddSyncModelBone can be called without their last argument, which is then false, and
  // SetRotationSign without its sign, which is then 1.
  actor.Method("AddParentModel", &IActor::AddParentModel)
      .Method("DelParentModel", &IActor::DelParentModel)
      .Method("GetParentModel", &IActor::GetParentModel)
      .Method("IsParentModelLoaded", &IActor::IsParentModelLoaded)
      .Method("GetParentBoneTransform", &IActor::GetParentBoneTransform)
      .Method("GetParentTransform", &IActor::GetParentTransform)
      .Method("AddChildModel",
              [](IActor& self, Name path, Name bone, int& index) { return self.AddChildModel(path, bone, index); })
      .Method("AddChildModel", [](IActor& self, Name path, Name bone, Name followBone,
                                  int& index) { return self.AddChildModel(path, bone, index, {}, followBone); })
      .Method("AddChildModel",
              [](IActor& self, Name path, Name bone, int& index, const std::optional<std::vector<float>>& offset,
                 Name followBone) {
                // An absent offset becomes an empty list, so a caller can skip it and still name a
                // followBone, as the form above does with {}.
                return self.AddChildModel(path, bone, index, offset.value_or(std::vector<float>()), followBone);
              })
      .Method("DelChildModel", &IActor::DelChildModel)
      .Method("DetachChildModel", &IActor::DetachChildModel)
      .Method("ClearChildModels", &IActor::ClearChildModels)
      .Method("GetChildModel", Overload<int>(&IActor::GetChildModel))
      .Method("GetChildModel", Overload<Name, std::string&>(&IActor::GetChildModel))
      .Method("ShowChildModel", &IActor::ShowChildModel, Defaults(false))
      .Method("SetChildModelGamePlayInfo", &IActor::SetChildModelGamePlayInfo)
      .Method("IsChildModelLoaded", &IActor::IsChildModelLoaded)
      .Method("IsChildModelsLoaded", &IActor::IsChildModelsLoaded)
      .Method("AddFollowChildBoneName", &IActor::AddFollowChildBoneName)
      .Method("RemoveFollowChildBoneName", &IActor::RemoveFollowChildBoneName)
      .Method("DetachOthersModel", &IActor::DetachOthersModel)
      .Method("GetOthersModel", &IActor::GetOthersModel)
      .Method("ClearOtherModels", &IActor::ClearOtherModels)
      .Method("MoveModelTo", &IActor::MoveModelTo)
      .Method("AttachSelfModel", &IActor::AttachSelfModel)
      .Method("AddSyncModelBone", &IActor::AddSyncModelBone, Defaults(false))
      .Method("RemoveSyncModelBone", &IActor::RemoveSyncModelBone)
      .Method("SetRotationSign", &IActor::SetRotationSign, Defaults(1));
}

// Defaults supplies values for the last parameters of a method, since the defaults in a C++
// declaration are not part of a member pointer. The values match the end of the parameter list, so
// dropping one from the middle would move those before it onto the wrong parameters. A default
// changed in IActor has to be changed here as well, or scripts and C++ would get different results
// from the same short call.
void DescribeActions(Builder actor) {
  // PlayAction may leave out up to ten arguments. The five calls with kAsy open their lists with
  // the same 1.0, 0.2, 0.0, true, kAsy and differ in the tail, so compare each tail with its own
  // signature before copying a list. StopAction has two forms, one led by an int and one by an
  // optional name with a bool, and both default their last int to 0.
  actor.Method("PlayAction", &IActor::PlayAction, Defaults(1.0f, 0.2f, 0.0f, true, kAsy, false, 0.0f, 0, -1, 0))
      .Method("PlayActionByName", &IActor::PlayActionByName, Defaults(1.0f, 0.2f, 0.0f, true, kAsy, nullptr, -1))
      .Method("PlayAttAction", &IActor::PlayAttAction, Defaults(1.0f, 0.2f, 0.0f, true, kAsy, false, nullptr, -1, 0))
      .Method("PlayQueuedAction", &IActor::PlayQueuedAction, Defaults(1.0f, 0.2f, 0.0f, true, kAsy, false, 0))
      .Method("PlayQueuedAttAction", &IActor::PlayQueuedAttAction,
              Defaults(1.0f, 0.2f, 0.0f, true, kAsy, false, nullptr))
      .Method("PlayBlendAction", &IActor::PlayBlendAction, Defaults(0, 1.0f, 0.2f, 0.0f, false, 0.0f, -1))
      .Method("StopAction", Overload<int, int>(&IActor::StopAction), Defaults(0))
      .Method("StopAction", Overload<std::optional<Name>, bool, int>(&IActor::StopAction), Defaults(0))
      .Method("StopActionLayer", &IActor::StopActionLayer)
      .Method("SetActionSpeed", &IActor::SetActionSpeed, Defaults(0))
      .Method("RemoveAction", &IActor::RemoveAction)
      .Method("IsPlayingAction", &IActor::IsPlayingAction)
      .Method("IsPlayingActionByName", &IActor::IsPlayingActionByName)
      .Method("GetActionLength", &IActor::GetActionLength)
      .Method("HasAction", &IActor::HasAction)
      .Method("GetCurrentActions", &IActor::GetCurrentActions)
      .Method("StrikedActionLocked", &IActor::StrikedActionLocked)
      .Method("PlayAnimation", &IActor::PlayAnimation, Defaults(false, StopScope::SameLayer))
      .Method("StopAnimation", &IActor::StopAnimation, Defaults(false))
      .Method("PreloadAnimation", &IActor::PreloadAnimation, Defaults(false))
      .Method("PresetAnimation", &IActor::PresetAnimation, Defaults(false))
      .Method("GetAnimationLength", &IActor::GetAnimationLength)
      .Method("HasAnimation", &IActor::HasAnimation)
      .Method("GetAnimatorController", &IActor::GetAnimatorController)
      .Method("SetUpperBodyBoneLocalRotation", &IActor::SetUpperBodyBoneLocalRotation)
      .Method("GetModelAttOnCastInfo", &IActor::GetModelAttOnCastInfo)
      .Method("SyncModelAttonCastInfoToChildren", &IActor::SyncModelAttonCastInfoToChildren)
      .Method("AddAttOnCastTarget", &IActor::AddAttOnCastTarget)
      .Method("ClearAttOnCastTargets", &IActor::ClearAttOnCastTargets);
}

// Adds the setters for one type of value, one addressed by key and one by id. Both go in under the
// same two names for each type, so a call is told apart by the type of its value.
template <class Value>
void DescribePropertySetters(Builder actor) {
  // The lambdas fix the type of the value, so the C++ call inside them resolves to the setter for
  // exactly that type without a cast on an overloaded member pointer.
  actor
      .Method("SetMaterialProperty", [](IActor& self, Name key, const Value& value,
                                        bool affect) { self.SetMaterialProperty(key, value, affect); })
      .Method("SetMaterialPropertyByID", [](IActor& self, int id, const Value& value, bool affect) {
        self.SetMaterialPropertyByID(id, value, affect);
      });
}

// The setters whose signature does not depend on a value type come first; those that do are added
// per type at the end.
void DescribeMaterials(Builder actor) {
  actor.Method("SetMaterialRenderQueue", &IActor::SetMaterialRenderQueue)
      .Method("CopyMaterialProperty", &IActor::CopyMaterialProperty)
      .Method("CopyMaterialPropertyByID", &IActor::CopyMaterialPropertyByID)
      .Method("RevertMaterialProperty", &IActor::RevertMaterialProperty)
      .Method("EnableKeyword", &IActor::EnableKeyword)
      .Method("DisableKeyword", &IActor::DisableKeyword)
      .Method("ImmediatelyApplayMaterials", &IActor::ImmediatelyApplayMaterials)
      .Method("SetMaterial", &IActor::SetMaterial, Defaults(false))
      .Method("SetMaterialByID", &IActor::SetMaterialByID, Defaults(false))
      .Method("RevertMaterial", &IActor::RevertMaterial, Defaults(RevertType::ExceptResident))
      .Method("SetOutLine", &IActor::SetOutLine, Defaults(false));
  // Five types make ten entries under two names. A further type of value needs one more line here
  // and a matching pair of setters in IActor.
  DescribePropertySetters<float>(actor);
  DescribePropertySetters<Color>(actor);
  DescribePropertySetters<Vec4>(actor);
  DescribePropertySetters<Mat4>(actor);
  DescribePropertySetters<Ref<Texture>>(actor);
}

/// A property of a character that is a field of its capsule.
template <auto kField>
void DescribeCapsuleField(reflect::ClassBuilder<Character> character, const char* name) {
  using Value = std::remove_reference_t<decltype(std::declval<CharacterMover>().*kField)>;
  // The field is a template argument, so the lambdas capture nothing. The getter returns a copy,
  // and the controller is looked up anew at each access, which means that no pointer to a capsule
  // is kept. The character must still have its controller, which it gives up when it is disposed.
  character.Property(
      name, [](Character& self) -> Value { return (*self.Controller()).*kField; },
      [](Character& self, Value value) { (*self.Controller()).*kField = value; });
}

// Adds what a character has beyond Actor. Gravity and speed are plain fields, so a script starts a
// jump just by writing a positive VerticalSpeed, which the next tick picks up while HasGravity is
// set.
void DescribeCharacter(reflect::Registry& types) {
  auto character = types.Class<Character, Actor>("Character");
  // Radius and height go through the controller's accessors, unlike the four plain fields that are
  // added at the end. SetPosition repeats the default space from its C++ declaration.
  character.Constructor<>()
      .Field("HasGravity", &Character::HasGravity)
      .Field("Gravity", &Character::Gravity)
      .Field("VerticalSpeed", &Character::VerticalSpeed)
      .Property("Controller", &Character::Controller)
      .Property("Rigidbody", &Character::Rigidbody)
      .Property("LastCollisionFlags", &Character::LastCollisionFlags)
      .Property(
          "PhysicsRadius", [](Character& self) { return self.Controller()->Radius(); },
          [](Character& self, float radius) { self.Controller()->SetRadius(radius); })
      .Property(
          "PhysicsHeight", [](Character& self) { return self.Controller()->Height(); },
          [](Character& self, float height) { self.Controller()->SetHeight(height); })
      .Method("IsGrounded", &Character::IsGrounded)
      .Method("HeightFromGround", &Character::HeightFromGround)
      .Method("SetPosition", &Character::SetPosition, Defaults(Space::World))
      .Method("TranslateTo", &Character::TranslateTo)
      .Method("ResetPhysicsMoveTimer", &Character::ResetPhysicsMoveTimer)
      .Method("PhysicsMove", Overload<Vec3>(&Character::PhysicsMove))
      .Method("PhysicsMove",
              [](Character& self, float x, float y, float z) {
                // Three numbers are a distance covered at once, while with a fourth they are a
                // velocity: 0, 0, 2 moves by 2, and 0, 0, 2 with a time of 0.5 moves at 2 per
                // second for half a second, about 1 in all.
                self.PhysicsMove({x, y, z});
              })
      .Method("PhysicsMove", Overload<float, float, float, float>(&Character::PhysicsMove))
      .Method("SetPhysics", &Character::SetPhysics)
      .Method("SetRigidbodyEnable", &Character::SetRigidbodyEnable)
      .Method("RigidbodyMove", &Character::RigidbodyMove)
      .Method("RigidbodyRotate", &Character::RigidbodyRotate);
  // The registered names differ from the fields behind them: DetectCollisions is blocksOthers and
  // PhysicsStepOffset is stepHeight.
  DescribeCapsuleField<&CharacterMover::blocksOthers>(character, "DetectCollisions");
  DescribeCapsuleField<&CharacterMover::skinWidth>(character, "PhysicsSkinWidth");
  DescribeCapsuleField<&CharacterMover::slopeLimit>(character, "PhysicsSlopeLimit");
  DescribeCapsuleField<&CharacterMover::stepHeight>(character, "PhysicsStepOffset");
}

void DescribeEnums(reflect::Registry& types) {
  // The enumerators are template arguments, so a new one is registered only once it is listed
  // here.
  types.Enum<VisibleBit::MainSwitch, VisibleBit::LOD, VisibleBit::ManagerHideAll, VisibleBit::Cinema>("VisibleBit");
  types.Enum<EHeightType::Free, EHeightType::LockTerrain, EHeightType::OnTerrain, EHeightType::OnTerrainSmooth>(
      "EHeightType");
  types.Enum<EShadowType::None, EShadowType::Plane, EShadowType::RealTimeAuto, EShadowType::RealTimeForce>(
      "EShadowType");
  // These are registered as plain integers in a static class rather than as an enum; the braces
  // make the compiler refuse a value that would not fit an int.
  types.StaticClass("FollowMode")
      .Constant("NONE", int{FollowMode::NONE})
      .Constant("POSITION", int{FollowMode::POSITION})
      .Constant("ROTATION", int{FollowMode::ROTATION})
      .Constant("SCALE", int{FollowMode::SCALE});
}

}  // namespace

// Each class comes after those of its bases that are registered here: IActor before Actor, Actor
// before Character, ActorManager before the managers derived from it. Keep that order when adding
// one.
void DescribeActors(reflect::Registry& types) {
  DescribeEnums(types);
  const Builder actor = types.Class<IActor, IEntity>("IActor");
  // The functions share one signature, which lets them stand in a single list; a new group of
  // IActor members needs its function added here to take effect.
  for (const auto describe :
       {DescribeState, DescribeMainModel, DescribeAttachments, DescribeActions, DescribeMaterials}) {
    describe(actor);
  }

  // Reading OnModelMessage gives the stored handler, but writing it calls RegisterMessageHandler,
  // so both ways of setting one have the same effect.
  types.Class<Actor, Entity, IActor>("Actor")
      .Constructor<>()
      // Scripts assign their message handler here, as through `RegisterMessageHandler`.
      .Property(
          "OnModelMessage", [](Actor& self) { return self.OnModelMessage; },
          [](Actor& self, const ScriptFunction& handler) { self.RegisterMessageHandler(handler); }, reflect::kUnstored)
      .Field("Radius", &Actor::Radius)
      .Method("SyncBoneFollowChild", &Actor::SyncBoneFollowChild)
      .StaticField("FIT_TERRAIN_STEP", &Actor::FIT_TERRAIN_STEP)
      .StaticField("CELL_RAY_CAST_OFFSET", &Actor::CELL_RAY_CAST_OFFSET)
      .StaticField("HIT_TERRAIN_MASK", &Actor::HIT_TERRAIN_MASK)
      .StaticField("HIT_INTERACTOR", &Actor::HIT_INTERACTOR)
      .StaticField("OUT_LINE_ENABLE", &Actor::OUT_LINE_ENABLE);
  // No constructor is registered for StaticActor or CheapActor, unlike Actor and Character.
  types.Class<StaticActor, Actor>("StaticActor")
      .Property("Sleeping", &StaticActor::Sleeping, &StaticActor::SetSleeping);
  types.Class<CheapActor, IActor>("CheapActor");
  DescribeCharacter(types);

  // GetActor is registered once on the base, and CharacterManager adds GetCharacter for callers
  // that need the derived type.
  types.Class<ActorManager, EntityManager>("ActorManager").Constructor<>().Method("GetActor", &ActorManager::GetActor);
  types.Class<CharacterManager, ActorManager>("CharacterManager")
      .Constructor<>()
      .Method("GetCharacter", &CharacterManager::GetCharacter);
  types.Class<StaticActorManager, ActorManager>("StaticActorManager");
}

}  // namespace quorvel
