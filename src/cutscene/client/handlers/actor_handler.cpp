/*
 * Keeps the looks of cutscene actors in step with what scripts and the avatar editor ask for, by
 * holding a copy in each handler and sending it to the actor's controller. Setters change the copy
 * and push it whole, while editor events change the copy alone. Looks and equipment for the main
 * actor go through one shared record, where they wait if no main actor has been made yet; the
 * constructor of the first one collects them. Play start swaps in the host's pet or robot, and
 * Destroy undoes the subscriptions and lets go of the controller.
 */
#include "cutscene/client/handlers/actor_handler.h"

#include "core/scripting/script_manager.h"
#include "cutscene/client/cinema_manager.h"
#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "cutscene/plugins/actors/looks/equipment.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/script/script_state.h"

namespace quorvel::cinema::handlers {

namespace {

using plugins::ClientPlayer;
using plugins::LuaDatas::PlayerAvatarConfigHelper;

/// The main actor's handler, kept after its destruction, and what waits for a main actor.
struct MainActor {
  // Nothing resets this, so once a main actor has been made, the waiting values below are no
  // longer filled.
  Ref<ClientActorBehaviour> _currentCinemaMainActorBehaviour;
  // True while the looks below wait. A second set before the main actor exists overwrites the
  // first, so the last one wins.
  bool _currentCinemaMainActorInfoWaitting = false;
  ClientPlayer _currentCinemaMainActorInfo;
  /// Set while a list, or the absence of one, waits.
  std::optional<std::optional<std::vector<int32_t>>> _currentCinemaMainEquipItems;
};

MainActor& Main() {
  static MainActor main;
  return main;
}

std::string ObjectName(const Handle<plugins::ClientActorController>& controller) {
  return controller && controller->GetSceneObject() ? controller->GetSceneObject()->Name() : std::string();
}

}  // namespace

// A null controller leaves the handler empty and subscribed to nothing. The controller and the
// copies of its looks are stored first, because handing over waiting looks needs the controller
// and replaces _clientPlayer.
ClientActorBehaviour::ClientActorBehaviour(const Handle<plugins::ClientActorController>& controller, bool isMain) {
  if (!controller) return;
  _controller = controller;
  _clientPlayer = controller->Player();
  _clientNpc = controller->Npc();
  controller->OnActorLoaded.Add(this, &ClientActorBehaviour::_OnActorLoaded);
  if (isMain) {
    MainActor& main = Main();
    main._currentCinemaMainActorBehaviour = this;
    // The handler is already stored as main actor here; otherwise SetMainActorInfo would put the
    // looks back to waiting. The exchange clears the flag, so a later main actor does not receive
    // them again.
    if (std::exchange(main._currentCinemaMainActorInfoWaitting, false)) {
      SetMainActorInfo(main._currentCinemaMainActorInfo);
    }
    // The outer optional tells whether anything waits, the inner one is the value: a waiting
    // std::nullopt is still handed on, as the absence of a list.
    if (main._currentCinemaMainEquipItems) {
      SetMainEquipItems(*std::exchange(main._currentCinemaMainEquipItems, std::nullopt));
    }
  }
  Subscribe(true);
  // The script side gets the handler under the object's name, and Destroy removes it by name, so
  // the name has to stay the same in between.
  CallScript(CinemaManager::Instance().LuaActorController(), "AddController", ObjectName(controller),
             Ref<ClientActorBehaviour>(this));
}

// Each Add needs its matching Remove, since these events belong to the helper class and not to one
// actor.
void ClientActorBehaviour::Subscribe(bool subscribe) {
  using Self = ClientActorBehaviour;
  if (subscribe) {
    PlayerAvatarConfigHelper::OnGenderChanged.Add(this, &Self::_OnGenderChanged);
    PlayerAvatarConfigHelper::OnGrowStageChanged.Add(this, &Self::_OnGrowStageChanged);
    PlayerAvatarConfigHelper::OnHairChanged.Add(this, &Self::_OnHairChanged);
    PlayerAvatarConfigHelper::OnSkinChanged.Add(this, &Self::_OnSkinChanged);
    PlayerAvatarConfigHelper::OnFaceChanged.Add(this, &Self::_OnFaceChanged);
  } else {
    PlayerAvatarConfigHelper::OnGenderChanged.Remove(this, &Self::_OnGenderChanged);
    PlayerAvatarConfigHelper::OnGrowStageChanged.Remove(this, &Self::_OnGrowStageChanged);
    PlayerAvatarConfigHelper::OnHairChanged.Remove(this, &Self::_OnHairChanged);
    PlayerAvatarConfigHelper::OnSkinChanged.Remove(this, &Self::_OnSkinChanged);
    PlayerAvatarConfigHelper::OnFaceChanged.Remove(this, &Self::_OnFaceChanged);
  }
}

void ClientActorBehaviour::_OnActorLoaded(plugins::ClientActorController& controller, Handle<Transform> transform) {
  CinemaManager::Instance().OnClientActorLoaded(Handle<plugins::MBCinemaBehaviour>(&controller), transform);
}

// These five put the new value into the copy without a push. It reaches the controller with the
// next PushPlayer, so a later change of hair, say, does not bring back an old face.
void ClientActorBehaviour::_OnGenderChanged(ClientPlayer /*old*/, int gender) { _clientPlayer.gender = gender; }
void ClientActorBehaviour::_OnGrowStageChanged(ClientPlayer /*old*/, int growStage) {
  _clientPlayer.growstage = growStage;
}
void ClientActorBehaviour::_OnHairChanged(int /*old*/, int hair) { _clientPlayer.hair = hair; }
void ClientActorBehaviour::_OnSkinChanged(int /*old*/, int skin) { _clientPlayer.skin = skin; }
void ClientActorBehaviour::_OnFaceChanged(int /*old*/, int face) { _clientPlayer.face = face; }

void ClientActorBehaviour::OnCinemaPlay() {
  if (!_controller) return;
  SwapTamePet();
  SwapRobot();
}

// Acts when the actor's parent object is named kTamePetParent. The controller is used unchecked,
// as OnCinemaPlay has tested it.
void ClientActorBehaviour::SwapTamePet() {
  const Handle<Transform> parent = _controller->GetTransform()->Parent();
  if (!parent || parent->GetSceneObject()->Name() != kTamePetParent) return;
  if (!_luaPetManager) {
    const ScriptTable subSystems = RequireModule("GamePlay.HostSubSystem.SubSystemManager");
    _luaPetManager = CallScript<ScriptTable>(subSystems, "getPetManager", subSystems);
  }
  // A missing pet manager gives -1, and an id below 1 means no pet, so the actor keeps its own
  // looks.
  const int petId = _luaPetManager ? CallScript<int>(_luaPetManager, "GetTamePetNpcId", _luaPetManager) : -1;
  if (petId < 1) return;
  plugins::ClientNpc npc;
  npc.npcId = petId;
  _controller->SetNpc(npc);
}

void ClientActorBehaviour::SwapRobot() {
  if (_controller->ActorType() != plugins::ClientActorType::Npc || !_controller->IsRobot) return;
  // Zero means no answer: it stays when the script state, the global function or its result is
  // missing, or when the call throws.
  int templateId = 0;
  int colorId = 0;
  const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
  const ScriptFunction find = lua ? lua->Globals().Function("glb_getRobotModelManager") : ScriptFunction();
  if (find) {
    ScriptTable robots;
    try {
      robots = find.Call<ScriptTable>();
    } catch (const Failure& failure) {
      LogFailure(failure);
    }
    if (robots) {
      templateId = CallScript<int>(robots, "getRobotTemplateID", robots);
      colorId = CallScript<int>(robots, "getRobotColorId", robots);
    }
  }
  // Each id falls back by itself: template 0 with colour 7 gives kDefaultRobotTemplateId with
  // colour 7. Both arguments are thus above 0, and ChangeNpcAppearance takes both.
  ChangeNpcAppearance(templateId > 0 ? templateId : kDefaultRobotTemplateId,
                      colorId > 0 ? colorId : kDefaultRobotColorId);
}

// The controller is cleared after the rest of the block, because the name for RemoveController is
// read from it. A second call finds it null and skips the block.
void ClientActorBehaviour::Destroy() {
  if (_controller) {
    _controller->OnActorLoaded.Remove(this, &ClientActorBehaviour::_OnActorLoaded);
    CallScript(CinemaManager::Instance().LuaActorController(), "RemoveController", ObjectName(_controller));
    Subscribe(false);
    _controller = nullptr;
  }
  _luaPetManager.Reset();
}

// Sends the whole copy, not one field; callers check _controller first.
void ClientActorBehaviour::PushPlayer() { _controller->SetPlayer(_clientPlayer); }
void ClientActorBehaviour::PushNpc() { _controller->SetNpc(_clientNpc); }

void ClientActorBehaviour::SetRotationY(float rota) {
  if (_controller) _controller->SetTargetRotaAppend(0, rota, 0);
}

void ClientActorBehaviour::SetClientActorRotationY(float rota) {
  if (_controller) _controller->GetTransform()->Rotate(Vec3(0, rota, 0), Space::Self);
}

void ClientActorBehaviour::SetClientActorScale(float scale) {
  if (_controller) _controller->GetTransform()->SetLocalScale(Vec3(scale));
}

int ClientActorBehaviour::GetActorId() const { return _controller ? _controller->ActorID() : 0; }

// Without a controller the copy is left alone too. The other player setters follow the same rule.
void ClientActorBehaviour::ChangePlayerGender(int gender) {
  if (!_controller) return;
  _clientPlayer.gender = gender;
  PushPlayer();
}

void ClientActorBehaviour::ChangePlayerGrowStage(int growStage) {
  if (!_controller) return;
  _clientPlayer.growstage = growStage;
  PushPlayer();
}

void ClientActorBehaviour::ChangePlayerFace(int faceId) {
  if (!_controller) return;
  _clientPlayer.face = faceId;
  PushPlayer();
}

void ClientActorBehaviour::ChangePlayerHair(int hairId) {
  if (!_controller) return;
  _clientPlayer.hair = hairId;
  PushPlayer();
}

void ClientActorBehaviour::ChangePlayerSkin(int skinId) {
  if (!_controller) return;
  _clientPlayer.skin = skinId;
  PushPlayer();
}

void ClientActorBehaviour::ChangePlayerAppearance(int gender, int growStage, int hair, int face, int skin) {
  if (!_controller) return;
  _clientPlayer.gender = gender;
  _clientPlayer.growstage = growStage;
  _clientPlayer.hair = hair;
  _clientPlayer.face = face;
  _clientPlayer.skin = skin;
  PushPlayer();
}

// An id below 1 is ignored and nothing is pushed.
void ClientActorBehaviour::ChangeNpcId(int npcId) {
  if (!_controller || npcId < 1) return;
  _clientNpc.npcId = npcId;
  PushNpc();
}

void ClientActorBehaviour::ChangeNpcColor(int colorId) {
  if (!_controller || colorId < 1) return;
  _clientNpc.colorId = colorId;
  PushNpc();
}

// Takes each id on its own: (5, 0) changes the NPC and keeps the colour. The push happens even
// when neither is above 0.
void ClientActorBehaviour::ChangeNpcAppearance(int npcId, int colorId) {
  if (!_controller) return;
  if (npcId > 0) _clientNpc.npcId = npcId;
  if (colorId > 0) _clientNpc.colorId = colorId;
  PushNpc();
}

Ref<ClientActorBehaviour> ClientActorBehaviour::CurrentMainActor() { return Main()._currentCinemaMainActorBehaviour; }

void ClientActorBehaviour::SetMainActorInfo(const ClientPlayer& info) {
  MainActor& main = Main();
  if (!main._currentCinemaMainActorBehaviour) {
    main._currentCinemaMainActorInfo = info;
    main._currentCinemaMainActorInfoWaitting = true;
    return;
  }
  // A destroyed main actor is still stored but has no controller, so the looks are dropped here
  // instead of waiting for the next one.
  if (!main._currentCinemaMainActorBehaviour->_controller) return;
  main._currentCinemaMainActorBehaviour->_controller->FocusRebuildPlayer(info);
  // The copy follows, so that a later single change, of hair say, builds on these looks.
  main._currentCinemaMainActorBehaviour->_clientPlayer = info;
}

void ClientActorBehaviour::SetMainEquipItems(const std::optional<std::vector<int32_t>>& items) {
  MainActor& main = Main();
  if (!main._currentCinemaMainActorBehaviour) {
    main._currentCinemaMainEquipItems = items;
    return;
  }
  const Handle<plugins::ClientActorController>& controller = main._currentCinemaMainActorBehaviour->_controller;
  if (!controller) return;
  // Equipment belongs to a component on the actor's object; for an actor without one the list has
  // no effect.
  if (const auto equipment = controller->GetSceneObject()->GetComponent<plugins::PlayerEquipmentController>()) {
    equipment->FocusRebuildEquips(items);
  }
}

// ChangePlayerAppearance takes face and skin the other way round, and as all are ints, a swap
// would go unnoticed when building.
void PlayerAvatarConfigAdapter::ChangeAvatar(int gender, int growstage, int hair, int skin, int face) {
  ClientPlayer info;
  info.gender = gender;
  info.growstage = growstage;
  info.hair = hair;
  info.skin = skin;
  info.face = face;
  ClientActorBehaviour::SetMainActorInfo(info);
}

}  // namespace quorvel::cinema::handlers
