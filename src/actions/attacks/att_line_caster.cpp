#include "actions/attacks/att_line_caster.h"

#include "actions/effects/line_renderer_controller.h"
#include "actions/gfx.h"
#include "world/models/model.h"

namespace quorvel {

ATTLineCaster::ATTLineCaster(std::shared_ptr<const LFXKeyFrame> keyFrame, const Ref<Node>& attCaster,
                             const Ref<Node>& attReceiver)
    : ATTCaster(attCaster, attReceiver, {keyFrame->EffectiveTime, keyFrame->DisapperTime}),
      _keyFrame(std::move(keyFrame)),
      _connectTimer(_keyFrame->ConnectTime) {
  RelativePosition = _keyFrame->Position;
  RelativeDirection = _keyFrame->Direction;
  Guarded([&] {
    if (const Ref<Node> start = GetUsableCaster()) {
      if (const Ref<Model> model = ModelOf(start))
        _attachTransform = model->GetBoneTransform(_keyFrame->LineAttachBone);
      const Handle<Transform> anchor = _attachTransform ? _attachTransform : start->ProtectedTransform();
      Place(*anchor, RelativePosition, RelativeDirection, start->GetScale().x);
      SetRotation(anchor->Rotation());
    }
    LoadGFX(_keyFrame->LineFXPath, _keyFrame->Scale);
  });
}

void ATTLineCaster::StopATT() {
  if (GetFSMState() < State::Dead) Enter(State::Dead);
}

void ATTLineCaster::Tick(float deltaTime) {
  _connectTimer.Increase(deltaTime);
  ATTCaster::Tick(deltaTime);
}

bool ATTLineCaster::TickCast(float) {
  const Ref<Node> receiver = GetUsableReceiver();
  if (!receiver || !UsableAttachTransform() || _timer.IsExceed()) return false;
  if (!_hitPointTransform) _hitPointTransform = AimOf(receiver, _keyFrame->HitPointType);
  const Vec3 start = _attachTransform->Position();
  SetPosition(start);

  const Ref<LineRendererController> line = GetGFX() ? GetGFX()->GetLineRendererController() : nullptr;
  if (!line || !line->Render()) return true;
  BuildPoints(start, start + _keyFrame->BurstRadius * _attachTransform->Forward(),
              Lerp(start, _hitPointTransform->Position(), _connectTimer.Unit()));
  line->SetPositions(_points);
  line->Render()->startWidth = _keyFrame->StartWidth;
  line->Render()->endWidth = _keyFrame->EndWidth;
  return true;
}

// The first point is doubled and the last inner sample dropped; authored lines have this shape.
void ATTLineCaster::BuildPoints(Vec3 start, Vec3 bulge, Vec3 end) {
  const int segments = Clamp(_keyFrame->SegmentCount, 0, UINT16_MAX);
  _points.assign(1, start);
  for (int sample = 0; sample < segments; ++sample) {
    const float t = static_cast<float>(sample) / static_cast<float>(segments + 1);
    _points.push_back(Lerp(Lerp(start, bulge, t), Lerp(bulge, end, t), t));
  }
  _points.push_back(end);
}

}  // namespace quorvel
