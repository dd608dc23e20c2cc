#pragma once

#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/plugins/actors/client_actor.h"

namespace quorvel::cinema::handlers {

/// Puts a game character into a cutscene: it keeps a copy of the actor's looks, which the scripts and the cutscene's
/// avatar editor change, swaps in the host's tamed pet or robot when play starts, and carries the looks and equipment
/// of the cutscene's main actor, also when they arrive before the cutscene has loaded.
class ClientActorBehaviour final : public CinemaBehaviourHandler {
 public:
  static constexpr std::string_view kTamePetParent = "tamepet";
  static constexpr int kDefaultRobotTemplateId = 93039024;
  static constexpr int kDefaultRobotColorId = 1001;

  ClientActorBehaviour(const Handle<plugins::ClientActorController>& controller, bool isMain);

  void OnCinemaPlay() override;
  void Destroy() override;

  void SetRotationY(float rota);
  void SetClientActorRotationY(float rota);
  void SetClientActorScale(float scale);
  int GetActorId() const;
  void ChangePlayerGender(int gender);
  void ChangePlayerGrowStage(int growStage);
  void ChangePlayerFace(int faceId);
  void ChangePlayerHair(int hairId);
  void ChangePlayerSkin(int skinId);
  /// Face before skin.
  void ChangePlayerAppearance(int gender, int growStage, int hair, int face, int skin);
  void ChangeNpcId(int npcId);
  void ChangeNpcColor(int colorId);
  void ChangeNpcAppearance(int npcId, int colorId);
  plugins::ClientPlayer ActorInfo() const { return _clientPlayer; }

  /// The main actor's looks and equipment; before a main actor exists they wait for it, after it is gone they are lost.
  static void SetMainActorInfo(const plugins::ClientPlayer& info);
  static void SetMainEquipItems(const std::optional<std::vector<int32_t>>& items);
  /// The handler of the current cutscene's main actor, kept after its destruction; none before the first.
  static Ref<ClientActorBehaviour> CurrentMainActor();

 private:
  void PushPlayer();
  void PushNpc();
  void _OnActorLoaded(plugins::ClientActorController& controller, Handle<Transform> transform);
  void _OnGenderChanged(plugins::ClientPlayer old, int gender);
  void _OnGrowStageChanged(plugins::ClientPlayer old, int growStage);
  void _OnHairChanged(int old, int hair);
  void _OnSkinChanged(int old, int skin);
  void _OnFaceChanged(int old, int face);
  void Subscribe(bool subscribe);
  void SwapTamePet();
  void SwapRobot();

  Handle<plugins::ClientActorController> _controller;
  plugins::ClientPlayer _clientPlayer;
  plugins::ClientNpc _clientNpc;
  ScriptTable _luaPetManager;
};

/// The scripts' way to the main actor's looks and equipment.
class PlayerAvatarConfigAdapter {
 public:
  /// Skin before face.
  static void ChangeAvatar(int gender, int growstage, int hair, int skin, int face);
  static void ChangeAvatar(const plugins::ClientPlayer& info) { ClientActorBehaviour::SetMainActorInfo(info); }
  static void ChangeEquip(const std::optional<std::vector<int32_t>>& itemIds) {
    ClientActorBehaviour::SetMainEquipItems(itemIds);
  }
};

}  // namespace quorvel::cinema::handlers
