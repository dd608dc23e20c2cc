/*
 * Joins the keys of a cutscene to the model that a ClientActorController shows. The switch,
 * position, rotation and scale members share one node template, which reads and writes the
 * controller through a pair of member pointers. The animation member has a node of its own:
 * SetNodeParam has the controller resolve a clip name and starts the fade, then SetNodeElapse sets
 * the time of that same clip from the key. The model may come later than the track, so that node
 * asks again for the clip player until it has one. InstallActorTargetMembers registers the members
 * with the plugin maker and with reflection.
 */
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/properties.h"
#include "engine/animation/clip_player.h"

// The tracks that show, place, turn, scale and animate the character that a client actor has built.
namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = ClientActorController;

/// A transform member: the value goes to the controller, which keeps it until the model is there.
template <class Record, class TVal>
class TargetTrackNode final : public TypedTrackNode<Record, Controller> {
 public:
  using ParamData = Record;
  using Getter = TVal (Controller::*)() const;
  using Setter = void (Controller::*)(TVal);
  TargetTrackNode(Getter get, Setter set) : _get(get), _set(set) {}

 private:
  void _GetNodeParam(Record& param) override {
    param.mVal = (*this->mController.*_get)();
    param.targetName = this->mController->TargetName();
  }
  void _SetNodeParam(Record& param) override {
    (*this->mController.*_set)(param.mVal);
    // A name that the record already has is left alone; an empty one takes the controller's
    // current target name.
    if (param.targetName.empty()) param.targetName = this->mController->TargetName();
  }

  Getter _get;
  Setter _set;
};

/// Registers a transform member whose track node is `TTrackNode` and whose track record `TTrackData` carries its ids.
template <class TTrackNode, class TTrackData>
void RegisterTarget(std::string name, std::string displayName, typename TTrackNode::Getter get,
                    typename TTrackNode::Setter set) {
  // The same param id goes to the record factory here and to the member's description below, so
  // the records made for the track are of the type its node works with.
  PluginMaker().RegParamData(TTrackData::kParamTypeId, &MakeRef<typename TTrackNode::ParamData>);
  RegisterMember<TTrackData>(
      reflect::TypeOf<Controller>(),
      {TTrackData::kParamTypeId, TTrackData::kTypeId, std::move(name), std::move(displayName)},
      [get](Object* controller) { return reflect::Value((Require(ComponentAs<Controller>(controller)).*get)()); },
      [get, set] { return MakeRef<TTrackNode>(get, set); });
}

using ClientActorTargetEnableTrackNode = TargetTrackNode<ClientActorTargetEnableParamData, bool>;
using ClientActorTargetPosTrackNode = TargetTrackNode<ClientActorTargetPosParamData, Vec3>;
using ClientActorTargetRotaTrackNode = TargetTrackNode<ClientActorTargetRotaParamData, Quat>;
using ClientActorTargetScaleTrackNode = TargetTrackNode<ClientActorTargetScaleParamData, Vec3>;
using ClientActorTargetEnableTrackData =
    MemberTrackKind<Id::PROPERTY_CLIENT_ACTOR_ENABLE, Id::PARAM_CLIENT_ACTOR_ENABLE>;
using ClientActorTargetPosTrackData =
    MemberTrackKind<Id::PROPERTY_CLIENT_ACTOR_TRANS_POS, Id::PARAM_CLIENT_ACTOR_TRANS_POS>;
using ClientActorTargetRotaTrackData =
    MemberTrackKind<Id::PROPERTY_CLIENT_ACTOR_TRANS_ROTA, Id::PARAM_CLIENT_ACTOR_TRANS_ROTA>;
using ClientActorTargetScaleTrackData =
    MemberTrackKind<Id::PROPERTY_CLIENT_ACTOR_TRANS_SCALE, Id::PARAM_CLIENT_ACTOR_TRANS_SCALE>;
using ClientActorTargetAnimTrackData =
    MemberTrackKind<Id::PROPERTY_CLIENT_ACTOR_ANIM_PLAY, Id::PARAM_CLIENT_ACTOR_ANIM_PLAY>;

/// Plays the controller's template clips on the model, and follows the cutscene's time, pause and continue.
class ClientActorTargetAnimTrackNode final : public TrackNode {
 public:
  // Fails without a depend node or a controller on it, but not without a clip player, as the model
  // may not be built yet.
  bool Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) override {
    if (!TrackNode::Init(cinemaUnit, data)) {
      Log::Info("动作初始化False");
      return false;
    }
    if (!mDependNode) return false;
    // The class info is the controller's, where the member is registered, although compInst
    // answers the clip player.
    mClassInfo = TypeMngr::Instance().FindClassInfo(reflect::TypeOf<Controller>());
    mController = mDependNode->GetComponent<Controller>();
    if (!mController) return false;
    mAnimation = mController->TargetAnimComponent();
    return true;
  }

  Handle<Component> compInst() const override { return mAnimation; }

  void Update(int frameIdx, int modTime, int64_t lifeTime) override {
    TrackNode::Update(frameIdx, modTime, lifeTime);
    // Picks up the clip player of a model that was built after Init.
    if (!mAnimation && mController) mAnimation = mController->TargetAnimComponent();
  }

  // Hands out the same record on each call and refreshes its two names, so a caller that keeps the
  // result sees it change with the next call. Without a controller the record comes back as it
  // was.
  Ref<ParamData> GetNodeParam() override {
    if (!mController) return mTempData;
    mTempData->targetName = mController->TargetName();
    // The default clip of the model's player goes before the name that the controller holds.
    mTempData->mAnimClipName =
        mAnimation && mAnimation->defaultClip ? mAnimation->defaultClip->Name() : mController->TargetAnim();
    return mTempData;
  }

  void SetNodeParam(const Ref<ParamData>& data) override {
    TrackNode::SetNodeParam(data);
    const Ref<AnimationPlayParamData> key = data.As<AnimationPlayParamData>();
    if (!key || !mController) return;
    // Other AnimationPlayParamData records play as well; the target name exists just on this kind.
    if (const Ref<ClientActorTargetAnimParamData> target = data.As<ClientActorTargetAnimParamData>();
        target && target->targetName.empty())
      target->targetName = mController->TargetName();
    if (!mController->IsAnimNameInTemplate(key->mAnimClipName)) {
      Log::Info("动作[{}]不在模板中:{}", key->mAnimClipName, mController->GetSceneObject()->Name());
      // Forgetting the key makes RealState answer none, so SetNodeElapse, Pause and Continue leave
      // the clip of an earlier key untouched.
      mLastNodeParamData = nullptr;
      return;
    }
    // Comes before the test for a clip player, so the controller learns the name even while there
    // is no model to play it on. What it answers is the name under which the player is searched.
    const std::string name = mController->SetAnimName(key->mAnimClipName, key->mWaitOther);
    if (!mAnimation) return Log::Info("丢失动作播放 : {}", name);
    const Ref<ClipState> state = name.empty() ? nullptr : mAnimation->FindState(name);
    if (!state) return;
    const Ref<CinemaUnit> unit = mCinemaUnit.Lock();
    state->time = key->mStartTime;
    // A key that takes effect during a pause starts at speed 0 and stands still until Continue
    // gives it the key's speed.
    state->speed = unit && unit->isPause() ? 0 : key->mSpeed;
    if (key->mWaitOther) {
      mAnimation->QueueCrossFade(name, key->mFadeLength, StopScope::All);
    } else {
      mAnimation->CrossFade(name, key->mFadeLength, StopScope::All);
    }
  }

  // Works out the clip time anew from the key rather than adding to it, so jumps in the cutscene
  // need no special case. With start 0.5, speed 2 and 1 second elapsed the time is 2.5; for a clip
  // of length 2, one that doesn't loop stays at 2, and a looping one wraps to 2500 % 2000 = 500
  // ms, which is 0.5.
  void SetNodeElapse(float elapseSecond) override {
    try {
      if (!mAnimation && mController) mAnimation = mController->TargetAnimComponent();
      const Ref<ClipState> state = RealState();
      if (!state) return;
      const auto& key = *mLastNodeParamData.As<AnimationPlayParamData>();
      const float time = key.mSpeed * elapseSecond + key.mStartTime;
      const float length = state->Length();
      if (state->wrap != ClipWrap::Loop) {
        state->time = time < length ? time : length;
      } else if (time <= length) {
        state->time = time;
      } else {
        const int64_t milliseconds = ToInt<int64_t>(time * 1000);
        const int64_t lengthMilliseconds = ToInt<int64_t>(length * 1000);
        // A length that comes to 0 milliseconds can't be a divisor, so the time is then left
        // unwrapped.
        state->time =
            static_cast<float>(lengthMilliseconds > 0 ? milliseconds % lengthMilliseconds : milliseconds) / 1000;
      }
    } catch (const std::exception& failure) {
      Log::Error("{}", failure.what());
    }
  }

  void Pause() override {
    // Doesn't go through RealState, because that answers none both for "nothing played yet", which
    // is normal and stays silent, and for a name the player doesn't know, which is logged below.
    if (!mLastNodeParamData.As<AnimationPlayParamData>() || !mAnimation || !mController ||
        mController->RealAnimName().empty())
      return;
    if (const Ref<ClipState> state = mAnimation->FindState(mController->RealAnimName())) {
      state->speed = 0;
    } else {
      Log::Error("cannot find animation clip [{}] in [{}]!!!", mController->RealAnimName(),
                 mAnimation->GetSceneObject()->Name());
    }
  }

  void Continue() override {
    // RealState gives a state just while the last key is an AnimationPlayParamData, so the cast on
    // the next line can't come out empty.
    if (const Ref<ClipState> state = RealState())
      state->speed = mLastNodeParamData.As<AnimationPlayParamData>()->mSpeed;
  }

  void Fini() override {
    if (mAnimation) mAnimation->Stop();
  }

 private:
  /// The state of the resolved name, while a key of this kind is in effect.
  Ref<ClipState> RealState() const {
    if (!mAnimation || !mController || !mLastNodeParamData.As<AnimationPlayParamData>()) return nullptr;
    const std::string& name = mController->RealAnimName();
    return name.empty() ? nullptr : mAnimation->FindState(name);
  }

  Handle<Controller> mController;
  Handle<ClipPlayer> mAnimation;
  Ref<ClientActorTargetAnimParamData> mTempData = MakeRef<ClientActorTargetAnimParamData>();
};

}  // namespace

// The animation member is registered by hand instead of through RegisterTarget, as its node takes
// no getter and setter and its component is not the controller.
void InstallActorTargetMembers() {
  RegisterTarget<ClientActorTargetEnableTrackNode, ClientActorTargetEnableTrackData>(
      "TargetEnable", "目标开关", &Controller::TargetEnable, &Controller::SetTargetEnable);
  RegisterTarget<ClientActorTargetPosTrackNode, ClientActorTargetPosTrackData>(
      "TargetPos", "目标位置", &Controller::TargetPos, &Controller::SetTargetPos);
  RegisterTarget<ClientActorTargetRotaTrackNode, ClientActorTargetRotaTrackData>(
      "TargetRota", "目标旋转", &Controller::TargetRota, &Controller::SetTargetRota);
  RegisterTarget<ClientActorTargetScaleTrackNode, ClientActorTargetScaleTrackData>(
      "TargetScale", "目标缩放", &Controller::TargetScale, &Controller::SetTargetScale);
  PluginMaker().RegParamData(Id::PARAM_CLIENT_ACTOR_ANIM_PLAY, &MakeRef<ClientActorTargetAnimParamData>);
  RegisterMember<ClientActorTargetAnimTrackData>(
      reflect::TypeOf<Controller>(),
      {Id::PARAM_CLIENT_ACTOR_ANIM_PLAY, Id::PROPERTY_CLIENT_ACTOR_ANIM_PLAY, "TargetAnim", "目标动作"},
      // The track's component is the model's clip player, below the controller.
      [](Object* component) {
        const auto* part = dynamic_cast<Component*>(component);
        // Climbs from the clip player to the controller above it. A component that isn't one, or
        // has no controller above, gives an empty value.
        const Handle<Controller> controller =
            part ? part->GetSceneObject()->GetComponentInParent<Controller>(true) : nullptr;
        return controller ? reflect::Value(controller->TargetAnim()) : reflect::Value();
      },
      &MakeRef<ClientActorTargetAnimTrackNode>);
}

}  // namespace quorvel::cinema::plugins
