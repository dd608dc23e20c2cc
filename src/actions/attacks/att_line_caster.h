#pragma once

#include "actions/attacks/att_caster.h"

namespace quorvel {

/// A beam from a bone of the attacker to a point on the receiver.
class ATTLineCaster final : public ATTCaster {
 public:
  ATTLineCaster(std::shared_ptr<const LFXKeyFrame> keyFrame, const Ref<Node>& attCaster, const Ref<Node>& attReceiver);

  /// Starts its time afresh, also while it fades. It grows towards the receiver only once.
  void CastATT() { Enter(State::CastATT); }
  void StopATT();
  void Tick(float deltaTime) override;

  /// The bone that the line starts from, while the attacker is usable.
  Handle<Transform> UsableAttachTransform() const { return GetUsableCaster() ? _attachTransform : nullptr; }
  Timer ConnectTimer() const { return _connectTimer; }
  Vec3 DataPosition() const { return _keyFrame->Position; }
  Vec3 DataDirection() const { return _keyFrame->Direction; }
  float DataScale() const { return _keyFrame->Scale; }

 private:
  bool TickCast(float deltaTime) override;
  void BuildPoints(Vec3 start, Vec3 bulge, Vec3 end);

  std::shared_ptr<const LFXKeyFrame> _keyFrame;
  Handle<Transform> _attachTransform;
  Handle<Transform> _hitPointTransform;
  Timer _connectTimer;
  std::vector<Vec3> _points;
};

}  // namespace quorvel
