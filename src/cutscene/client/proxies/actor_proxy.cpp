/*
 * Passes the cutscene's requests about actors to two script modules: building and destroying
 * units, changing equipment and expressions, and looking up model paths. The actor controller
 * module is fetched from the CinemaManager for every call, while the adapter module is loaded on
 * first use and kept until Release. Expressions take two routes: an actor with an id goes to the
 * controller, and a template model or robot goes to the adapter. The adapter's answer is kept in
 * _templateExpressList, which Update drives, ResetExpress shortens by one renderer and Release
 * empties.
 */
#include "cutscene/client/proxies/actor_proxy.h"

#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/scripting/script_modules.h"
#include "cutscene/plugins/actors/looks/equipment.h"
#include "cutscene/plugins/actors/looks/expression.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "graphics/game_quality_setting.h"
#include "resources/resource_manager.h"
#include "world/actors/actor.h"
#include "world/models/model.h"
#include "world/nodes/node_manifest.h"
#include "world/skins/template_expression.h"

namespace quorvel::cinema {

using namespace plugins;

namespace {
// Fetched anew each time, so no table is held here that could outlast the manager's own.
ScriptTable ActorModule() { return CinemaManager::Instance().LuaActorController(); }
}  // namespace

// A load that gives nothing leaves the member empty, so the next call tries again. The returned
// reference is to the member itself, which Release resets.
const ScriptTable& ClientActorProxy::Adapter() {
  if (!_luaAdapter) _luaAdapter = RequireScriptModule(kAdapterModule);
  return _luaAdapter;
}

void ClientActorProxy::Release() {
  CallModule(ActorModule(), "destroyAllUnit");
  // Each entry leaves the list before its Release runs, and the local reference keeps it alive
  // until then. The list therefore never holds a released expression.
  while (!_templateExpressList.empty()) {
    const Ref<TemplateExpression> last = _templateExpressList.back();
    _templateExpressList.pop_back();
    last->Release();
  }
  _luaAdapter.Reset();
}

// The old value is passed twice: once as the fallback when the script gives no answer, and once as
// the script's argument.
int32_t ClientActorProxy::GetHostPlayerGender(int32_t oldGender) {
  return AskModule<int32_t>(ActorModule(), "getHostPlayerGenderForCS", oldGender, oldGender);
}

int32_t ClientActorProxy::GetHostPlayerGrowStage(int32_t oldGrowStage) {
  return AskModule<int32_t>(ActorModule(), "getHostPlayerGrowStageForCS", oldGrowStage, oldGrowStage);
}

// Shared by the four public builders; Info is the player or NPC record, handed to the script as it
// is. Without the module or an actor the result is null.
template <class Info>
Handle<SceneObject> ClientActorProxy::BuildUnit(Handle<Transform> parent, int32_t id, ClientActorType type,
                                                const Info& info, ActorLoaded loadedCallback,
                                                std::string* animClipPath) {
  const ScriptTable module = ActorModule();
  if (!module) return nullptr;
  // The unit takes the name of the parent's own parent. Without one, player 12 becomes
  // "cinema_player_12", and any other type with that id "cinema_npc_12".
  std::string name;
  if (parent && parent->Parent()) {
    name = std::string(parent->Parent()->Name());
  } else {
    name = type == ClientActorType::Player ? fmt::format("cinema_player_{0}", id) : fmt::format("cinema_npc_{0}", id);
  }
  Callback<void(Handle<Transform>)> loaded;
  // Wrapped only when there is a function, so that the script gets an empty callback and not a
  // filled one around nothing.
  if (loadedCallback) loaded = Callback<void(Handle<Transform>)>(std::move(loadedCallback));
  const Ref<Actor> actor =
      AskModule<Ref<Actor>>(module, "buildUnit", nullptr, name, id, static_cast<int>(type), info, loaded);
  if (!actor) return nullptr;
  if (animClipPath) {
    // Written only if the actor already has its main model when buildUnit returns; otherwise the
    // caller's string keeps its former value.
    if (const Ref<Model> model = actor->GetMainModel()) *animClipPath = Model::GetAnimationPathStatic(model->Path());
  }
  return actor->ProtectedInstance();
}

Handle<SceneObject> ClientActorProxy::BuildPlayer(Handle<Transform> parent, int32_t id, ClientPlayer playerInfo,
                                                  ActorLoaded loadedCallback) {
  return BuildUnit(parent, id, ClientActorType::Player, playerInfo, std::move(loadedCallback), nullptr);
}

Handle<SceneObject> ClientActorProxy::BuildPlayer(Handle<Transform> parent, int32_t id, ClientPlayer playerInfo,
                                                  std::string& animClipPath, ActorLoaded loadedCallback) {
  return BuildUnit(parent, id, ClientActorType::Player, playerInfo, std::move(loadedCallback), &animClipPath);
}

Handle<SceneObject> ClientActorProxy::BuildNpc(Handle<Transform> parent, int32_t id, ClientNpc npcInfo,
                                               ActorLoaded loadedCallback) {
  return BuildUnit(parent, id, ClientActorType::Npc, npcInfo, std::move(loadedCallback), nullptr);
}

Handle<SceneObject> ClientActorProxy::BuildNpc(Handle<Transform> parent, int32_t id, ClientNpc npcInfo,
                                               std::string& animClipPath, ActorLoaded loadedCallback) {
  return BuildUnit(parent, id, ClientActorType::Npc, npcInfo, std::move(loadedCallback), &animClipPath);
}

// Without the module nothing happens at all, not even the clearing of the renderers. That clearing
// comes before destroyUnit, while the objects are still there, and is left out when no object is
// given.
void ClientActorProxy::DestoryActor(int32_t id, Handle<SceneObject> go) {
  const ScriptTable module = ActorModule();
  if (!module) return;
  if (go) {
    // One empty block clears whatever the cutscene set on each renderer.
    for (const Handle<Renderer>& renderer : go->GetComponentsInChildren<Renderer>(false))
      if (renderer->GetSceneObject()->ActiveInHierarchy()) renderer->SetPropertyBlock(nullptr);
  }
  CallModule(module, "destroyUnit", id);
}

void ClientActorProxy::ChangeExpress(Handle<Transform> root, ClientExpressionController& controller) {
  // Low profiles show no expression changes.
  if (GameQualitySetting::profileLevel() <= 1) {
    // Nothing in this function enables the controller again.
    controller.SetEnabled(false);
    return;
  }
  const int actorId = controller.ActorID();
  const ClientExpression express = controller.Express();
  Handle<Renderer> renderer = controller.ExpressRenderer;
  const bool robot = controller.IsRobotActor();
  // A robot's renderer is looked for down the chain of first children, at most six levels and not
  // on the root itself. In root/a/b with manifests on a and b, a wins if its manifest names a
  // renderer, else b. If none does, the controller's own renderer stays.
  if (robot && root) {
    Handle<Transform> step = root;
    for (int depth = 0; depth < 6 && step->ChildCount() > 0; ++depth) {
      step = step->GetChild(0);
      const Handle<NodeManifest> manifest = step->GetComponent<NodeManifest>();
      if (manifest && manifest->ExpressionRenderer) {
        renderer = manifest->ExpressionRenderer;
        break;
      }
    }
  }
  // Id 0 is a valid actor. Robots go on to the adapter even when they have an id.
  if (actorId >= 0 && !robot) {
    CallModule(ActorModule(), "changeExpress", actorId, express.bindHostPlayer, static_cast<int>(express.eyePathIndex),
               express.eye, static_cast<int>(express.mouthPathIndex), express.mouth);
    return;
  }
  // A template model that the cutscene placed itself.
  if (!renderer) return;
  // The renderer is the key of the list. The entry found, or null for a first change, goes to the
  // script along with the new expression.
  const auto at = std::ranges::find_if(_templateExpressList,
                                       [&](const Ref<TemplateExpression>& each) { return each->Render() == renderer; });
  const Ref<TemplateExpression> found = at == _templateExpressList.end() ? nullptr : *at;
  const ScriptTable& adapter = Adapter();
  const std::string objectName(renderer->GetSceneObject()->Name());
  if (!adapter || objectName.empty()) return;
  static constexpr std::string_view kTypeNames[] = {"monster", "npc", "player"};
  const int type = static_cast<int>(controller.TemplateType);
  // Type 1 gives "npc"; a value outside 0 to 2 gives an empty name instead of reading past the
  // table.
  const std::string_view typeName = type >= 0 && type < 3 ? kTypeNames[type] : "";
  const Ref<TemplateExpression> answered =
      AskModule<Ref<TemplateExpression>>(adapter, robot ? "changePrefabExpress_robot" : "changePrefabExpress", nullptr,
                                         found, renderer, objectName, typeName, express);
  // Added only on the first change, which keeps one entry per renderer. A call without an answer
  // stores nothing, so the next change starts afresh.
  if (!found && answered) _templateExpressList.push_back(answered);
}

void ClientActorProxy::ResetExpress(Handle<Renderer> expressRender) {
  const auto at = std::ranges::find_if(
      _templateExpressList, [&](const Ref<TemplateExpression>& each) { return each->Render() == expressRender; });
  if (at == _templateExpressList.end()) return;
  // Copied first, because erasing drops the list's reference and Release still needs the object.
  const Ref<TemplateExpression> found = *at;
  _templateExpressList.erase(at);
  found->Release();
}

void ClientActorProxy::ChangeEquip(int32_t id, Handle<Transform>, const PlayerEquipInfo& equipInfo) {
  CallModule(ActorModule(), "changePlayerEquip", id, equipInfo.equipItemIds, equipInfo.bindHostPlayer);
}

// Drops one leading "assets/", seven characters, before the lookup: "assets/ui/a.png" is looked up
// as "ui/a.png". The match is case-sensitive.
bool ClientActorProxy::HasResourceInPath(const std::string& path) {
  constexpr std::string_view kAssets = "assets/";
  const std::string_view name = std::string_view(path).starts_with(kAssets) ? std::string_view(path).substr(7) : path;
  return ResourceManager2::IsResourceExists(name);
}

std::string ClientActorProxy::GetModelExpressPath(int32_t actorId, bool isPlayer) {
  return AskModule<std::string>(ActorModule(), "getActorModelPathFromCS", {}, actorId, isPlayer);
}

// Goes by the name of the renderer's object, since a template model has no actor id. No renderer
// or no answer gives an empty string.
std::string ClientActorProxy::GetModelExpressPath(Handle<Renderer> render) {
  if (!render) return {};
  return AskModule<std::string>(Adapter(), "getPrefabModelPathFromCS", {},
                                std::string(render->GetSceneObject()->Name()));
}

// The path is also the fallback, so it comes back unchanged when the script does not answer.
std::string ClientActorProxy::ReplacePlayerMainModelName(const std::string& path, ClientPlayer playerInfo) {
  return AskModule<std::string>(Adapter(), "replacePlayerMainModelName", path, path, playerInfo.gender,
                                playerInfo.growstage);
}

void ClientActorProxy::Update(float deltaTime) {
  // Runs over a copy, so the list may change during an update without breaking the loop. An entry
  // removed meanwhile stays alive and still gets its update in this pass.
  for (const Ref<TemplateExpression>& expression : std::vector(_templateExpressList))
    expression->UpdateLoadTexture(deltaTime);
}

}  // namespace quorvel::cinema
