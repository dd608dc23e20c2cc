#include "actions/attacks/att_caster.h"

#include "actions/gfx.h"
#include "world/models/model.h"

namespace quorvel {

std::string_view AttHitPointType2BoneName(AttHitPointType ahpt) {
  static constexpr std::array kBones{Model::HIT_BONE, Model::CENTER_BONE, Model::GROUND_BONE, Model::CUSTOM_HIT_BONE};
  if (ahpt > AttHitPointType::CustomHit) Fail<RangeFailure>("ahpt");
  return kBones[static_cast<size_t>(ahpt)];
}

ATTCaster::ATTCaster(Weak<Node> from, Weak<Node> to, Times times) : _attCaster(from), _attReceiver(to), _times(times) {}
ATTCaster::~ATTCaster() = default;

Ref<Node> ATTCaster::Usable(const Weak<Node>& node) {
  return node && node->IsNotDisposed() && !node->IsRecycled() && node->ProtectedTransform() ? node.Lock() : nullptr;
}

Ref<Model> ATTCaster::ModelOf(const Ref<Node>& node) { return node ? node->ResBehavior.As<Model>() : nullptr; }

Handle<Transform> ATTCaster::AimOf(const Ref<Node>& receiver, std::optional<AttHitPointType> point) {
  const Ref<Model> model = ModelOf(receiver);
  if (model && point && *point <= AttHitPointType::CustomHit) {
    if (const auto bone = model->GetBoneTransform(AttHitPointType2BoneName(*point))) return bone;
  }
  return receiver->ProtectedTransform();
}

void ATTCaster::Place(const Transform& anchor, Vec3 position, Vec3 direction, float scale) {
  InitPosition = anchor.Position() + scale * (anchor.Rotation() * position);
  InitDirection = anchor.Rotation() * direction;
  SetPosition(InitPosition);
  SetScale(scale);
}

void ATTCaster::LoadGFX(std::string_view path, float scale) {
  _gfx = GFXManager::CreateGFX(path);
  if (!_gfx) return;
  _gfx->SetEffectiveTime(_times.cast);
  _gfx->SetDisappearTime(_times.fade);
  AttachChild(_gfx->GetNode());
  _gfx->GetNode()->SetScale(scale);
}

void ATTCaster::Enter(State state) {
  const State left = std::exchange(_state, state);
  _timer.Redefine(Milliseconds(state == State::CastATT ? _times.cast : _times.fade));
  if (!_gfx) return;
  if (state == State::CastATT) {
    _gfx->Play();
  } else if (left == State::CastATT) {
    _gfx->Stop();
  } else if (state == State::Disapper) {
    _gfx->Disappear();
  }
}

void ATTCaster::Tick(float deltaTime) {
  _timer.Increase(Milliseconds(deltaTime));
  if (_state == State::CastATT) {
    if (!TickCast(deltaTime)) Enter(State::Dead);
  } else if (IsDead() && _timer.IsExceed()) {
    Enter(State::Disapper);
  }
  TickGFX(deltaTime);
}

void ATTCaster::TickGFX(float deltaTime) {
  if (const Ref<GFX> gfx = _gfx) gfx->Tick(deltaTime);
}

void ATTCaster::UnloadGFX() {
  const Ref<GFX> gfx = std::exchange(_gfx, nullptr);
  if (!gfx) return;
  if (const Ref<Node> node = gfx->GetNode()) DetachChild(node);
  GFXManager::DestroyGFX(gfx);
}

void ATTCaster::_DoDispose(bool disposing) {
  UnloadGFX();
  Node::_DoDispose(disposing);
}

}  // namespace quorvel
