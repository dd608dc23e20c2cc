/*
 * Carries the effect of a caster node: at most one is held at a time, from `LoadGFX` to
 * `UnloadGFX`, and it rides along as a child node. The play, stop and tick calls pass through to
 * it, and disposing the caster unloads it first.
 */
#include "actions/attacks/att_caster.h"

#include "actions/gfx.h"
#include "engine/render/gizmos.h"
#include "world/models/model.h"

namespace quorvel {

std::string_view AttHitPointType2BoneName(AttHitPointType ahpt) {
  // In the order of the enum, whose value is the index.
  static constexpr std::array kBones{Model::HIT_BONE, Model::CENTER_BONE, Model::GROUND_BONE, Model::CUSTOM_HIT_BONE};
  if (ahpt > AttHitPointType::CustomHit) Fail<RangeFailure>("ahpt");
  return kBones[static_cast<size_t>(ahpt)];
}

IATTCaster::IATTCaster() = default;
IATTCaster::~IATTCaster() = default;

Ref<Node> IATTCaster::Usable(const Weak<Node>& node) {
  return node && node->IsNotDisposed() && !node->IsRecycled() && node->ProtectedTransform() ? node.Lock() : nullptr;
}

Ref<Model> IATTCaster::ModelOf(const Ref<Node>& node) { return node ? node->ResBehavior.As<Model>() : nullptr; }

Handle<Transform> IATTCaster::AimOf(const Ref<Node>& receiver, std::optional<AttHitPointType> point) {
  const Ref<Model> model = ModelOf(receiver);
  // The range test comes first because the name lookup throws; a value out of range falls back to
  // the receiver's transform. `receiver` itself must not be null.
  if (model && point && *point <= AttHitPointType::CustomHit) {
    if (const auto bone = model->GetBoneTransform(AttHitPointType2BoneName(*point))) return bone;
  }
  return receiver->ProtectedTransform();
}

void IATTCaster::Place(Vec3 position, Quat rotation, float scale) {
  // The scale stretches the offset but not the direction: scale 2 and offset (0, 0, 1) without a
  // turn give a start at (0, 0, 2) from `position`.
  InitPosition = position + scale * (rotation * RelativePosition);
  InitDirection = rotation * RelativeDirection;
  SetPosition(InitPosition);
  SetScale(scale);
}

void IATTCaster::OnDrawGizmos() const {
  const Mat4 saved = Gizmos::CurrentMatrix();
  Gizmos::SetCurrentMatrix(GetLocalToWorldMatrix());
  Gizmos::SetCurrentMatrix(saved);
}

void IATTCaster::LoadGFX(std::string_view path, float effectiveTime, float disapperTime, float scale) {
  if (_gfx) return;
  _gfx = GFXManager::CreateGFX(path);
  if (!_gfx) return;
  _gfx->SetEffectiveTime(effectiveTime);
  _gfx->SetDisappearTime(disapperTime);
  AttachChild(_gfx->GetNode());
  _gfx->GetNode()->SetScale(scale);
}

void IATTCaster::PlayGFX() {
  // The local `Ref` keeps the effect alive until the call returns, even if that call were to
  // unload it.
  if (const Ref<GFX> gfx = _gfx) gfx->Play();
}

void IATTCaster::StopGFX() {
  if (const Ref<GFX> gfx = _gfx) gfx->Stop();
}

void IATTCaster::DisapperGFX() {
  if (const Ref<GFX> gfx = _gfx) gfx->Disappear();
}

void IATTCaster::TickGFX(float deltaTime) {
  if (const Ref<GFX> gfx = _gfx) gfx->Tick(deltaTime);
}

void IATTCaster::UnloadGFX() {
  const Ref<GFX> gfx = std::exchange(_gfx, nullptr);
  if (!gfx) return;
  // Detached before the pool gets it back, so the node does not stay a child of this caster.
  if (const Ref<Node> node = gfx->GetNode()) DetachChild(node);
  GFXManager::DestroyGFX(gfx);
}

void IATTCaster::_DoDispose(bool disposing) {
  UnloadGFX();
  Node::_DoDispose(disposing);
}

}  // namespace quorvel
