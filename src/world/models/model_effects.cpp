/*
 * Plays visual effects on a model, each kept in GFXs under its path and bone together, so one
 * effect path can run on several bones at once. PlayModelGFX gets an effect from the hooks, binds
 * it to a bone and stores it; _TickModelGFXs ticks the stored ones and gives back those that have
 * faded. Lines asked for before their effect is loaded wait in _waitLoadedGFXs and are applied at
 * the end of a tick. During a model change effects are only detached, and _ReBindGFXs attaches
 * them again.
 */
#include "engine/base/log.h"
#include "world/actors/actor.h"
#include "world/models/model.h"
#include "world/models/model_hooks.h"
#include "world/skins/skeleton.h"
#include "world/world.h"

namespace quorvel {
namespace {

Model::GfxAndBone KeyOf(std::string_view path, std::string_view bone) { return {std::string(path), std::string(bone)}; }

void GiveBack(ModelEffect& effect) {
  // Undoes SetModelGFXScale, so that the next user of a pooled effect does not inherit the scale.
  if (const Ref<Node> node = effect.GetNode()) node->SetScale(1.0f);
  if (const auto& destroy = ModelHooks::Instance().destroyEffect) destroy(effect);
}

}  // namespace

Ref<ModelEffect> Model::FindModelGFX(Name gfx_path, Name gfx_bone) const {
  const GFXData* found = GFXs.Find(KeyOf(gfx_path, gfx_bone));
  return found ? found->gfx : nullptr;
}

void Model::BindGFX(ModelEffect& gfx, Name bone) {
  const Ref<Node> node = gfx.GetNode();
  // Without a skeleton, or when the bone cannot be attached to, the effect hangs from the model's
  // root node.
  if (!_skeleton || !_skeleton->AttachChildToBone(node, bone)) _node->AttachChild(node);
}

bool Model::PlayModelGFX(Name gfx_path, Name gfx_bone, float effectiveTime) {
  return GuardedOr(false, [&] {
    if (const Ref<ModelEffect> bound = FindModelGFX(gfx_path, gfx_bone)) {
      // Playing a bound effect again renews its time and restarts it only if it has stopped; no
      // second copy is made.
      bound->SetEffectiveTime(effectiveTime);
      if (!bound->IsPlaying()) bound->Play();
      return true;
    }
    const auto& create = ModelHooks::Instance().createEffect;
    const Ref<ModelEffect> effect = create && HasNode() ? create(gfx_path) : nullptr;
    if (!effect) return false;
    try {
      BindGFX(*effect, gfx_bone);
      effect->SetEffectiveTime(effectiveTime);
      effect->Play();
    } catch (...) {
      // An effect that did not start is not kept: it goes back to its pool.
      GiveBack(*effect);
      throw;
    }
    // Stored after Play has succeeded, so GFXs holds no effect that failed to start.
    GFXs.Set(KeyOf(gfx_path, gfx_bone), {std::string(gfx_bone), effect});
    return true;
  });
}

bool Model::RemoveModelGFX(Name gfx_path, Name gfx_bone) {
  try {
    if (const std::optional<GFXData> removed = GFXs.Take(KeyOf(gfx_path, gfx_bone))) GiveBack(*removed->gfx);
  } catch (const std::exception& failure) {
    Log::Error("{}gfx_path : {} gfx_bone : {}", failure.what(), gfx_path, gfx_bone);
  }
  // The answer is true even if nothing was bound or giving back failed; the failure is only
  // logged.
  return true;
}

void Model::SetModelGFXScale(Name gfx_path, Name gfx_bone, float scale) {
  if (const Ref<ModelEffect> effect = FindModelGFX(gfx_path, gfx_bone))
    Guarded([&] { effect->GetNode()->SetScale(scale); });
}

void Model::SetModelGFXLocalPosition(Name gfx_path, Name gfx_bone, Vec3 pos) {
  if (const Ref<ModelEffect> effect = FindModelGFX(gfx_path, gfx_bone)) {
    Guarded([&] { effect->GetNode()->SetPosition(pos, Space::Self); });
  }
}

void Model::SetModelGFXLineRenderer(Name gfx_path, Name gfx_bone, int64_t targetId, Name target_bone) {
  Guarded([&] {
    const Ref<ModelEffect> effect = FindModelGFX(gfx_path, gfx_bone);
    if (!effect) return;
    if (!effect->IsLoaded()) {
      _waitLoadedGFXs.TryAdd(KeyOf(gfx_path, gfx_bone), {targetId, std::string(target_bone)});
      return;
    }
    const Ref<World> world = World::Current();
    const Ref<Actor> target = world ? world->GetEntity(World::ACTOR, targetId).As<Actor>() : nullptr;
    const Ref<Skeleton> theirs = target ? target->GetModelSkeleton() : nullptr;
    if (!theirs || !_skeleton) return;
    const Handle<Transform> from = _skeleton->GetBone(gfx_bone);
    const Handle<Transform> to = theirs->GetBone(target_bone);
    if (from && to) effect->SetLineEnds(from, to);
  });
}

void Model::_TickModelGFXs(float deltaTime) {
  if (GFXs.empty()) return;
  Guarded([&] {
    // The copied Ref keeps the effect alive through its own Tick, even if that removes it from the
    // table.
    for (const auto& entry : GFXs) Ref<ModelEffect>(entry.second.gfx)->Tick(deltaTime);
    for (const auto& [key, bound] : GFXs) {
      if (bound.gfx->IsDisapper()) GiveBack(*GFXs.Take(key)->gfx);
    }
    ApplyWaitingLines();
  });
}

void Model::ApplyWaitingLines() {
  _waitLoadedGFXs.RemoveIf([&](const GfxAndBone& key, const LineTarget& target) {
    const GFXData* bound = GFXs.Find(key);
    // Checking for a loaded effect first also keeps SetModelGFXLineRenderer from adding to this
    // table while RemoveIf walks it. The wait ends after one attempt, whether or not the target or
    // its bone was found.
    if (!bound || !bound->gfx->IsLoaded()) return false;
    SetModelGFXLineRenderer(key.gfx, key.bone, target.id, target.bone);
    return true;
  });
}

void Model::ClearModelGFXs() {
  Guarded([&] {
    // The entries stay in GFXs, with their bones, for _ReBindGFXs to use.
    if (_isChangingModel) return UnBindGFXs();
    for (const auto& [key, bound] : std::exchange(GFXs, {})) GiveBack(*bound.gfx);
  });
}

void Model::UnBindGFXs() {
  for (const auto& [key, bound] : GFXs) _node->DetachChild(bound.gfx->GetNode());
}

void Model::_ReBindGFXs() {
  for (const auto& [key, bound] : GFXs) BindGFX(*bound.gfx, bound.gfx_bone);
}

void Model::ShowModelGFXs(bool visible) {
  for (const auto& [key, bound] : GFXs) bound.gfx->SetVisible(visible);
}

}  // namespace quorvel
