/*
 * Draws a beam between two nodes and lets a small state machine decide when it shows. The
 * constructor places the node at the attacker's end and loads the effect; casting and stopping
 * reach the machine as events. While the line is cast, its state reads both ends anew in each
 * tick, hands the renderer a fresh curve, and ends when the time is up or an end is lost. The
 * connect timer belongs to the caster and not to the state, so a second cast does not make the
 * line grow again.
 */
#include "actions/attacks/att_line_caster.h"

#include "actions/effects/line_renderer_controller.h"
#include "actions/gfx.h"
#include "world/models/model.h"

namespace quorvel::ATTLine {
namespace {

/// Waits for a cast, or a stop that lets the line fade before it was shown.
class BornState final : public FiniteState<Weak<ATTLineCaster>> {
 public:
  using FiniteState::FiniteState;

  int GetStateType() const override { return AttSubFSMStateType::Born; }

 private:
  int OnEvent(const Ref<FrameworkEvent>& e) override {
    if (e->Type() == EventType::CastATT) return AttSubFSMStateType::CastATT;
    return e->Type() == EventType::Dead ? AttSubFSMStateType::Dead : GetStateType();
  }
};

/// The line is cast: it is rebuilt in every tick from the attach bone to the aim on the receiver.
class CastState final : public FiniteState<Weak<ATTLineCaster>> {
 public:
  using FiniteState::FiniteState;

  int GetStateType() const override { return AttSubFSMStateType::CastATT; }

 private:
  void OnEnter(const Ref<FrameworkEvent>&, int) override { Restart(); }
  void OnLeave(const Ref<FrameworkEvent>&, int) override { content->StopGFX(); }
  int OnEvent(const Ref<FrameworkEvent>& e) override {
    if (e->Type() == EventType::Dead) return AttSubFSMStateType::Dead;
    if (e->Type() == EventType::CastATT) Restart();
    return GetStateType();
  }
  int OnTick(float deltaTime) override;

  void Restart() {
    timer = Counter(IATTCaster::Milliseconds(content->EffectiveTime()));
    content->PlayGFX();
  }
  /// The receiver's bone of the key frame's hit point, kept while it exists.
  Handle<Transform> _GetAttHitGFXHitPoint(const Ref<Node>& receiver);
  void BuildPoints(int segmentCount, Vec3 start, Vec3 bulge, Vec3 end);

  Handle<Transform> _hitPointTransform;
  std::vector<Vec3> _points;
};

int CastState::OnTick(float) {
  const Ref<ATTLineCaster> caster = content.Lock();
  const Ref<Node> receiver = caster->GetUsableReceiver();
  // The cached bone is dropped with the receiver, so a line that is cast again later looks its hit
  // point up afresh.
  if (!receiver) {
    _hitPointTransform = nullptr;
    return AttSubFSMStateType::Dead;
  }
  const Handle<Transform> attach = caster->UsableAttachTransform();
  if (!attach || timer.IsExceed()) return AttSubFSMStateType::Dead;
  const Handle<Transform> aim = _GetAttHitGFXHitPoint(receiver);
  const Vec3 start = attach->Position();
  caster->SetPosition(start);

  const LFXKeyFrame& key = caster->Data();
  const Ref<LineRendererController> line = caster->GetGFX() ? caster->GetGFX()->GetLineRendererController() : nullptr;
  // Without a renderer only the drawing is skipped: the state goes on and the node still follows
  // the bone.
  if (!line || !line->Render()) return GetStateType();
  // The end slides from the start to the aim with the connect timer: at a unit of 0.5 the curve
  // ends halfway. The bulge, `BurstRadius` ahead of the attach bone, pulls the curve towards
  // itself.
  BuildPoints(key.SegmentCount, start, start + key.BurstRadius * attach->Forward(),
              Lerp(start, aim->Position(), caster->ConnectTimer().Unit()));
  line->SetPositions(_points);
  if (line->StartWidth() != key.StartWidth) line->SetStartWidth(key.StartWidth);
  if (line->EndWidth() != key.EndWidth) line->SetEndWidth(key.EndWidth);
  return GetStateType();
}

Handle<Transform> CastState::_GetAttHitGFXHitPoint(const Ref<Node>& receiver) {
  if (!_hitPointTransform) _hitPointTransform = IATTCaster::AimOf(receiver, content->Data().HitPointType);
  return _hitPointTransform;
}

// The first point is doubled and the last inner sample dropped; authored lines have this shape.
void CastState::BuildPoints(int segmentCount, Vec3 start, Vec3 bulge, Vec3 end) {
  // A count of 3 samples t at 0, 0.25 and 0.5, which with the leading start and the closing end
  // makes five points. A count of 0 or less leaves two points, a straight line.
  const int segments = Clamp(segmentCount, 0, UINT16_MAX);
  _points.assign(1, start);
  for (int sample = 0; sample < segments; ++sample) {
    const float t = static_cast<float>(sample) / static_cast<float>(segments + 1);
    // Two nested blends give a quadratic curve: at t = 0.5 it weighs the start by 1/4, the bulge
    // by 1/2 and the end by 1/4.
    _points.push_back(Lerp(Lerp(start, bulge, t), Lerp(bulge, end, t), t));
  }
  _points.push_back(end);
}

}  // namespace

/// Born, cast, fading, gone; a fading or gone line can be cast again.
class FSM final : public CasterFSM<ATTLineCaster, BornState, CastState> {
 public:
  using CasterFSM::CasterFSM;
};

}  // namespace quorvel::ATTLine

namespace quorvel {

// `_keyFrame` is declared before `_connectTimer`, so it is already set when the timer's time is
// read from it; the parameter has been moved from by then.
ATTLineCaster::ATTLineCaster(std::shared_ptr<const LFXKeyFrame> keyFrame, const Ref<Node>& attCaster,
                             const Ref<Node>& attReceiver)
    : _keyFrame(std::move(keyFrame)), _connectTimer(Require(_keyFrame).ConnectTime), _FSM(MakeRef<ATTLine::FSM>(this)) {
  RelativePosition = _keyFrame->Position;
  RelativeDirection = _keyFrame->Direction;
  _FSM->Reset();
  Guarded([&] {
    SetCasterAndReceiver(attCaster, attReceiver);
    LoadGFX(_keyFrame->LineFXPath, _keyFrame->EffectiveTime, _keyFrame->DisapperTime, _keyFrame->Scale);
  });
}

ATTLineCaster::~ATTLineCaster() = default;

// Both ends are stored even when the attacker is not usable; the node is then left unplaced.
void ATTLineCaster::SetCasterAndReceiver(const Ref<Node>& attCaster, const Ref<Node>& attReceiver) {
  _attCaster = attCaster;
  _attReceiver = attReceiver;
  const Ref<Node> start = GetUsableCaster();
  if (!start) return;
  if (const Ref<Model> model = ModelOf(start)) _attachTransform = model->GetBoneTransform(_keyFrame->LineAttachBone);
  const Handle<Transform> anchor = _attachTransform ? _attachTransform : start->ProtectedTransform();
  Place(anchor->Position(), anchor->Rotation(), start->GetScale().x);
  SetRotation(anchor->Rotation());
}

void ATTLineCaster::CastATT() {
  Guarded([&] { InputFSMEvent(MakeRef<FrameworkEvent>(ATTLine::EventType::CastATT)); });
}

void ATTLineCaster::StopATT() {
  Guarded([&] { InputFSMEvent(MakeRef<FrameworkEvent>(ATTLine::EventType::Dead)); });
}

bool ATTLineCaster::InputFSMEvent(const Ref<FrameworkEvent>& e) { return _FSM->Input(e); }

int ATTLineCaster::GetFSMState() const { return _FSM->GetStateType(); }

// The connect timer goes first so that the state draws this tick's length. The effect goes last,
// after any play or stop that the state has just made.
void ATTLineCaster::Tick(float deltaTime) {
  _connectTimer.Increase(deltaTime);
  _FSM->Tick(deltaTime);
  TickGFX(deltaTime);
}

}  // namespace quorvel
