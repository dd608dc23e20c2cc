#pragma once

#include <functional>
#include <optional>

#include "cutscene/core/records/param_data.h"
#include "cutscene/plugins/actors/placement/client_target.h"
#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/data_type.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/math/curve.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

/// The speed curve and the rotation offset of one phase of a smooth transition.
struct SmoothTransitionInfo : Object {
  /// None until a key gives one.
  std::optional<Curve> speedCurve;
  /// Degrees.
  Vec3 rotaAngleOffset{0};
};

/// Moves a game object, typically the game camera, smoothly onto this cutscene object when the cutscene starts (first
/// in) and back to where it stood when it ends (last out). Progress is counted in cutscene frames.
class SmoothTransition : public MBCinemaBehaviour {
 public:
  enum class State : int32_t { Idle = 0, FirstIn = 1, Always = 2, LastOut = 3, Overed = 4 };
  /// May overwrite the pose at which last out ends; answers true to have it used.
  using _StartLastOutFunc = std::function<bool(Vec3& position, Quat& rotation)>;

  void SetTraget(const Handle<Transform>& trans, bool followPos);
  void ApplySmoothInfo(bool first, bool last, int startFrame, int finishFrame, Vec3 rotaAngleOffset,
                       const Curve& curve);

  ClientTargetType TargetType() const { return targetType; }
  /// A different value is announced through `OnTargetTypeChange`.
  void SetTargetType(ClientTargetType type);
  void SetFollowRota(bool follow) { _followRota = follow; }

  const Ref<SmoothTransitionInfo>& SmoothInfo() const { return _smoothInfo; }
  State SmoothState() const { return _state; }
  bool IsFirst() const { return _smoothInfo && _smoothInfo == _firstSmoothInfo; }
  bool IsLast() const { return _smoothInfo && _smoothInfo == _lastSmoothInfo; }
  int FirstFinishFrameIndex() const { return _firstFinishFrameIndex; }
  int LastFinishFrameIndex() const { return _lastFinishFrameIndex; }

  /// The kind of game object this transition follows; the game's camera handler takes the one of `Camera`.
  ClientTargetType targetType = ClientTargetType::Nothing;
  quorvel::Event<SmoothTransition&, ClientTargetType, ClientTargetType> OnTargetTypeChange;
  /// Asked once when last out starts, with the pose at which it ends; a subscriber that sets the flag has its
  /// change of the pose used.
  quorvel::Event<Vec3&, Quat&, bool&> OnGetFixedOriPosAndRota;

 private:
  void OnFixedStep() override;
  /// None when the phase is over or cannot run.
  std::optional<float> _Rate(int start, int end) const;
  static Ref<SmoothTransitionInfo>& _Made(Ref<SmoothTransitionInfo>& info);

  Ref<SmoothTransitionInfo> _smoothInfo;
  State _state = State::Idle;
  Handle<Transform> _targetTrans;
  Vec3 _targetOriPos{0};
  Quat _targetOriRota = kNoRotation;
  Vec3 _targetOutSrcPos{0};
  Quat _targetOutSrcRota = kNoRotation;
  int16_t _firstFinishFrameIndex = -1;
  int16_t _lastFinishFrameIndex = -1;
  int16_t _startFrameIndex = -1;
  int32_t _interval = 0;
  bool _followPos = true;
  bool _followRota = true;
  Ref<SmoothTransitionInfo> _firstSmoothInfo;
  Ref<SmoothTransitionInfo> _defaultSmoothInfo;
  Ref<SmoothTransitionInfo> _lastSmoothInfo;
};

/// A smooth-info key: which phase it starts and the frame at which that phase ends. The base record's curve is the
/// phase's speed curve; older files end before the rotation offset.
struct SmoothTransitionInfoParamData
    : ParamKind<SmoothTransitionInfoParamData, ParamData, DataType::PARAM_SMOOTH_TRANSITION_INFO> {
  static auto Fields(auto& self) {
    return std::tie(self.isFirst, self.isLast, self.finishFrame, self.rotaAngleOffset.x, self.rotaAngleOffset.y,
                    self.rotaAngleOffset.z);
  }
  static constexpr size_t kRequiredFields = 3;

  bool isFirst = false;
  bool isLast = false;
  int16_t finishFrame = 0;
  Vec3 rotaAngleOffset{0};
};

void ListSmoothTransitionPlugins();

void DescribeSmoothTransition(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
