/*
 * Gives a cutscene actor its player or NPC model and keeps that model in step with the tracks.
 * Setters compare new looks with the stored ones and raise _playerChanged or _npcChanged;
 * _OnUpdate then destroys the old model and starts a build. The builder answers through _OnLoaded,
 * which installs the template's clips, applies the cached pose, visibility and clip name, and
 * attaches nodes that waited for the model. As there may be no model at a given moment, the target
 * setters write to a cache as well as to the model.
 */
#include "cutscene/plugins/actors/client_actor.h"

#include "cutscene/plugins/actors/live.h"
#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "cutscene/plugins/actors/looks/equipment.h"
#include "cutscene/plugins/actors/looks/expression.h"
#include "cutscene/plugins/properties.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/motion_clip.h"
#include "engine/reflect/registry.h"

namespace quorvel::cinema::plugins {

void InstallActorTargetMembers();

namespace {

using Id = plugins::DataType;
using Controller = ClientActorController;
using AvatarHelper = LuaDatas::PlayerAvatarConfigHelper;

struct ClientActorClassInfo : ClassInfoT<Controller> {
  ClientActorClassInfo() : ClassInfoT("形象控制器") {}

 protected:
  std::vector<std::string_view> _funcMask() const override { return ClientActorMaskedMembers(); }
};
struct ClientActorPluginAttribute : CustomCinemaPluginAttribute {};

// Copies looks between a key and the controller. Going through SetPlayer lets the controller
// compare old with new, so applying an unchanged key does not cause a rebuild.
class ClientPlayerTrackNode final : public TypedTrackNode<ClientPlayerParamData, Controller> {
  void _GetNodeParam(ClientPlayerParamData& param) override {
    const ClientPlayer& player = mController->Player();
    param.gender = player.gender;
    param.growstage = player.growstage;
    param.hair = player.hair;
    param.face = player.face;
    param.skin = player.skin;
  }
  void _SetNodeParam(ClientPlayerParamData& param) override {
    // Starts from a default ClientPlayer, so whatever the key does not carry, such as the bind
    // flags, takes its default when SetPlayer stores the record.
    ClientPlayer player;
    player.gender = param.gender;
    player.growstage = param.growstage;
    player.hair = param.hair;
    player.face = param.face;
    player.skin = param.skin;
    mController->SetPlayer(player);
  }
};

class ClientNpcTrackNode final : public TypedTrackNode<ClientNpcParamData, Controller> {
  void _GetNodeParam(ClientNpcParamData& param) override {
    param.npcId = mController->Npc().npcId;
    param.equipIds = mController->Npc().equipItemIds;
    param.suitId = mController->Npc().suitItemId;
  }
  void _SetNodeParam(ClientNpcParamData& param) override {
    // The key carries three of the NPC's values; the last one is passed as 0.
    mController->SetNpc({param.npcId, param.equipIds, param.suitId, 0});
  }
};

using ClientPlayerTrackData = MemberTrackKind<Id::PROPERTY_CLIENT_PLAYER, Id::PARAM_CLIENT_PLAYER>;
using ClientNpcTrackData = MemberTrackKind<Id::PROPERTY_CLIENT_NPC, Id::PARAM_CLIENT_NPC>;

// Registers both keyed members in the same way: first the maker of the key's record, then the
// member with its getter and the maker of its track node.
struct ClientActorSubPlugin : ICinemaPlugin {
  void Install() override {
    PluginMaker().RegParamData(Id::PARAM_CLIENT_PLAYER, &MakeRef<ClientPlayerParamData>);
    RegisterMember<ClientPlayerTrackData>(
        reflect::TypeOf<Controller>(), {Id::PARAM_CLIENT_PLAYER, Id::PROPERTY_CLIENT_PLAYER, "Player", "玩家"},
        [](Object* controller) { return reflect::Value(Require(ComponentAs<Controller>(controller)).Player()); },
        &MakeRef<ClientPlayerTrackNode>);
    PluginMaker().RegParamData(Id::PARAM_CLIENT_NPC, &MakeRef<ClientNpcParamData>);
    RegisterMember<ClientNpcTrackData>(
        reflect::TypeOf<Controller>(), {Id::PARAM_CLIENT_NPC, Id::PROPERTY_CLIENT_NPC, "Npc", "NPC"},
        [](Object* controller) { return reflect::Value(Require(ComponentAs<Controller>(controller)).Npc()); },
        &MakeRef<ClientNpcTrackNode>);
    InstallActorTargetMembers();
  }
};

using ClientActorPlugin = PluginBase<ClientActorClassInfo, ClientActorPluginAttribute>;

// Both ends of the stage range count: gender 2 with stage 4 passes, while gender 0 or stage 5
// fails.
bool IsValidLooks(int gender, int growStage) {
  return (gender == 1 || gender == 2) && growStage >= 1 && growStage <= 4;
}

}  // namespace

void ClientNpcParamData::SetData(const ParamData& other) {
  const auto& source = KeyAs<ClientNpcParamData>(other);
  npcId = source.npcId;
  equipIds = source.equipIds;
  suitId = source.suitId;
}

// A record of another type makes the cast null and so compares unequal. The id lists are
// optionals, so an absent list differs from one that is present but empty.
bool ClientNpcParamData::Equals(const StreamDataBase& other) const {
  const auto* same = dynamic_cast<const ClientNpcParamData*>(&other);
  return same && ParamData::Equals(other) && npcId == same->npcId && equipIds == same->equipIds &&
         suitId == same->suitId;
}

// Reads in the order in which OnWrite writes: NPC id, equipment ids, suit id. Changing one side
// alone would shift the values after it.
void ClientNpcParamData::OnRead(ByteReader& reader) {
  ParamData::OnRead(reader);
  ReadValue(reader, npcId);
  const int count = ReadCountWithin(reader, sizeof(int32_t));
  // Clears what a reused record held. A count of 0 leaves the list absent, so a list written as
  // present but empty comes back as absent.
  equipIds.reset();
  if (count > 0) {
    std::vector<int32_t>& ids = equipIds.emplace(static_cast<size_t>(count));
    for (int32_t& id : ids) ReadValue(reader, id);
  }
  ReadValue(reader, suitId);
}

void ClientNpcParamData::OnWrite(ByteWriter& writer) {
  ParamData::OnWrite(writer);
  WriteValue(writer, npcId);
  // The format has no mark for an absent list, so it is written as an empty one.
  WriteValue(writer, equipIds.value_or(std::vector<int32_t>()));
  WriteValue(writer, suitId);
}

// The old model is destroyed while _actorType still names its kind. The new one is not built here:
// the flag for the new type makes the next _OnUpdate do it.
void Controller::SetActorType(ClientActorType type) {
  if (type == _actorType) return;
  _DestoryActor();
  _actorType = type;
  (type == ClientActorType::Npc ? _npcChanged : _playerChanged) = true;
}

bool Controller::_IsLive() const { return IsPlayingOrPreviewing(_enablePreview); }

// Gender and grow stage go first, through the handlers that also move the avatar editor to the
// defaults of the new pair. The whole record is stored last, so its hair, skin and face win over
// values that avatar events wrote in the meantime. A record that differs only in its bind flags is
// stored without asking for a rebuild.
void Controller::SetPlayer(const ClientPlayer& player) {
  if (player.gender != _player.gender) _OnChangePlayerGender(_player, player.gender);
  if (player.growstage != _player.growstage) _OnChangePlayerGrowStage(_player, player.growstage);
  if (player.hair != _player.hair || player.skin != _player.skin || player.face != _player.face) _playerChanged = true;
  _player = player;
}

// Only raises the flag, so several changes before the next _OnUpdate cost one rebuild.
void Controller::SetNpc(const ClientNpc& npc) {
  // Records have no identity here, so an array counts as changed when its ids do.
  if (npc.npcId != _npc.npcId || npc.equipItemIds != _npc.equipItemIds || npc.suitItemId != _npc.suitItemId ||
      npc.colorId != _npc.colorId)
    _npcChanged = true;
  _npc = npc;
}

// While playing or previewing, the change handler also asks for a rebuild. Otherwise the value is
// stored and the editor takes the defaults of the new pair, with no rebuild requested.
void Controller::SetPlayerGender(int gender) {
  if (_IsLive()) return _OnChangePlayerGender(_player, gender);
  if (gender == _player.gender) return;
  _player.gender = gender;
  AvatarHelper::ChangeToDefault(_player.gender, _player.growstage);
}

// Works like SetPlayerGender; the defaults depend on gender and stage together, so both are
// passed.
void Controller::SetPlayerGrowStage(int growStage) {
  if (_IsLive()) return _OnChangePlayerGrowStage(_player, growStage);
  if (growStage == _player.growstage) return;
  _player.growstage = growStage;
  AvatarHelper::ChangeToDefault(_player.gender, _player.growstage);
}

void Controller::SetPlayerHair(int hair) {
  // Compared before the store below, since afterwards the two values would be equal. Outside
  // playback and preview the id is only stored.
  if (_IsLive() && hair != _player.hair) _playerChanged = true;
  _player.hair = hair;
}

void Controller::SetPlayerSkin(int skin) {
  if (_IsLive() && skin != _player.skin) _playerChanged = true;
  _player.skin = skin;
}

void Controller::SetPlayerFace(int face) {
  if (_IsLive() && face != _player.face) _playerChanged = true;
  _player.face = face;
}

// Each flag that really changes asks for a rebuild, whether or not the cutscene is live. There is
// no argument for the grow stage, because _RebuildPlayer lets the gender flag decide both.
void Controller::SetBindToHostPlayer(bool gender, bool hair, bool skin, bool face) {
  const auto change = [this](bool& flag, bool value) {
    if (flag == value) return;
    flag = value;
    _playerChanged = true;
  };
  change(_player.bindHostPlayerGender, gender);
  change(_player.bindHostPlayerHair, hair);
  change(_player.bindHostPlayerSkin, skin);
  change(_player.bindHostPlayerFace, face);
}

// Rebuilds at once instead of waiting for _OnUpdate; looks equal to the stored ones leave the
// model alone.
void Controller::FocusRebuildPlayer(const ClientPlayer& info) {
  if (info == _player) return;
  _player = info;
  _RebuildPlayer();
}

// Forces a rebuild on the next _OnUpdate even though no look has changed.
void Controller::FocusChangePlayer() {
  if (_IsLive()) _playerChanged = true;
}

void Controller::FocusChangeNpc() {
  if (_IsLive()) _npcChanged = true;
}

// Turning preview on asks for a build of the current type. Turning it off leaves the existing
// model in place.
void Controller::SetEnablePreview(bool enable) {
  if (enable == _enablePreview) return;
  _enablePreview = enable;
  if (enable) (_actorType == ClientActorType::Npc ? _npcChanged : _playerChanged) = true;
}

// Without a CinemaAssetLoader this stays false, even when a model is there.
bool Controller::IsLoaded() const { return _waitLoader && _waitLoader->isDone(); }

Handle<SceneObject> Controller::TargetGO() const { return _targetTrans ? _targetTrans->GetSceneObject() : nullptr; }

bool Controller::HasResourceInPath(const std::string& path) { return ClientActorHelper::HasResourceInPath(path); }

void Controller::RegisterTargetDestroyEvent(const Callback<void()>& callback) { _onTargetDestroy.Add(callback); }

void Controller::UnregisterTargetDestroyEvent(const Callback<void()>& callback) { _onTargetDestroy.Remove(callback); }

void Controller::_OnChangePlayerGender(ClientPlayer /*oldPlayer*/, int gender) {
  if (gender == _player.gender) return;
  // Written before ChangeToDefault, so that if the helper announces the same gender in turn, the
  // nested call stops at the check above.
  _player.gender = gender;
  AvatarHelper::ChangeToDefault(gender, _player.growstage);
  _playerChanged = true;
}

void Controller::_OnChangePlayerGrowStage(ClientPlayer /*oldPlayer*/, int growStage) {
  if (growStage == _player.growstage) return;
  _player.growstage = growStage;
  AvatarHelper::ChangeToDefault(_player.gender, growStage);
  _playerChanged = true;
}

// Called by the avatar editor's event. The check against the stored id keeps an announcement of
// the current hair from causing a rebuild.
void Controller::_OnChangePlayerHair(int /*oldId*/, int id) {
  if (id == _player.hair) return;
  _player.hair = id;
  _playerChanged = true;
}

void Controller::_OnChangePlayerSkin(int /*oldId*/, int id) {
  if (id == _player.skin) return;
  _player.skin = id;
  _playerChanged = true;
}

void Controller::_OnChangePlayerFace(int /*oldId*/, int id) {
  if (id == _player.face) return;
  _player.face = id;
  _playerChanged = true;
}

// Takes all five handlers off before adding them, so that registering twice does not make a
// handler run twice for one change.
void Controller::_ListenToAvatarEvents(bool listens) {
  AvatarHelper::OnGenderChanged.Remove(this, &Controller::_OnChangePlayerGender);
  AvatarHelper::OnGrowStageChanged.Remove(this, &Controller::_OnChangePlayerGrowStage);
  AvatarHelper::OnHairChanged.Remove(this, &Controller::_OnChangePlayerHair);
  AvatarHelper::OnSkinChanged.Remove(this, &Controller::_OnChangePlayerSkin);
  AvatarHelper::OnFaceChanged.Remove(this, &Controller::_OnChangePlayerFace);
  if (!listens) return;
  AvatarHelper::OnGenderChanged.Add(this, &Controller::_OnChangePlayerGender);
  AvatarHelper::OnGrowStageChanged.Add(this, &Controller::_OnChangePlayerGrowStage);
  AvatarHelper::OnHairChanged.Add(this, &Controller::_OnChangePlayerHair);
  AvatarHelper::OnSkinChanged.Add(this, &Controller::_OnChangePlayerSkin);
  AvatarHelper::OnFaceChanged.Add(this, &Controller::_OnChangePlayerFace);
}

void Controller::OnCmdReg() {
  // An NPC has no use for the avatar editor's choices, so only a player listens.
  if (_actorType == ClientActorType::Player) _ListenToAvatarEvents(true);
}

// The type may have changed since the registration, so removal does not ask for it.
void Controller::OnCmdUnReg() { _ListenToAvatarEvents(false); }

void Controller::_OnInit() {
  _animTemplate = GetComponent<ClipPlayer>();
  // Must come before the rebuild below, which reads the type and looks that this fills in.
  _SeedFromCutscene();
  _waitLoader = GetComponent<CinemaAssetLoader>();
  if (_waitLoader) {
    _actorType == ClientActorType::Npc ? _RebuildNpc() : _RebuildPlayer();
    // Marks loading as pending; _OnLoaded sets it to done once the model has arrived.
    _waitLoader->SetIsDone(false);
  }
  _expressController = GetComponent<ClientExpressionController>();
  _animationContorller = GetComponent<AnimationController>();
  if (_animationContorller) _animationContorller->SetAnimController(this);
  _AttachActor();
}

// The tracks are not made yet when the controller is bound, so their records are read.
void Controller::_SeedFromCutscene() {
  if (!cinemaUnit()) return;
  // Does not stop at the first match: if several tracks belong to this actor, the last usable one
  // decides the type. Values are written straight into the fields, so neither change flags nor
  // avatar events are raised.
  for (const Ref<TrackData>& track : cinemaUnit()->trackDataList()) {
    if (track->actorName() != _actorName || track->mFrameList.empty() || !track->mFrameList.front()->mParamData)
      continue;
    const Ref<ParamData>& first = track->mFrameList.front()->mParamData;
    if (const Ref<ClientNpcParamData> npc = first.As<ClientNpcParamData>()) {
      _actorType = ClientActorType::Npc;
      // An id below 1 names no NPC. The type is still switched, but the stored id and suit stay.
      if (npc->npcId > 0) {
        _npc.npcId = npc->npcId;
        _npc.suitItemId = npc->suitId;
      }
    } else if (const Ref<ClientPlayerParamData> player = first.As<ClientPlayerParamData>()) {
      _actorType = ClientActorType::Player;
      // Looks bound to the host player are not overwritten by a key, and neither are they replaced
      // by a pair out of range, such as gender 0 with stage 4.
      if (_player.bindHostPlayerGender || _player.bindHostPlayerGrowstage ||
          !IsValidLooks(player->gender, player->growstage))
        continue;
      _player.gender = player->gender;
      _player.growstage = player->growstage;
      _player.hair = player->hair;
      _player.face = player->face;
      _player.skin = player->skin;
    }
  }
}

void Controller::_OnUpdate() {
  if (_playerChanged) {
    _RebuildPlayer();
    // Cleared after the rebuild, because the fallback inside _RebuildPlayer can raise avatar
    // events whose handlers set the flag again.
    _playerChanged = false;
  }
  if (_npcChanged) {
    _RebuildNpc();
    // _RebuildNpc returns early for an id below 1 and leaves the flag up; clearing it here stops a
    // new attempt on each update.
    _npcChanged = false;
  }
}

void Controller::_OnDestroy() {
  _DestoryActor();
  _playerChanged = false;
  _npcChanged = false;
}

void Controller::OnDestroy() {
  MBCinemaBehaviour::OnDestroy();
  // If the actor is already gone, this second call only clears handles and does not raise the
  // destroy event again.
  _DestoryActor();
  _ListenToAvatarEvents(false);
  _playerChanged = false;
  _npcChanged = false;
}

// Replaces the model in fixed steps: destroy the old one, settle the looks, start the build, then
// place the new actor under this object.
bool Controller::_RebuildPlayer() {
  _DestoryActor();
  // This one flag covers both gender and grow stage. The current values are passed along as
  // arguments to the host lookups.
  if (_player.bindHostPlayerGender) {
    _player.gender = ClientActorHelper::GetHostPlayerGender(_player.gender);
    _player.growstage = ClientActorHelper::GetHostPlayerGrowStage(_player.growstage);
  }
  // Looks out of range, say gender 0, become gender 1 with stage 4. The editor's selection is
  // moved first; the fields are written afterwards, so listeners cannot leave other values in
  // them.
  if (!IsValidLooks(_player.gender, _player.growstage)) {
    AvatarHelper::OnChangeGender(1);
    AvatarHelper::OnChangeGrowStage(4);
    AvatarHelper::ChangeToDefault(1, 4);
    _player.gender = 1;
    _player.growstage = 4;
  }
  // Held weakly, because the builder's answer may come after this controller is gone.
  const Weak<Controller> self = this;
  // A replaced model may be recycled rather than destroyed, so its late answer would still name a live root.
  const int build = ++_buildSerial;
  // Three checks guard the answer. With builds 5 and 6 started, the answer of 5 no longer matches
  // _buildSerial and is dropped. After a plain _DestoryActor the serial still matches, but _actor
  // is null. For the same reason the answer must not come before BuildPlayer has returned and
  // _actor is set.
  _actor = ClientActorHelper::BuildPlayer(GetTransform(), _actorID, _player, _animClipPath,
                                          [self, build](Handle<Transform> root) {
                                            if (self && self->_buildSerial == build && self->_actor && root)
                                              self->_OnLoaded(root);
                                          });
  if (const Handle<PlayerEquipmentController> equipment = GetComponent<PlayerEquipmentController>())
    equipment->FocusChangeEquip();
  _AttachActor();
  // Needed when the rebuild was called directly, as by FocusRebuildPlayer; otherwise the next
  // _OnUpdate would build the same model again.
  _playerChanged = false;
  return true;
}

bool Controller::_RebuildNpc() {
  _DestoryActor();
  // The old model is already gone at this point, so an id below 1 leaves the actor without a
  // model.
  if (_npc.npcId < 1) return false;
  const Weak<Controller> self = this;
  const int build = ++_buildSerial;
  _actor =
      ClientActorHelper::BuildNpc(GetTransform(), _actorID, _npc, _animClipPath, [self, build](Handle<Transform> root) {
        // A build that answers after its controller is gone has no one to tell, and one that a newer build
        // replaced is not the model.
        if (self && (self->_buildSerial == build || !self->_actor)) self->_OnLoaded(root);
      });
  _AttachActor();
  _npcChanged = false;
  return true;
}

// Gives the model up in an order that matters: scene nodes are moved off it first, listeners are
// told while the target handles still work, lent clips are taken back, and only then does the
// helper get the actor.
void Controller::_DestoryActor() {
  if (!_actor) {
    _actor = nullptr;
    _targetTrans = nullptr;
    _targetAnim = nullptr;
    return;
  }
  _DetachDynamicNodes();
  _onTargetDestroy.Raise();
  _TakeBackAnimTemplate();
  ClientActorHelper::DestoryActor(_actorID, _actor);
  _actor = nullptr;
  // A recycled model never tests as gone, so nothing of it is kept.
  _targetTrans = nullptr;
  _targetAnim = nullptr;
}

// Makes the actor a child with a neutral local pose, so it sits exactly at this object. The pose
// set through the target setters goes onto the loaded root in _OnLoaded instead.
void Controller::_AttachActor() {
  if (!_actor || !GetTransform()) return;
  const Handle<Transform> model = _actor->GetTransform();
  model->SetParent(GetTransform(), false);
  model->SetLocalPosition(Vec3(0));
  model->SetLocalRotation(kNoRotation);
  model->SetLocalScale(Vec3(1));
}

// Completes a build. Everything set while there was no model is applied here from the cached
// fields. An exception, from a listener for instance, is logged and does not reach the builder.
void Controller::_OnLoaded(Handle<Transform> root) {
  try {
    if (!_actor || !root) {
      Log::Error("模型加载完成:actor={},trans={},模型错误？", _actor ? _actor->Name() : "null",
                 root ? root->Name() : "null");
    } else {
      // Set before the install below, which looks for the clip player on this root first.
      _targetTrans = root;
      _InstallAnimTemplate();
      // Without a clip template on this object, the AnimationController gets the model and plays
      // the clips itself.
      if (!_animTemplate) {
        if (!_animationContorller) _animationContorller = GetComponent<AnimationController>();
        if (_animationContorller) _animationContorller->SetTarget(this);
      }
      const Handle<SceneObject> model = root->GetSceneObject();
      if (model->ActiveSelf() != _cachedEnable) model->SetActive(_cachedEnable);
      if (_expressController && IsPlayingOrPreviewing(_expressController->EnablePreview()))
        _expressController->FocusChangeExpress();
      root->SetLocalPosition(_cachedPos);
      // The appended angles are kept apart from the cached rotation, so a model built anew gets
      // both.
      root->SetLocalRotation(_cachedRota * FromEuler(_appendRota));
      root->SetLocalScale(_cachedScale);
      if (_animTemplate) {
        if (!_targetAnim) {
          Log::Error("模型加载完成:actor={},trans={},找不到动画组件？", _actor->Name(), root->Name());
        } else if (!_realAnimName.empty()) {
          const Ref<ClipState> state = _targetAnim->FindState(_realAnimName);
          if (state && state->Clip()) {
            // The clip becomes the default before the player is switched off and on, so that it is
            // in place when the player is enabled again.
            _targetAnim->defaultClip = state->Clip();
            _targetAnim->SetEnabled(false);
            _targetAnim->SetEnabled(true);
            _targetAnim->CrossFade(_realAnimName, 0, StopScope::All);
            if (!_queuedAnimName.empty()) {
              // The queue keeps the raw name. It is resolved here, after the install has filled
              // _animNameTemplates, and then cleared so that the next load does not queue it
              // again.
              _realAnimName = _ResolveAnimName(_queuedAnimName);
              _targetAnim->QueueCrossFade(_realAnimName, 0, StopScope::All);
              _queuedAnimName.clear();
            }
          } else {
            Log::Error("模型加载完成,找不到动作:{}", _realAnimName);
          }
        }
      }
      // A listener may drop the last outside reference to this controller; this one keeps it alive
      // until the lines below are done.
      const Ref<Controller> kept = this;
      OnActorLoaded.Raise(*this, _targetTrans);
      // Set after the listeners have run, so IsLoaded does not turn true before they have seen the
      // model.
      if (_waitLoader) _waitLoader->SetIsDone(true);
    }
    // Also runs after the error branch above; a node whose parent is not found simply keeps
    // waiting.
    _AttachWaitingNodes();
  } catch (const std::exception& failure) {
    Log::Error("{}", failure.what());
  }
}

std::string Controller::TargetName() const { return _targetTrans ? _targetTrans->Name() : std::string(); }

bool Controller::TargetEnable() const { return _targetTrans && _targetTrans->GetSceneObject()->ActiveSelf(); }

// The wish is cached even without a model, and _OnLoaded applies it when one arrives.
void Controller::SetTargetEnable(bool enable) {
  if (_targetTrans && _targetTrans->GetSceneObject()->ActiveSelf() != enable)
    _targetTrans->GetSceneObject()->SetActive(enable);
  _cachedEnable = enable;
}

Vec3 Controller::TargetPos() const { return _targetTrans ? _targetTrans->LocalPosition() : Vec3(0); }

void Controller::SetTargetPos(Vec3 position) {
  // The comparison spares the transform a write that would change almost nothing; the cache below
  // still takes the exact value.
  if (_targetTrans && !Approximately(_targetTrans->LocalPosition(), position)) _targetTrans->SetLocalPosition(position);
  _cachedPos = position;
}

Quat Controller::TargetRota() const { return _targetTrans ? _targetTrans->LocalRotation() : kNoRotation; }

void Controller::SetTargetRota(Quat rotation) {
  if (_targetTrans && !Approximately(_targetTrans->LocalRotation(), rotation))
    _targetTrans->SetLocalRotation(rotation * FromEuler(_appendRota));
  // Cached without the appended angles. _OnLoaded and SetTargetRotaAppend multiply those in again,
  // so storing the product would apply them twice.
  _cachedRota = rotation;
}

Vec3 Controller::TargetScale() const { return _targetTrans ? _targetTrans->LocalScale() : Vec3(1); }

void Controller::SetTargetScale(Vec3 scale) {
  if (_targetTrans && !Approximately(_targetTrans->LocalScale(), scale)) _targetTrans->SetLocalScale(scale);
  _cachedScale = scale;
}

// Calls add up: (0, 30, 0) given twice makes (0, 60, 0). The result is computed from the cached
// rotation each time, not from the model's current one, so earlier amounts are not applied again.
void Controller::SetTargetRotaAppend(float x, float y, float z) {
  if (x == 0 && y == 0 && z == 0) return;
  _appendRota += Vec3(x, y, z);
  if (_targetTrans) _targetTrans->SetLocalRotation(_cachedRota * FromEuler(_appendRota));
}

// Can be asked before _OnLoaded has run: if the actor exists, the template is installed on the
// clip player found on the actor itself.
Handle<ClipPlayer> Controller::TargetAnimComponent() {
  if (!_targetAnim && _actor) _InstallAnimTemplate();
  return _targetAnim;
}

// Stores a name and returns the one that fits the player's looks; nothing is played here. A queued
// name leaves the current one untouched, while a direct one drops the queue.
std::string Controller::SetAnimName(const std::string& name, bool queued) {
  if (queued) {
    _queuedAnimName = name;
    return _ResolveAnimName(name);
  }
  // Stored before resolving, because _ResolveAnimName falls back to it.
  _cachedAnimName = name;
  _queuedAnimName.clear();
  _realAnimName = _ResolveAnimName(name);
  return _realAnimName;
}

// Swaps the ending of a name for the one that fits gender and stage. "wave" becomes "wave_g" for
// gender 2 at stage 3, "wave_w" at stage 4, and "wave_b" or "wave_m" for gender 1; stages 1 and 2
// add nothing. If the template has no clip of that name, the current cached name is returned, even
// when a queued name was asked for.
std::string Controller::_ResolveAnimName(std::string_view name) const {
  std::string resolved(name);
  // Cuts two characters, so ManPrefix must be exactly that long.
  if (resolved.ends_with(AnimationController::ManPrefix)) resolved.resize(resolved.size() - 2);
  const int stage = _player.growstage;
  if (_player.gender == 2) resolved += stage == 3 ? "_g" : stage == 4 ? "_w" : "";
  if (_player.gender == 1) resolved += stage == 3 ? "_b" : stage == 4 ? "_m" : "";
  return _animNameTemplates.contains(resolved) ? resolved : _cachedAnimName;
}

// Lends the template's clips and settings to the model's clip player and remembers what they
// replace, for _TakeBackAnimTemplate. The loaded root is searched first, then the actor.
void Controller::_InstallAnimTemplate() {
  if (!_animTemplate) _animTemplate = GetComponent<ClipPlayer>();
  Handle<ClipPlayer> model = _targetTrans ? _targetTrans->GetComponent<ClipPlayer>() : nullptr;
  if (!model && _actor) model = _actor->GetComponent<ClipPlayer>();
  // Installed twice, the template's clips would be kept as the model's own.
  if (model && model == _targetAnim) return;
  _targetAnim = model;
  // With no template, or when the model's player is the template itself, there is nothing to lend,
  // but _targetAnim stays set.
  if (!_animTemplate || !_targetAnim || _animTemplate == _targetAnim) return;
  ClipPlayer& target = *_targetAnim;
  // The model's own settings are saved before the template's are written over them.
  _cachePlayAutomatically = target.playsAutomatically;
  _cacheAnimatePhysics = target.Clock() == PoseClock::FixedStep;
  _cacheAnimCullingType = target.culling;
  target.playsAutomatically = _animTemplate->playsAutomatically;
  target.SetClock(_animTemplate->Clock());
  target.culling = _animTemplate->culling;
  target.defaultClip = nullptr;
  _cacheReplacedOldClipList.clear();
  for (const Ref<ClipState>& state : std::vector(target.States()))
    if (state->Clip()) _cacheReplacedOldClipList.push_back(state->Clip());
  // A separate pass after the collecting one, so that no clip is removed while the states are
  // being walked.
  for (const Ref<MotionClip>& clip : _cacheReplacedOldClipList) target.RemoveClip(*clip);
  _animNameTemplates.clear();
  Ref<MotionClip> first;
  for (const Ref<ClipState>& state : _animTemplate->States()) {
    if (!state->Clip()) continue;
    // Registered under the clip's own name, the name that _animNameTemplates holds and
    // _ResolveAnimName checks.
    target.AddClip(state->Clip(), state->Clip()->Name());
    if (!first) first = state->Clip();
    _animNameTemplates.insert(state->Clip()->Name());
  }
  // A name chosen before the model arrived is kept. Otherwise the template's default clip is used,
  // then its first clip, and with no clips at all the name stays empty.
  if (!_cachedAnimName.empty()) return;
  _cachedAnimName = _animTemplate->defaultClip ? _animTemplate->defaultClip->Name()
                    : first                    ? first->Name()
                                               : std::string();
  if (!_cachedAnimName.empty()) _realAnimName = _ResolveAnimName(_cachedAnimName);
}

void Controller::_TakeBackAnimTemplate() {
  // A model that is its own template had nothing installed, and taking back would strip the template's clips.
  if (!_targetAnim || _targetAnim == _animTemplate) return;
  ClipPlayer& model = *_targetAnim;
  model.defaultClip = nullptr;
  // Collected first, each clip once, so that a clip used by two states is removed a single time
  // and the walk is over before removal starts.
  std::vector<Ref<MotionClip>> installed;
  for (const Ref<ClipState>& state : model.States())
    if (state->Clip() && std::ranges::find(installed, state->Clip()) == installed.end())
      installed.push_back(state->Clip());
  for (const Ref<MotionClip>& clip : installed) model.RemoveClip(*clip);
  // The exchange empties the saved list, so these clips cannot be put back a second time.
  for (const Ref<MotionClip>& clip : std::exchange(_cacheReplacedOldClipList, {})) {
    model.AddClip(clip, clip->Name());
    // The first clip put back becomes the default; which clip was the default before the install
    // is not recorded.
    if (!model.defaultClip) model.defaultClip = clip;
  }
  model.playsAutomatically = _cachePlayAutomatically;
  model.SetClock(_cacheAnimatePhysics ? PoseClock::FixedStep : PoseClock::Frame);
  model.culling = _cacheAnimCullingType;
}

// Returns false for a parent that is not dynamic, leaving that node to the caller. A dynamic one
// counts as handled even if its parent does not exist yet; it then waits for the next _OnLoaded.
bool Controller::OnAttachNode(TransformParentTrackNode& node, const TransformParamData& param) {
  if (!param.isDynamic) return false;
  if (!_TryAttach(node, param)) _wiatDynamicParentNodeLoading.Set(&node, param);
  return true;
}

// Looks for the parent by path below this object. On success the node moves from the waiting list
// to the attached one; on failure both lists stay as they are.
bool Controller::_TryAttach(TransformParentTrackNode& node, const TransformParamData& param) {
  const Handle<Transform> host = CinemaUnit::FindDynamicParentNode(param.mGoPath, this, GetTransform());
  if (!host || !node.transform()) return false;
  node.transform()->SetParent(MountNodeOf(host), false);
  _attachedDynamicNodeList.Set(&node, param);
  _wiatDynamicParentNodeLoading.Remove(&node);
  return true;
}

// Only forgets the node in both lists; its parent in the scene is not changed here.
void Controller::OnDetachNode(TransformParentTrackNode& node) {
  _wiatDynamicParentNodeLoading.Remove(&node);
  _attachedDynamicNodeList.Remove(&node);
}

void Controller::OnDetachAllNode() {
  _wiatDynamicParentNodeLoading.Clear();
  _attachedDynamicNodeList.Clear();
}

std::string Controller::OnReplaceKeyword(std::string_view goPath) {
  return ClientActorHelper::ReplacePlayerMainModelName(std::string(goPath), _player);
}

// Moves attached nodes back to the waiting list and out from under the model, so they do not go
// away with it and are attached again to the next one. The exchange empties the attached list
// before the loop.
void Controller::_DetachDynamicNodes() {
  for (const auto& [node, param] : std::exchange(_attachedDynamicNodeList, {})) {
    _wiatDynamicParentNodeLoading.Set(node, param);
    if (node && node->transform()) node->transform()->SetParent(nullptr, false);
  }
}

void Controller::_AttachWaitingNodes() {
  // Walks a copy, because _TryAttach removes entries from the waiting list. Locking keeps each
  // node alive during its attachment and skips nodes that are already gone.
  for (const auto& [node, param] : DynamicNodes(_wiatDynamicParentNodeLoading))
    if (const Ref<TransformParentTrackNode> kept = node.Lock()) _TryAttach(*kept, param);
  for (const auto& [node, param] : _attachedDynamicNodeList) _wiatDynamicParentNodeLoading.Remove(node);
}

// Supplies the names for _funcMask of the class info. The views point at string literals, so they
// stay valid after the vector is gone.
std::vector<std::string_view> ClientActorMaskedMembers() {
  return {"TargetName", "TargetEnable",    "TargetPos",    "TargetRota",          "TargetScale",  "TargetAnim",
          "IsInited",   "IsActorBuilding", "AnimTemplate", "TargetAnimComponent", "PlayerGender", "PlayerGrowStage",
          "PlayerHair", "PlayerSkin",      "PlayerFace",   "EnablePreview"};
}

void ListClientActorPlugins() {
  AssemblyUtility::List<ClientActorPluginAttribute, ClientActorSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, ClientActorPlugin>();
}

// Makes the controller's members reachable by name. Properties given only a getter, such as
// IsLoaded and RealAnimName, have no setter here.
void DescribeClientActorController(reflect::Registry& types) {
  using Actor = ClientActorController;
  types.Class<Actor, MBCinemaBehaviour>("ClientActorController")
      .Field("IsRobot", &Actor::IsRobot, reflect::NoPlayback)
      .Field("_actorType", &Actor::_actorType, reflect::NoPlayback | reflect::kHidden)
      .Field("_player", &Actor::_player, reflect::NoPlayback | reflect::kHidden)
      .Field("_npc", &Actor::_npc, reflect::NoPlayback | reflect::kHidden)
      .Field("OnActorLoaded", &Actor::OnActorLoaded, reflect::kUnstored)
      .Property("ActorID", &Actor::ActorID)
      .Property("ActorType", &Actor::ActorType, &Actor::SetActorType, reflect::NoPlayback)
      .Property("IsPlayer", &Actor::IsPlayer)
      .Property("IsLoaded", &Actor::IsLoaded)
      .Property("AnimClipPath", &Actor::AnimClipPath)
      .Property("RealAnimName", &Actor::RealAnimName)
      .Property("TargetGO", &Actor::TargetGO)
      .Method("GetTargetActorInstance", &Actor::GetTargetActorInstance)
      .Method("SetBindToHostPlayer", &Actor::SetBindToHostPlayer)
      .Method("FocusRebuildPlayer", &Actor::FocusRebuildPlayer)
      .Method("FocusChangePlayer", &Actor::FocusChangePlayer)
      .Method("FocusChangeNpc", &Actor::FocusChangeNpc)
      .Method("SetTargetRotaAppend", &Actor::SetTargetRotaAppend)
      .Method("IsAnimNameInTemplate", &Actor::IsAnimNameInTemplate)
      .Method("SetAnimName", &Actor::SetAnimName);
}

}  // namespace quorvel::cinema::plugins
