#pragma once

#include "actions/attacks/att_caster.h"
#include "foundation/values/timer.h"

namespace quorvel {

/// The line caster's machine and its states.
namespace ATTLine {
class FSM;

/// A line also takes a stop, which lets it fade.
struct EventType : AttSubEventType {
  static constexpr int Dead = 2;
};
}  // namespace ATTLine

/// A beam from a bone of the attacker to a point on the receiver.
class ATTLineCaster final : public IATTCaster {
 public:
  /// A line that fades or has faded is cast again by a new cast.
  static constexpr bool kCastRevives = true;

  ATTLineCaster(std::shared_ptr<const LFXKeyFrame> keyFrame, const Ref<Node>& attCaster, const Ref<Node>& attReceiver);
  ~ATTLineCaster() override;

  /// Starts its time afresh, also while it fades. It grows towards the receiver only once.
  void CastATT();
  void StopATT();
  void Tick(float deltaTime) override;
  bool InputFSMEvent(const Ref<FrameworkEvent>& e) override;
  int GetFSMState() const override;

  /// The bone that the line starts from, while the attacker is usable.
  Handle<Transform> UsableAttachTransform() const { return GetUsableCaster() ? _attachTransform : nullptr; }
  Timer ConnectTimer() const { return _connectTimer; }
  const LFXKeyFrame& Data() const { return *_keyFrame; }
  Vec3 DataPosition() const { return _keyFrame->Position; }
  Vec3 DataDirection() const { return _keyFrame->Direction; }
  float DataScale() const { return _keyFrame->Scale; }
  float EffectiveTime() const { return _keyFrame->EffectiveTime; }
  float DisapperTime() const { return _keyFrame->DisapperTime; }

 private:
  /// A line never swaps its ends. It starts at the attacker's attach bone, or at the attacker without one.
  void SetCasterAndReceiver(const Ref<Node>& attCaster, const Ref<Node>& attReceiver);

  std::shared_ptr<const LFXKeyFrame> _keyFrame;
  Handle<Transform> _attachTransform;
  /// Runs from creation, in every state, until the line has reached its receiver.
  Timer _connectTimer;
  Ref<ATTLine::FSM> _FSM;
};

}  // namespace quorvel
