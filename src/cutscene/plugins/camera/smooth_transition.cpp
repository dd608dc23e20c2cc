/*
 * Blends a target transform between the pose it had when it was handed over and the pose of this
 * object. A smooth-info key reaches ApplySmoothInfo, which picks the phase, its info record and
 * its frame range. OnFixedStep then asks _Rate for the progress and writes the pose until no rate
 * comes back, which moves the state on. SetTraget records the pose where first in starts and last
 * out ends, so it has to run before the target is moved.
 */
#include "cutscene/plugins/camera/smooth_transition.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/plugin_base.h"
#include "cutscene/plugins/typed_nodes.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;

struct SmoothTransitionClassInfo : ClassInfoT<SmoothTransition> {
  SmoothTransitionClassInfo() : ClassInfoT("运动") {}

 protected:
  std::vector<std::string_view> _funcMask() const override { return {"targetType", "FollowRota"}; }
};
struct SmoothTransitionAttribute : CustomCinemaPluginAttribute {};

class SmoothTransitionInfoTrackNode final : public TypedTrackNode<SmoothTransitionInfoParamData, SmoothTransition> {
  // IsFirst goes by the info record in use and not by the state, so it stays true after first in
  // has run out; the finish frame then reads -1. In a middle phase the last finish frame is taken,
  // which is -1 too.
  void _GetNodeParam(SmoothTransitionInfoParamData& param) override {
    param.isFirst = mController->IsFirst();
    param.isLast = mController->IsLast();
    param.finishFrame = static_cast<int16_t>(param.isFirst ? mController->FirstFinishFrameIndex()
                                                           : mController->LastFinishFrameIndex());
    if (const Ref<SmoothTransitionInfo>& info = mController->SmoothInfo(); info && info->speedCurve)
      param.mCurve = *info->speedCurve;
  }

  // The phase starts at the key's own first frame and not at the present one, so a key reached
  // late joins the blend part way. A key starting at 10 with finish frame 30, applied at frame 15,
  // begins at a quarter without a curve.
  void _SetNodeParam(SmoothTransitionInfoParamData& param) override {
    const Ref<CinemaUnit> unit = mCinemaUnit.Lock();
    const Ref<KeyFrameNode> key = unit ? getKeyFrameNode(unit->frame()) : nullptr;
    if (!key || key->endIdx() <= 0) return;
    mController->ApplySmoothInfo(param.isFirst, param.isLast, key->beginIdx(), param.finishFrame, param.rotaAngleOffset,
                                 param.mCurve);
  }
};

using SmoothTransitionTargetTypeParamData = KeyRecord<IntParamData>;

class SmoothTransitionTargetTypeTrackNode final : public TypedTrackNode<IntParamData, SmoothTransition> {
  void _GetNodeParam(IntParamData& param) override { param.mVal = static_cast<int>(mController->TargetType()); }
  // SetTargetType ignores an unchanged value, so applying the same key again raises no event.
  void _SetNodeParam(IntParamData& param) override {
    mController->SetTargetType(static_cast<ClientTargetType>(param.mVal));
  }
};

/// The described `TargetType`, so that its tracks are the core's enumeration tracks.
using SmoothTransitionTargetTypeMethodInfo = ReflectionInfoT<ClientTargetType>;

using SmoothTransitionInfoTrackData =
    MemberTrackKind<Id::PROPERTY_SMOOTH_TRANSITION_INFO, Id::PARAM_SMOOTH_TRANSITION_INFO>;
using SmoothTransitionTargetTypeTrackData =
    MemberTrackKind<Id::PROPERTY_SMOOTH_TRANSITION_TARGET_TYPE, Id::PARAM_SMOOTH_TRANSITION_TARGET_TYPE>;

struct CinemaCameraSubPlugin : ICinemaPlugin {
  void Install() override {
    // The smooth-info member brings its track and node with it, ahead of the target type's creators; each id has its
    // own map entry, so the order of registration changes nothing that a loaded cutscene or the member list shows.
    const reflect::TypeInfo& type = reflect::TypeOf<SmoothTransition>();
    RegisterMember<SmoothTransitionInfoTrackData>(
        type, {Id::PARAM_SMOOTH_TRANSITION_INFO, Id::PROPERTY_SMOOTH_TRANSITION_INFO, "SmoothInfo", "平滑过度"},
        [](Object* component) {
          // The value is empty until ApplySmoothInfo has chosen a record for the first time.
          const SmoothTransition* controller = ComponentAs<SmoothTransition>(component);
          return controller && controller->SmoothInfo() ? reflect::Value(controller->SmoothInfo()) : reflect::Value();
        },
        [] { return MakeRef<SmoothTransitionInfoTrackNode>(); });
    PluginMaker().RegParamData(Id::PARAM_SMOOTH_TRANSITION_INFO,
                               [] { return MakeRef<SmoothTransitionInfoParamData>(); });
    SmoothTransitionTargetTypeParamData::Register(Id::PARAM_SMOOTH_TRANSITION_TARGET_TYPE);
    RegisterTrack<SmoothTransitionTargetTypeTrackData>([] { return MakeRef<SmoothTransitionTargetTypeTrackNode>(); });
    SmoothTransitionTargetTypeMethodInfo::Register(type, "TargetType", "目标类型");
  }
};

using CinemaCameraPlugin = PluginBase<SmoothTransitionClassInfo, SmoothTransitionAttribute>;

}  // namespace

// The state and the info record are not touched. A call in the middle of a phase therefore lets it
// run on, with the new target and its present pose as the original one.
void SmoothTransition::SetTraget(const Handle<Transform>& trans, bool followPos) {
  _targetTrans = trans;
  _followPos = followPos;
  if (trans) {
    _targetOriPos = trans->Position();
    _targetOriRota = trans->Rotation();
    // An interval of 0 makes _Rate skip the speed curve and count whole frames, which also keeps
    // it from dividing by zero there.
    _interval = cinemaUnit() ? cinemaUnit()->Interval() : 0;
  } else {
    _targetOriPos = Vec3(0);
    _targetOriRota = kNoRotation;
    _interval = 0;
  }
}

// Hands back the slot itself, filled on first use. Each phase keeps its own record because IsFirst
// and IsLast compare references, not contents.
Ref<SmoothTransitionInfo>& SmoothTransition::_Made(Ref<SmoothTransitionInfo>& info) {
  if (!info) info = MakeRef<SmoothTransitionInfo>();
  return info;
}

// `first` wins when both flags are set. A key applied again during its own phase updates only the
// curve and the offset; the frame range and the recorded poses stay.
void SmoothTransition::ApplySmoothInfo(bool first, bool last, int startFrame, int finishFrame, Vec3 rotaAngleOffset,
                                       const Curve& curve) {
  const auto frameIndex = [](int frame) { return static_cast<int16_t>(frame); };
  if (first) {
    if (_state != State::FirstIn) {
      _smoothInfo = _Made(_firstSmoothInfo);
      _startFrameIndex = frameIndex(startFrame);
      _firstFinishFrameIndex = frameIndex(finishFrame);
      _lastFinishFrameIndex = -1;
      _state = State::FirstIn;
    }
  } else if (last) {
    // Without this test, a repeated key would take the half-moved pose as a new source, and the
    // way back would no longer follow the rate.
    if (_state != State::LastOut) {
      _smoothInfo = _Made(_lastSmoothInfo);
      _startFrameIndex = frameIndex(startFrame);
      _lastFinishFrameIndex = frameIndex(finishFrame);
      _firstFinishFrameIndex = -1;
      if (_targetTrans) {
        _targetOutSrcPos = _targetTrans->Position();
        _targetOutSrcRota = FromEuler(_targetTrans->EulerAngles() + _smoothInfo->rotaAngleOffset);
      }
      _state = State::LastOut;
      if (OnGetFixedOriPosAndRota) {
        // Copies are handed out, so a change made without setting `use` is dropped. An accepted
        // pose replaces the stored original, and a later first in would start from it too unless
        // SetTraget is called again.
        Vec3 position = _targetOriPos;
        Quat rotation = _targetOriRota;
        bool use = false;
        OnGetFixedOriPosAndRota.Raise(position, rotation, use);
        if (use) {
          _targetOriPos = position;
          _targetOriRota = rotation;
        }
      }
    }
  } else {
    // A key for neither end cuts a running phase short: during a first in from 0 to 20, such a key
    // at frame 12 leaves the target where the last step put it. Always and Overed stay as they
    // are.
    _smoothInfo = _Made(_defaultSmoothInfo);
    if (_state == State::Idle || _state == State::FirstIn) _state = State::Always;
    if (_state == State::LastOut) _state = State::Overed;
    _startFrameIndex = _firstFinishFrameIndex = _lastFinishFrameIndex = -1;
  }
  // `_smoothInfo` is set here in each case: a branch that skips its setup is already in the state
  // that was entered together with its record.
  _smoothInfo->speedCurve = curve;
  _smoothInfo->rotaAngleOffset = rotaAngleOffset;
}

// The new type is stored before the event, so a listener that reads TargetType sees it.
void SmoothTransition::SetTargetType(ClientTargetType type) {
  if (type == targetType) return;
  const ClientTargetType old = targetType;
  targetType = type;
  OnTargetTypeChange.Raise(*this, old, type);
}

// From the end frame on there is no rate, so a phase is closed by the change of state and not by a
// rate of 1. Without a curve, frame 15 of a phase from 10 to 30 gives 5 / 20 = 0.25.
std::optional<float> SmoothTransition::_Rate(int start, int end) const {
  const int frame = cinemaUnit()->frame();
  if (end < 1 || frame >= end) return std::nullopt;
  if (frame <= 0) return 0.0f;
  const std::optional<Curve>& curve = _smoothInfo->speedCurve;
  if (curve && !curve->keys.empty() && _interval != 0) {
    // Microseconds into the present frame, over the whole phase.
    const int64_t interval = _interval;
    const int64_t intoFrame = ToInt<int64_t>(Time::Delta() * 1000.0f * 1000.0f) % interval;
    // With an interval of 33333, a delta of 10 ms, and frame 15 of 10 to 30, this is (10000 +
    // 166665) / 666660, about 0.265. The part within the frame makes the curve advance more finely
    // than whole frames would.
    const float t = static_cast<float>(intoFrame + interval * (frame - start)) /
                    static_cast<float>(interval * (int64_t{end} - start));
    return curve->Evaluate(t);
  }
  return static_cast<float>(frame - start) / static_cast<float>(end - start);
}

void SmoothTransition::OnFixedStep() {
  const Handle<Transform> self = GetTransform();
  // _Rate uses the unit and the info record without testing them, so both have to be tested here.
  if (!_targetTrans || !self || !cinemaUnit() || !_smoothInfo) return;
  switch (_state) {
    case State::Overed:
      // Overed lasts until the next fixed step, which gives a reader of SmoothState time to see
      // that the transition ended.
      _state = State::Idle;
      return;
    case State::LastOut: {
      const std::optional<float> rate = _Rate(_startFrameIndex, _lastFinishFrameIndex);
      if (!rate) {
        _startFrameIndex = _lastFinishFrameIndex = -1;
        _state = State::Overed;
        return;
      }
      // `_followPos` is not asked here: the way back sets the position even if first in changed
      // only the rotation.
      _targetTrans->SetPosition(Lerp(_targetOutSrcPos, _targetOriPos, *rate));
      _targetTrans->SetRotation(Lerp(_targetOutSrcRota, _targetOriRota, *rate));
      return;
    }
    case State::FirstIn: {
      const std::optional<float> rate = _Rate(_startFrameIndex, _firstFinishFrameIndex);
      if (!rate) {
        _startFrameIndex = _firstFinishFrameIndex = -1;
        _state = State::Always;
        return;
      }
      // The start is fixed but the goal is read anew each step, so the blend follows this object
      // while it moves.
      if (_followPos) _targetTrans->SetPosition(Lerp(_targetOriPos, self->Position(), *rate));
      const Handle<Transform> root = cinemaUnit()->root();
      // Without `_followRota` the target turns to face the unit's root as seen from its original
      // position, or the world origin if there is no root.
      const Quat goal =
          _followRota ? self->Rotation() : LookRotation((root ? root->Position() : Vec3(0)) - _targetOriPos);
      // The offset is added to the goal before blending, so it grows with the rate and a rate of 0
      // still gives the original rotation.
      _targetTrans->SetRotation(Lerp(_targetOriRota, FromEuler(ToEuler(goal) + _smoothInfo->rotaAngleOffset), *rate));
      return;
    }
    case State::Idle:
    case State::Always:
      // In these states the target's pose is left alone.
      return;
  }
}

void ListSmoothTransitionPlugins() {
  AssemblyUtility::List<SmoothTransitionAttribute, CinemaCameraSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, CinemaCameraPlugin>();
}

// Writing the `TargetType` property goes through SetTargetType and raises the change event;
// writing the `targetType` field does not.
void DescribeSmoothTransition(reflect::Registry& types) {
  using SmoothState = SmoothTransition::State;
  types.Enum<SmoothState::Idle, SmoothState::FirstIn, SmoothState::Always, SmoothState::LastOut, SmoothState::Overed>(
      "SmoothTransition.State");
  types.Class<SmoothTransition, MBCinemaBehaviour>("Quorvel.Plugins.SmoothTransition")
      .Field("targetType", &SmoothTransition::targetType, reflect::NoPlayback)
      .Property("TargetType", &SmoothTransition::TargetType, &SmoothTransition::SetTargetType)
      .Method("SetTraget", &SmoothTransition::SetTraget)
      .Method("SetFollowRota", &SmoothTransition::SetFollowRota)
      .Property("SmoothState", &SmoothTransition::SmoothState)
      .Property("IsFirst", &SmoothTransition::IsFirst)
      .Property("IsLast", &SmoothTransition::IsLast)
      .Property("FirstFinishFrameIndex", &SmoothTransition::FirstFinishFrameIndex)
      .Property("LastFinishFrameIndex", &SmoothTransition::LastFinishFrameIndex);
}

}  // namespace quorvel::cinema::plugins
