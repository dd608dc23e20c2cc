/*
 * Declares the client's side of the plugin layer's actor interface, so that cutscene code can
 * build, dress and remove characters without knowing the scripts behind them. The player and NPC
 * builders come in pairs, with and without an animation clip path, and one private template takes
 * the same arguments plus an actor type. A script table and a list of template expressions are the
 * state kept between calls. Update has to be called regularly for finished texture loads to reach
 * the expressions.
 */
#pragma once

#include <vector>

#include "cutscene/plugins/actors/actor_proxy.h"
#include "engine/reflect/forward.h"
#include "engine/script/script_reference.h"

namespace quorvel {
class TemplateExpression;
}

namespace quorvel::cinema {

/// Builds and destroys the cutscene's characters through the scripts' actor controller.
class ClientActorProxy final : public Object, public plugins::IActorProxy {
 public:
  static constexpr std::string_view kAdapterModule = "GamePlay.Cinema.CinemaLuaAdapter";

  // Nothing is set up here, so no state of the proxy depends on Init having run.
  void Init() override {}
  void Release() override;
  int32_t GetHostPlayerGender(int32_t oldGender) override;
  int32_t GetHostPlayerGrowStage(int32_t oldGrowStage) override;
  Handle<SceneObject> BuildPlayer(Handle<Transform> parent, int32_t id, plugins::ClientPlayer playerInfo,
                                  plugins::ActorLoaded loadedCallback) override;
  Handle<SceneObject> BuildPlayer(Handle<Transform> parent, int32_t id, plugins::ClientPlayer playerInfo,
                                  std::string& animClipPath, plugins::ActorLoaded loadedCallback) override;
  Handle<SceneObject> BuildNpc(Handle<Transform> parent, int32_t id, plugins::ClientNpc npcInfo,
                               plugins::ActorLoaded loadedCallback) override;
  Handle<SceneObject> BuildNpc(Handle<Transform> parent, int32_t id, plugins::ClientNpc npcInfo,
                               std::string& animClipPath, plugins::ActorLoaded loadedCallback) override;
  void DestoryActor(int32_t id, Handle<SceneObject> go) override;
  void ChangeExpress(Handle<Transform> root, plugins::ClientExpressionController& controller) override;
  void ResetExpress(Handle<Renderer> expressRender) override;
  void ChangeEquip(int32_t id, Handle<Transform> root, const plugins::PlayerEquipInfo& equipInfo) override;
  bool HasResourceInPath(const std::string& path) override;
  std::string GetModelExpressPath(int32_t actorId, bool isPlayer) override;
  std::string GetModelExpressPath(Handle<Renderer> render) override;
  std::string ReplacePlayerMainModelName(const std::string& path, plugins::ClientPlayer playerInfo) override;

  /// Applies the expression textures whose loads have completed.
  void Update(float deltaTime);
  size_t TemplateExpressionCount() const { return _templateExpressList.size(); }

 private:
  // The clip path is a pointer here but a reference in the public overloads, so null can stand for
  // a build without one.
  template <class Info>
  Handle<SceneObject> BuildUnit(Handle<Transform> parent, int32_t id, plugins::ClientActorType type, const Info& info,
                                plugins::ActorLoaded loadedCallback, std::string* animClipPath);
  const ScriptTable& Adapter();

  // Held by Ref, so an entry stays alive between one Update and the next.
  std::vector<Ref<TemplateExpression>> _templateExpressList;
  ScriptTable _luaAdapter;
};

}  // namespace quorvel::cinema
