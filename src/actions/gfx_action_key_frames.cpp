/*
 * Plays the key frames of an action on its model: effects, sounds, attacks, materials, messages,
 * shakes, cutscenes and screen effects. Effect and sound keys marked as damage go through HitList,
 * which reports the hit and returns the entities to play on. Effects on the model, line casters
 * and screen effects are remembered under the key's address, so a repeated key finds what it
 * started before. A damage effect must play before the damage shake that depends on it, because
 * _damageMark carries the request between them.
 */
#include "actions/action_database.h"
#include "actions/attacks/att_caster_manager.h"
#include "actions/gfx.h"
#include "actions/gfx_action.h"
#include "animation/face_components.h"
#include "camera/camera_manager.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "foundation/console.h"
#include "graphics/cameras/scene_camera.h"
#include "graphics/game_graphics.h"
#include "graphics/post/gfx_post_effect.h"
#include "graphics/post/post_effect_queue.h"
#include "world/actors/actor.h"
#include "world/models/att_on_cast_info.h"
#include "world/models/model.h"
#include "world/nodes/movable_object.h"
#include "world/skins/skeleton.h"

namespace quorvel {
namespace {

// Two to the power 31 seconds is about 68 years, so a looping action's effect does not run out by
// itself.
constexpr float kLoopEffectSeconds = 2147483648.0f;

/// The common parent of every action's custom-hit copy; it lives as long as the process.
struct CustomHitRoot {
  Handle<SceneObject> copy_of_zk_custom_hit_root;
};

Handle<Transform> GetCopyOfZkCustomHitRoot() {
  Handle<SceneObject>& root = Global<CustomHitRoot>().copy_of_zk_custom_hit_root;
  if (!root) root = SceneObject::Create("CopyOf zk_custom_hit");
  return root->GetTransform();
}

Handle<Transform> BoneOf(const Model& model, std::string_view name) {
  return model.GetSkeleton() ? model.GetSkeleton()->GetBone(name) : nullptr;
}

/// At the height and the reach of the victim's bone, on the side that faces the attacker.
Vec3 DamagePoint(Model& attacker, const Ref<Model>& victim, std::string_view boneName) {
  const bool rigged = victim && victim->GetSkeleton() && victim->GetNode();
  const Vec3 root = rigged ? victim->GetNode()->GetPosition() : kZero;
  Vec3 point = root;
  if (const Handle<Transform> bone = rigged ? BoneOf(*victim, boneName) : nullptr) {
    constexpr Vec3 kLevel{1, 0, 1};
    const Vec3 reach = (bone->Position() - root) * kLevel, towards = (attacker.GetPosition() - root) * kLevel;
    // Take a victim at the origin, its bone at (0.3, 1.2, 0.4) and an attacker at (10, 0, 0): the
    // level reach is 0.5 and the direction (1, 0, 0), so the point ends at (0.5, 1.2, 0) once the
    // bone's height is set. The threshold is on squared lengths, about 0.003 units; a shorter
    // direction is left as it is to avoid dividing by almost nothing.
    if (SqrLength(reach) > 1e-5f) point += (SqrLength(towards) > 1e-5f ? Normalized(towards) : towards) * Length(reach);
    point.y = bone->Position().y;
  }
  // The attacker's benchmark bone caps the height. The victim's root is applied last as the floor,
  // so it wins when the benchmark lies lower: 1.2 with a benchmark at -0.5 and a root at 0 gives
  // 0.
  if (const auto benchmark = BoneOf(attacker, Model::ATTACK_BENCHMARK))
    point.y = std::min(point.y, benchmark->Position().y);
  point.y = std::max(point.y, root.y);
  return point;
}

/// The chain of the main scene camera, or none.
Ref<PostEffectQueue2> MainChain() {
  if (!GameGraphics::HasInstance()) return nullptr;
  const Handle<SceneCamera> camera = GameGraphics::Instance().MainCamCtrl();
  return camera ? camera->ScreenEffectQueue : nullptr;
}

/// The stored values of animated properties are not kept, and read as zeros.
GfxPostEffectData ToPostEffectData(const PostEffectRecord& record) {
  GfxPostEffectData data{.sortType = static_cast<EffectSortType>(record.sortType),
                         .quality = record.quality,
                         .renderOrder = record.renderOrder,
                         .materialPath = record.materialPath,
                         .effectiveTime = record.effectiveTime};
  for (const auto& key : record.gfxMaterialKeyFrames) {
    if (!key) continue;
    data.gfxMaterialKeyFrames.push_back(
        {.StartTime = key->StartTime,
         .effectiveTime = key->effectiveTime,
         .propertieName = key->propertieName,
         .valueType = static_cast<PostEffectFXMaterialKeyFrame::ValueType>(key->valueType)});
  }
  return data;
}

Ref<Node> FirstReceiver(Model& owner) {
  const auto& receivers = owner.GetAttOnCastInfo().Receivers();
  return receivers && !receivers->empty() ? receivers->front().Lock() : nullptr;
}

}  // namespace

// The hit is reported before the setting is looked at, so the report is made even when hit effects
// are off and the caller gets an empty list.
std::vector<Ref<Entity>> GFXAction::HitList() {
  auto hit = _owner->GetAttOnCastInfo().ReportHit(nullptr);
  if (!_owner || !playHitEffect()) hit.clear();
  return hit;
}

void GFXAction::_PlayGFX(const std::shared_ptr<GFXKeyFrame>& key) {
  if (!key->IsDamageEffect) {
    if (!key->GFXPath.empty()) ShowEffect(*key);
    if (!key->SFXEvent.empty()) _owner->PlaySFX(key->SFXEvent);
    return;
  }
  // A damage key with nothing to show or sound returns before HitList and so reports no hit.
  if (key->GFXPath.empty() && key->SFXEvent.empty()) return;
  for (const Ref<Entity>& entity : HitList()) {
    const Ref<Actor> actor = entity.As<Actor>();
    if (!actor) continue;
    ShowDamageEffect(*key, actor->GetMainModel());
    const Ref<MovableObject> node = entity->GetMovableObject();
    if (node && !key->SFXEvent.empty()) node->PlaySFX(key->SFXEvent);
  }
}

// The first play creates the effect and fixes its times; later plays of the same key reuse it and
// only set its place, scale and speed. The cache is keyed by the record's address, so the record
// must live as long as its entry.
void GFXAction::ShowEffect(const GFXKeyFrame& key) {
  Ref<GFX> gfx = _gfxDict.GetOr(&key);
  if (!gfx) {
    gfx = GFXManager::CreateGFX(key.GFXPath);
    if (!gfx) return;
    gfx->SetEffectiveTime(_data->Loop ? kLoopEffectSeconds : key.EffectiveTime);
    gfx->SetDisappearTime(key.DisapperTime);
    _gfxDict.Add(&key, gfx);
  }
  const float scale = _owner->GetNode()->GetScale().x;
  PlaceEffect(key, gfx->GetNode(), scale);
  gfx->GetNode()->SetScale(scale * key.Scale);
  gfx->GFXSpeed = _speed;
  gfx->Play();
}

void GFXAction::PlaceEffect(const GFXKeyFrame& key, const Ref<Node>& node, float scale) {
  const Ref<Node> home = _owner->GetNode();
  const Ref<Skeleton> skeleton = _owner->GetSkeleton();
  const std::string& bone = key.GFXAttachBone;
  if (!skeleton || bone.empty()) {
    // Without a bone the pose is worked out in world space. An unrotated model at (5, 0, 0) with
    // scale 2 and an offset of (0, 1, 0) gives (5, 2, 0); without a skeleton the model's place and
    // facing drop out, giving (0, 2, 0).
    const Quat facing = skeleton ? home->GetRotation() : kNoRotation;
    node->SetPosition((skeleton ? home->GetPosition() : kZero) + scale * (facing * key.Position));
    node->SetRotation(facing * key.Rotation);
    return;
  }
  // A missing bone leaves the node's pose and parent as they were, yet ShowEffect still scales and
  // plays it.
  if (!skeleton->HasBone(bone)) {
    if (Engine::IsEditor()) {
      Log::Warning("gfx attached a bone not exist, please check config: model:{0}, action name:{1}, bone:{2}",
                   _owner->Path(), _data->Name, bone);
    }
    return;
  }

  if (bone == Model::CUSTOM_HIT_BONE) {
    node->SetParent(FollowCustomHit(skeleton->GetBone(bone)));
  } else if (!skeleton->AttachChildToBone(node, bone)) {
    home->AttachChild(node);
  }
  // The pose is relative to the parent, so it must be set after the parent is.
  node->SetPosition(scale * key.Position, Space::Self);
  node->SetRotation(key.Rotation, Space::Self);
  // On these two roots the effect is also swung about the vertical axis through its parent. This
  // has to follow the local pose, which would otherwise overwrite it.
  if (bone == Model::BIP_ROOT_BONE || bone == Model::UP_ROOT_BONE) {
    node->ProtectedTransform()->RotateAround(node->GetParent()->Position(), kUp, _owner->upperBodyRotation());
  }
  if (key.NoSetBoneParent) forLateUpdateGFXs.push_back({&key, node});
}

// The action makes one copy object and keeps it for later calls. The follower component sits on
// the bone and is reused, so among actions that share the bone the latest call decides its source.
Handle<Transform> GFXAction::FollowCustomHit(const Handle<Transform>& bone) {
  if (!copy_of_zk_custom_hit)
    copy_of_zk_custom_hit = SceneObject::Create("copy_of_zk_custom_hit", GetCopyOfZkCustomHitRoot());
  const auto follower = bone->GetSceneObject()->GetOrAddComponent<FollowUnitFaceDirection>();
  follower->source = copy_of_zk_custom_hit->GetTransform();
  follower->target = bone;
  return follower->source;
}

void GFXAction::ShowDamageEffect(const GFXKeyFrame& key, const Ref<Model>& victim) {
  const Ref<GFX> gfx = GFXManager::CreateGFX(key.GFXPath);
  if (!gfx) return;
  gfx->SetEffectiveTime(key.EffectiveTime);
  gfx->SetDisappearTime(key.DisapperTime);
  gfx->GFXSpeed = _speed;
  GFXManager::Instance().Manage(gfx);
  const Ref<Node> home = _owner->GetNode(), node = gfx->GetNode();
  node->SetPosition(DamagePoint(*_owner, victim, key.GFXAttachBone));
  node->SetRotation(LookRotation(home->GetRight()) * key.Rotation);
  node->SetScale(home->GetScale(Space::World).x * key.Scale);
  gfx->Play();
  // Or-ing keeps a request from an earlier victim or key until _PlayCameraShake takes it.
  _damageMark |= key.HasDamageCameraShake;
}

void GFXAction::_PlaySFX(const SFXKeyFrame& key, bool play) {
  const Ref<Model> owner = _owner.Lock();
  if (!owner) return;
  const std::string& event = play ? key.EventName : key.StopEventName;
  const auto post = [&](const Ref<Node>& node) {
    if (!node) return;
    const SFXSwitch* chosen =
        key.EnableSwitches ? key.FindFirstSwitch(owner->GetAttOnCastInfo().SfxSwitchesKey) : nullptr;
    // The switch must be on the node before the event is posted. Without a match the node keeps
    // the switch it has.
    if (chosen) node->SetSFXSwitch(chosen->group, chosen->name);
    node->PlaySFX(event);
  };
  if (!key.IsDamageEffect) return post(owner->GetNode());
  for (const Ref<Entity>& entity : HitList()) {
    if (entity && !event.empty()) post(entity->GetMovableObject());
  }
}

void GFXAction::_PlayFlyGFX(const std::shared_ptr<ATTKeyFrame>& key) {
  const Ref<Model> owner = _owner.Lock();
  // A copy, as a chain's callback may change the receivers.
  const auto receivers = owner->GetAttOnCastInfo().Receivers();
  if (!receivers) return;
  // With three receivers, a key that flies to other targets gets up to three casters. Other keys
  // stop after the first entry, even if that receiver is gone.
  for (size_t i = 0; i < receivers->size() && (i == 0 || key->FlyToOtherTargets); ++i) {
    const Ref<Node> receiver = (*receivers)[i].Lock();
    if (!receiver) continue;
    const auto caster = ATTCasterManager::Instance().CreateSubCaster(key, owner->GetNode(), receiver, i > 0);
    if (!caster) continue;
    if (key->ChainRelayATT && !key->FlyToOtherTargets) caster->FirstCaster = owner;
    caster->CastATT(_speed);
  }
}

// An empty path skips the property effect too. That effect starts together with the material; its
// own start time is not consulted here.
void GFXAction::_PlayMFX(const std::shared_ptr<MFXKeyFrame>& key) {
  if (key->MaterialPath.empty()) return;
  _owner->SetMaterial(key->MaterialPath, key->EffectiveTime, key->MatType);
  if (key->PropEffect) _PlayMPFX(key->PropEffect);
}

void GFXAction::_PlayMPFX(const std::shared_ptr<MPFXKeyFrame>& key) {
  if (!key->PropName.empty())
    _owner->PlayMaterialPropertyEffect(key->PropName, key->StartValue, key->Value, key->FadeInTime);
}

void GFXAction::_PlayMessageKeyFrame(const MessageKeyFrame& key, bool isRevert) {
  const Ref<Model> owner = _owner.Lock();
  if (!owner) return;
  // A key with Type 3 and RevertType 4 posts 3 when played and 4 when reverted; with Type 0 it
  // posts 0 both times.
  const auto type = static_cast<Model::MessageType>(isRevert && key.Type != 0 ? key.RevertType : key.Type);
  Guarded([&] { owner->PostMessage(type, key.Param1, key.Param2, key.Param3, key.Param4); });
}

void GFXAction::_PlayDamageKeyFrame(const std::shared_ptr<DamageKeyFrame>&) {
  _owner->GetAttOnCastInfo().ReportHit(nullptr);
}

void GFXAction::_PlayCameraShake(const std::shared_ptr<CameraShakeKeyFrame>& key) {
  // The exchange clears the mark as it reads it, so two damage shakes after one marked hit give a
  // single shake. A plain shake does not reach the exchange and leaves the mark for a later key.
  if (key->isDamageShake && !std::exchange(_damageMark, false)) return;
  CameraManager::Instance().Shake(key->Amplitude, static_cast<float>(key->Count), key->EffectiveTime, key->Direction,
                                  key->Factor);
}

void GFXAction::_PlayLFX(const std::shared_ptr<LFXKeyFrame>& key) {
  const Ref<Node> receiver = FirstReceiver(*_owner);
  if (!receiver) return;
  Ref<ATTLineCaster> caster = _lineCasters.GetOr(key.get()).Lock();
  // A caster is reused only while it is alive and still aims at the current first receiver.
  // Otherwise the old line is stopped before a new one takes over its entry.
  if (!caster || !caster->IsNotDisposed() || caster->GetUsableReceiver() != receiver) {
    if (caster) caster->StopATT();
    caster = ATTCasterManager::Instance().CreateLineCaster(key, _owner->GetNode(), receiver);
    if (!caster) return Console::WriteLine("_PlayLFX, line Caster is null");
    _lineCasters.Set(key.get(), caster);
  }
  caster->CastATT();
}

Ref<GFXCinemaLoader> GFXAction::_PlayCinema(const std::shared_ptr<CinemaKeyFrame>& key) {
  const auto& begin = ActionHooks::Instance().beginCutscene;
  if (!begin || !_owner->GetNode()) return nullptr;
  const Ref<GFXCinemaLoader> loader = begin(*key, *_owner->GetNode(), {this, &GFXAction::_OnCinemaDestroyed});
  if (loader) Console::WriteLine("[GFXAction]_PlayCinema:{0},{1}", _data->Name, loader->Name());
  return loader;
}

void GFXAction::_PlayPostEffectFX(const std::shared_ptr<PostEffectKeyFrame>& key) {
  if (!_playingPostEffectDict) _playingPostEffectDict.emplace();
  // A key begins once until _StopAllPostEffectDict clears the dictionary. It is entered only after
  // its effect has begun, so a try that found no chain or effect can be repeated.
  if (_playingPostEffectDict->Contains(key.get())) return;
  const Ref<PostEffectQueue2> chain = MainChain();
  if (!chain) return;
  const Ref<PostEffect> effect = chain->BeginEffect(key->postEffectName, key->postEffectType);
  if (!effect) return;
  // Without data it still restarts its clock, which a cached effect needs to draw again.
  if (const auto driven = effect.As<GFXPostEffect>())
    driven->SetDate(key->data ? std::optional(ToPostEffectData(*key->data)) : std::nullopt);
  _playingPostEffectDict->Set(key.get(), effect);
}

void GFXAction::_StopAllPostEffectDict() {
  if (!_playingPostEffectDict) return;
  Console::WriteLine("[GFXAction]_StopAllPostEffectDict:{0}", _playingPostEffectDict->size());
  const std::vector<Ref<PostEffect>> begun = _playingPostEffectDict->Values();
  // Emptying the dictionary before looking for the chain lets the keys begin again even if the
  // chain is gone. The loop below walks the copy, so it does not depend on the dictionary staying
  // unchanged.
  _playingPostEffectDict->Clear();
  const Ref<PostEffectQueue2> chain = MainChain();
  if (!chain) return;
  for (const Ref<PostEffect>& effect : begun) chain->EndEffect(effect);
}

}  // namespace quorvel
