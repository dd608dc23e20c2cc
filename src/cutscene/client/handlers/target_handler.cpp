/*
 * Ties a cutscene's client target to a game object that the scripts provide, with a numeric id as
 * the link between the two. The controller reports a target, and the handler passes it with its id
 * to the script actor controller. The scripts answer through DoAttachedTargetFromLua, which fills
 * the scene object, player data and clip path that the animation interfaces read, then hands the
 * handler to the controller afresh. The end of play and destruction both send a detach for the id.
 */
#include "cutscene/client/handlers/target_handler.h"

#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/proxies/client_proxies.h"
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/actors/actor_proxy.h"
#include "engine/scene/scene_object.h"
#include "world/actors/actor.h"
#include "world/models/model.h"
#include "world/nodes/node_manifest.h"

namespace quorvel::cinema::handlers {

namespace {

using plugins::ClientTargetType;

/// The last id handed out.
int& _dynamicIdPool() {
  static int pool = 0;
  return pool;
}

/// A script sees the id as a 32-bit number.
int32_t Narrow(int64_t number) { return static_cast<int32_t>(static_cast<uint64_t>(number)); }

}  // namespace

// The id is taken before the controller is checked, so a handler without a controller uses one up
// too; the first handler gets 1, the second 2.
ClientTargetBehaviour::ClientTargetBehaviour(const Handle<plugins::ClientTargetController>& controller)
    : _dynamicId(++_dynamicIdPool()) {
  if (!controller) return;
  _controller = controller;
  controller->SetHandler(Share<plugins::IClientTargetHandler>(*this));
}

// An NPC template needs a positive number: 0 is ignored, 1 is passed on.
bool ClientTargetBehaviour::Ignored(const plugins::ClientTargetInfo& target) {
  switch (target.type) {
    case ClientTargetType::Nothing:
    case ClientTargetType::Camera:
    case ClientTargetType::CinemaActor:
      return true;
    case ClientTargetType::NpcTemplate:
      return target.numberParam < 1;
    default:
      return false;
  }
}

void ClientTargetBehaviour::OnChangeTarget(const plugins::ClientTargetInfo& target) {
  if (Ignored(target) || target == _targetInfo) return;
  // Stored before the script call, so an answer given during that call already meets the new
  // target.
  _targetInfo = target;
  // The number reaches the scripts as its low 32 bits, so 4294967297 arrives as 1.
  CallScript(CinemaManager::Instance().LuaActorController(), "attachClientTargetForCS", _dynamicId, target.type,
             Narrow(target.numberParam), Ref<ClientTargetBehaviour>(this),
             _controller ? _controller->TargetVisible() : false, _onTargetDestroy);
}

// A target counts as visible when the scripts have no actor table or the table lacks the function.
bool ClientTargetBehaviour::GetTargetVisible(const plugins::ClientTargetInfo& target) {
  const ScriptTable actors = CinemaManager::Instance().LuaActorController();
  if (!actors || !actors.Function("getClientActorVisibleForCS")) return true;
  return CallScript<bool>(actors, "getClientActorVisibleForCS", target.type, Narrow(target.numberParam));
}

void ClientTargetBehaviour::OnChangeVisible(const plugins::ClientTargetInfo& target,
                                            const plugins::ClientTargetVisibleParams& visible) {
  if (Ignored(target)) return;
  CallScript(CinemaManager::Instance().LuaActorController(), "setClientTargetVisibleForCS", _dynamicId, target.type,
             Narrow(target.numberParam), visible.visible);
}

Weak<plugins::IAnimationController> ClientTargetBehaviour::AnimationController() const {
  return Weak<plugins::IAnimationController>(const_cast<ClientTargetBehaviour*>(this));
}

Weak<plugins::IAnimationTarget> ClientTargetBehaviour::AnimationTarget() const {
  return Weak<plugins::IAnimationTarget>(const_cast<ClientTargetBehaviour*>(this));
}

bool ClientTargetBehaviour::HasResourceInPath(const std::string& path) {
  const Ref<IClientProxy> client = CinemaUnit::clientRT();
  if (!dynamic_cast<ClientCinemaProxy*>(client.Get())) return false;
  const Ref<plugins::IActorProxy> actors = CinemaManager::Instance().ActorProxy();
  return actors && actors->HasResourceInPath(path);
}

void ClientTargetBehaviour::RegisterTargetDestroyEvent(const Callback<void()>& callback) {
  _onTargetDestroy.push_back(callback);
}

void ClientTargetBehaviour::UnregisterTargetDestroyEvent(const Callback<void()>& callback) {
  // Erases every equal callback, so one call undoes repeated registrations.
  std::erase(_onTargetDestroy, callback);
}

plugins::HumanoidBodyTypes ClientTargetBehaviour::HumanoidBodyType() const {
  return _isRiding ? plugins::HumanoidBodyTypes::Upbody : plugins::HumanoidBodyTypes::WholeBody;
}

void ClientTargetBehaviour::DoAttachedTargetFromLua(int dynamicId, const Ref<Actor>& actor, int playerGender,
                                                    int playerGrowStage, bool isRiding) {
  // The id filters out answers meant for another handler.
  if (!actor || dynamicId != _dynamicId) return;
  const Ref<Model> model = actor->GetMainModel();
  if (!model) return;
  const Handle<SceneObject> object = model->Manifest ? model->Manifest->GetSceneObject() : nullptr;
  if (object == _targetGo && playerGender == _playerGender && playerGrowStage == _playerGrowstage) return;
  _targetGo = object;
  _playerGender = playerGender;
  _playerGrowstage = playerGrowStage;
  _isRiding = isRiding;
  _animClipPath = Model::GetAnimationPathStatic(model->Path());
  if (_controller) {
    // Clearing the handler first makes the second call a real change for the controller, although
    // the object is the same. Both come after the fields above, so what the controller then reads
    // belongs to the new actor.
    _controller->SetHandler(nullptr);
    _controller->SetHandler(Share<plugins::IClientTargetHandler>(*this));
  }
}

// Sends the id without checking that an attach took place, so the scripts can receive it for an id
// they never attached, or twice for one.
void ClientTargetBehaviour::Detach() {
  CallScript(CinemaManager::Instance().LuaActorController(), "detachClientTargetForCS", _dynamicId);
}

void ClientTargetBehaviour::OnCinemaPlayEnd() { Detach(); }

void ClientTargetBehaviour::Destroy() { Detach(); }

}  // namespace quorvel::cinema::handlers
