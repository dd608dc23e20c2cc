/*
 * Forwards the cutscene's requests about players and NPCs to one installed proxy, and describes
 * the actor records for reflection. `Init` sets the shared `_actorProxy`; the other helper calls
 * pass their arguments on to it. Without a proxy they return null, 0, false, an empty string or
 * the input path, or do nothing, so `Init` has to come first for a real answer.
 */
#include "cutscene/plugins/actors/actor_proxy.h"

#include "engine/reflect/registry.h"
#include "engine/reflect/type_info.h"

namespace quorvel::cinema::plugins {

using Helper = ClientActorHelper;

Ref<IActorProxy> Helper::Init(Ref<IActorProxy> actorProxy) {
  if (!actorProxy) {
    // When no proxy is given, one is made by its described name, so this code needs no
    // compile-time tie to the class. A type that is unknown, cannot be created or is no
    // `IActorProxy` leaves none.
    const reflect::TypeInfo* type = reflect::Types().Find("Cinema.ClientActorProxy");
    if (type && type->CanCreate()) actorProxy = type->Create().As<IActorProxy>();
  }
  // Replaces an earlier proxy, even by none.
  _actorProxy = std::move(actorProxy);
  return _actorProxy;
}

int32_t Helper::GetHostPlayerGender(int32_t oldGender) {
  // With no proxy this is 0, not `oldGender`; `GetHostPlayerGrowStage` does likewise.
  return _actorProxy ? _actorProxy->GetHostPlayerGender(oldGender) : 0;
}

int32_t Helper::GetHostPlayerGrowStage(int32_t oldGrowStage) {
  return _actorProxy ? _actorProxy->GetHostPlayerGrowStage(oldGrowStage) : 0;
}

Handle<SceneObject> Helper::BuildPlayer(Handle<Transform> parent, int32_t id, ClientPlayer playerInfo,
                                        ActorLoaded loadedCallback) {
  // With no proxy `loadedCallback` is dropped without being called, so a caller must check for
  // null rather than wait for it.
  return _actorProxy ? _actorProxy->BuildPlayer(parent, id, playerInfo, std::move(loadedCallback)) : nullptr;
}

Handle<SceneObject> Helper::BuildPlayer(Handle<Transform> parent, int32_t id, ClientPlayer playerInfo,
                                        std::string& animClipPath, ActorLoaded loadedCallback) {
  // `animClipPath` goes by reference, so the proxy can change the caller's string; without a proxy
  // it stays as it was.
  return _actorProxy ? _actorProxy->BuildPlayer(parent, id, playerInfo, animClipPath, std::move(loadedCallback))
                     : nullptr;
}

Handle<SceneObject> Helper::BuildNpc(Handle<Transform> parent, int32_t id, ClientNpc npcInfo,
                                     ActorLoaded loadedCallback) {
  return _actorProxy ? _actorProxy->BuildNpc(parent, id, std::move(npcInfo), std::move(loadedCallback)) : nullptr;
}

Handle<SceneObject> Helper::BuildNpc(Handle<Transform> parent, int32_t id, ClientNpc npcInfo, std::string& animClipPath,
                                     ActorLoaded loadedCallback) {
  return _actorProxy ? _actorProxy->BuildNpc(parent, id, std::move(npcInfo), animClipPath, std::move(loadedCallback))
                     : nullptr;
}

void Helper::DestoryActor(int32_t id, Handle<SceneObject> go) {
  if (_actorProxy) _actorProxy->DestoryActor(id, go);
}

void Helper::ChangeExpress(Handle<Transform> root, ClientExpressionController& controller) {
  if (_actorProxy) _actorProxy->ChangeExpress(root, controller);
}

void Helper::ResetExpress(Handle<Renderer> expressRender) {
  if (_actorProxy) _actorProxy->ResetExpress(expressRender);
}

void Helper::ChangeEquip(int32_t id, Handle<Transform> root, const PlayerEquipInfo& equipInfo) {
  if (_actorProxy) _actorProxy->ChangeEquip(id, root, equipInfo);
}

// False means either that the proxy said no or that there is no proxy.
bool Helper::HasResourceInPath(const std::string& path) { return _actorProxy && _actorProxy->HasResourceInPath(path); }

std::string Helper::GetModelExpressPath(int32_t actorId, bool isPlayer) {
  return _actorProxy ? _actorProxy->GetModelExpressPath(actorId, isPlayer) : std::string();
}

std::string Helper::GetModelExpressPath(Handle<Renderer> render) {
  return _actorProxy ? _actorProxy->GetModelExpressPath(render) : std::string();
}

std::string Helper::ReplacePlayerMainModelName(const std::string& path, ClientPlayer playerInfo) {
  // Falls back to the path unchanged, so the caller still has a model name to use.
  return _actorProxy ? _actorProxy->ReplacePlayerMainModelName(path, playerInfo) : path;
}

void DescribeClientActorRecords(reflect::Registry& types) {
  types.Enum<ClientActorType::Player, ClientActorType::Npc>("ClientActorType");
  // The strings are the names that the registry holds, apart from the C++ identifiers: renaming a
  // member leaves its described name alone.
  types.Struct<ClientPlayer>("ClientPlayer")
      .Field("gender", &ClientPlayer::gender)
      .Field("growstage", &ClientPlayer::growstage)
      .Field("hair", &ClientPlayer::hair)
      .Field("skin", &ClientPlayer::skin)
      .Field("face", &ClientPlayer::face)
      .Field("bindHostPlayerGender", &ClientPlayer::bindHostPlayerGender)
      .Field("bindHostPlayerGrowstage", &ClientPlayer::bindHostPlayerGrowstage)
      .Field("bindHostPlayerHair", &ClientPlayer::bindHostPlayerHair)
      .Field("bindHostPlayerSkin", &ClientPlayer::bindHostPlayerSkin)
      .Field("bindHostPlayerFace", &ClientPlayer::bindHostPlayerFace)
      .Constructor<bool>()
      .StaticMethod("Default", &ClientPlayer::Default);
  types.Struct<ClientNpc>("ClientNpc")
      .Field("npcId", &ClientNpc::npcId)
      .Field("equipItemIds", &ClientNpc::equipItemIds)
      .Field("suitItemId", &ClientNpc::suitItemId)
      .Field("colorId", &ClientNpc::colorId);
}

}  // namespace quorvel::cinema::plugins
