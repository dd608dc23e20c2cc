#pragma once

#include <unordered_set>

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/actors/actor_proxy.h"
#include "cutscene/plugins/actors/animation/animation.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/play_plugins.h"
#include "cutscene/plugins/transform_plugins.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

class AnimationController;
class ClientExpressionController;

/// Stored as gender, hair, skin, face, grow stage.
struct ClientPlayerParamData : ParamKind<ClientPlayerParamData, ParamData, DataType::PARAM_CLIENT_PLAYER> {
  static auto Fields(auto& self) { return std::tie(self.gender, self.hair, self.skin, self.face, self.growstage); }

  int32_t gender = 0;
  int32_t growstage = 0;
  int32_t hair = 0;
  int32_t face = 0;
  int32_t skin = 0;
};

class ClientNpcParamData : public ParamData {
 public:
  int TypeId() const override { return DataType::PARAM_CLIENT_NPC; }
  Ref<ParamData> DeepCopy() const override { return MakeRef<ClientNpcParamData>(*this); }
  void SetData(const ParamData& other) override;
  bool Equals(const StreamDataBase& other) const override;

  int32_t npcId = 0;
  /// Absent unless the stored count is above 0; written as count 0.
  std::optional<std::vector<int32_t>> equipIds;
  int32_t suitId = 0;

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;
};

/// A key of the built character's track, with the name of the model that it was taken from.
template <class Base, int kId>
struct ClientActorTargetParam : ParamKind<ClientActorTargetParam<Base, kId>, Base, kId> {
  static auto Fields(auto& self) { return std::tie(self.targetName); }
  /// Read only while the block has bytes left: it follows the optional fields of the keys that it extends.
  static constexpr size_t kRequiredFields = 0;
  std::string targetName;
};

using ClientActorTargetEnableParamData = ClientActorTargetParam<BoolParamData, DataType::PARAM_CLIENT_ACTOR_ENABLE>;
using ClientActorTargetPosParamData =
    ClientActorTargetParam<TransformPositionParamData, DataType::PARAM_CLIENT_ACTOR_TRANS_POS>;
using ClientActorTargetRotaParamData =
    ClientActorTargetParam<TransformRotationParamData, DataType::PARAM_CLIENT_ACTOR_TRANS_ROTA>;
/// The layout of the position key.
using ClientActorTargetScaleParamData =
    ClientActorTargetParam<TransformPositionParamData, DataType::PARAM_CLIENT_ACTOR_TRANS_SCALE>;
using ClientActorTargetAnimParamData =
    ClientActorTargetParam<AnimationPlayParamData, DataType::PARAM_CLIENT_ACTOR_ANIM_PLAY>;

/// Puts a game character, the player's avatar or an NPC, into a cutscene: the game builds the model through the actor
/// proxy, and the controller hangs it below itself, keeps it in the state, pose and clip that the tracks set, mounts
/// dynamic parent nodes on it and destroys it again.
class ClientActorController : public MBCinemaBehaviour,
                              public IAnimationController,
                              public IAnimationTarget,
                              public ICinemaDynamicNode {
 public:
  ClientActorController() : _actorID(_dynamicIDPool++) {}

  int ActorID() const { return _actorID; }
  ClientActorType ActorType() const { return _actorType; }
  void SetActorType(ClientActorType type);
  bool IsPlayer() const override { return _actorType == ClientActorType::Player; }

  const ClientPlayer& Player() const { return _player; }
  void SetPlayer(const ClientPlayer& player);
  const ClientNpc& Npc() const { return _npc; }
  void SetNpc(const ClientNpc& npc);
  int PlayerGender() const override { return _player.gender; }
  void SetPlayerGender(int gender);
  int PlayerGrowStage() const override { return _player.growstage; }
  void SetPlayerGrowStage(int growStage);
  int PlayerHair() const { return _player.hair; }
  void SetPlayerHair(int hair);
  int PlayerSkin() const { return _player.skin; }
  void SetPlayerSkin(int skin);
  int PlayerFace() const { return _player.face; }
  void SetPlayerFace(int face);
  void SetBindToHostPlayer(bool gender, bool hair, bool skin, bool face);
  void FocusRebuildPlayer(const ClientPlayer& info);
  void FocusChangePlayer();
  void FocusChangeNpc();
  bool EnablePreview() const { return _enablePreview; }
  void SetEnablePreview(bool enable);
  bool IsActorBuilding() const { return _playerChanged || _npcChanged; }
  bool IsLoaded() const;

  std::string AnimClipPath() const override { return _animClipPath; }
  HumanoidBodyTypes HumanoidBodyType() const override { return HumanoidBodyTypes::WholeBody; }
  Handle<SceneObject> GetTargetActorInstance() const { return _actor; }
  Handle<SceneObject> TargetGO() const override;
  bool HasResourceInPath(const std::string& path) override;
  void RegisterTargetDestroyEvent(const Callback<void()>& callback) override;
  void UnregisterTargetDestroyEvent(const Callback<void()>& callback) override;

  /// The model's root, as it stands or as it will be placed once loaded.
  std::string TargetName() const;
  bool TargetEnable() const;
  void SetTargetEnable(bool enable);
  Vec3 TargetPos() const;
  void SetTargetPos(Vec3 position);
  Quat TargetRota() const;
  void SetTargetRota(Quat rotation);
  Vec3 TargetScale() const;
  void SetTargetScale(Vec3 scale);
  /// Adds Euler degrees to the extra rotation that follows the requested one.
  void SetTargetRotaAppend(float x, float y, float z);

  /// The controller object's own clips, which replace the model's while it is loaded.
  Handle<ClipPlayer> AnimTemplate() const { return _animTemplate; }
  Handle<ClipPlayer> TargetAnimComponent();
  /// The last requested clip name.
  const std::string& TargetAnim() const { return _cachedAnimName; }
  const std::string& RealAnimName() const { return _realAnimName; }
  bool IsAnimNameInTemplate(const std::string& name) const { return _animNameTemplates.contains(name); }
  /// Answers the name resolved for the player's looks.
  std::string SetAnimName(const std::string& name, bool queued);

  bool OnAttachNode(TransformParentTrackNode& node, const TransformParamData& param) override;
  void OnDetachNode(TransformParentTrackNode& node) override;
  void OnDetachAllNode() override;
  std::string OnReplaceKeyword(std::string_view goPath) override;

  /// With the model's root.
  quorvel::Event<ClientActorController&, Handle<Transform>> OnActorLoaded;

  /// Read by the game and by the expression controller.
  bool IsRobot = false;
  ClientActorType _actorType = ClientActorType::Player;
  ClientPlayer _player;
  ClientNpc _npc;

 protected:
  void _OnInit() override;
  void _OnUpdate() override;
  void _OnDestroy() override;
  void OnCmdReg() override;
  void OnCmdUnReg() override;
  void OnDestroy() override;

  virtual void _DestoryActor();
  virtual void _AttachActor();

 private:
  using DynamicNodes = OrderedMap<Weak<TransformParentTrackNode>, TransformParamData>;

  void _SeedFromCutscene();
  bool _RebuildPlayer();
  bool _RebuildNpc();
  void _OnLoaded(Handle<Transform> root);
  void _ListenToAvatarEvents(bool listens);
  void _OnChangePlayerGender(ClientPlayer oldPlayer, int gender);
  void _OnChangePlayerGrowStage(ClientPlayer oldPlayer, int growStage);
  void _OnChangePlayerHair(int oldId, int id);
  void _OnChangePlayerSkin(int oldId, int id);
  void _OnChangePlayerFace(int oldId, int id);
  bool _IsLive() const;
  std::string _ResolveAnimName(std::string_view name) const;
  void _InstallAnimTemplate();
  void _TakeBackAnimTemplate();
  bool _TryAttach(TransformParentTrackNode& node, const TransformParamData& param);
  void _DetachDynamicNodes();
  void _AttachWaitingNodes();

  static inline int32_t _dynamicIDPool = 1;
  int32_t _actorID;
  /// Counts the builds, so that the answer to a build that a newer one replaced is told apart.
  int _buildSerial = 0;
  bool _enablePreview = false;
  bool _playerChanged = false;
  bool _npcChanged = false;
  std::string _animClipPath;
  Handle<ClientExpressionController> _expressController;
  Handle<SceneObject> _actor;
  Handle<CinemaAssetLoader> _waitLoader;
  Event<> _onTargetDestroy;
  DynamicNodes _wiatDynamicParentNodeLoading;
  DynamicNodes _attachedDynamicNodeList;
  Handle<Transform> _targetTrans;
  Vec3 _appendRota{0};
  bool _cachedEnable = true;
  Vec3 _cachedPos{0};
  Quat _cachedRota = kNoRotation;
  Vec3 _cachedScale{1};
  Handle<AnimationController> _animationContorller;
  Handle<ClipPlayer> _animTemplate;
  std::unordered_set<std::string> _animNameTemplates;
  Handle<ClipPlayer> _targetAnim;
  std::string _cachedAnimName;
  std::string _realAnimName;
  std::string _queuedAnimName;
  std::vector<Ref<MotionClip>> _cacheReplacedOldClipList;
  bool _cachePlayAutomatically = true;
  bool _cacheAnimatePhysics = false;
  PoseCulling _cacheAnimCullingType = PoseCulling::SkipPose;
};

/// The members that the editing tool does not offer as tracks of a client actor; its child nodes hide the same.
std::vector<std::string_view> ClientActorMaskedMembers();

void ListClientActorPlugins();

void DescribeClientActorController(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
