/*
 * Works out where a model's animation clips live, loads them on demand and passes playback calls
 * to the controller the model has. AddAnimationClip starts a request that waits in
 * _loadingAnimations; _TickLoadAnimationClips picks up a finished one, and OnClipLoaded hands its
 * clip to the state animator or, without one, to the clip player. The path tables sit in one
 * global AnimationPaths, so models share overrides and chosen folders. Calls such as PlayAnimation
 * go to the clip player alone and answer false, 0 or nothing when there is none.
 */
#include "animation/animation_controller.h"
#include "animation/animator_controller.h"
#include "engine/base/log.h"
#include "engine/base/text/regex.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "world/models/model.h"
#include "world/models/model_hooks.h"

namespace quorvel {
namespace {

struct AnimationPaths {
  // Group 1 captures what stands between the leading folder and the extension. A hyphen or a space
  // in that part makes the match fail.
  Regex _regex{R"(^prefab/([\w/_]+).prefab$)"};
  StringMap<std::string> _modelPath2AnimPath;
  /// By model and clip, the folder that was chosen.
  StringMap<StringMap<std::string>> _modelClip2ClipPath;
};

std::string ClipPath(std::string_view folder, std::string_view clip) {
  return fmt::format("{0}/{1}.anim", folder, clip);
}

/// The animation folder of the model that `path` borrows from, or else its own.
std::string LenderFolder(std::string_view path) {
  // A missing callback and an empty answer mean the same: the model borrows from nobody and its
  // own path is converted.
  const auto& findLender = ModelHooks::Instance().animationModel;
  const std::string lender = findLender ? findLender(path) : std::string();
  return Model::ConvertModelPathToAnimationPath(lender.empty() ? path : lender);
}

}  // namespace

// For example, "prefab/hero/knight.prefab" gives "_artresource/hero/knight/animations". A path
// that does not match comes back unchanged, so callers get a folder in either case.
std::string Model::ConvertModelPathToAnimationPath(Name modelpath) {
  const std::optional<RegexMatch> match = Global<AnimationPaths>()._regex.Find(modelpath);
  return match ? fmt::format("_artresource/{0}/animations", match->groups[1]) : std::string(modelpath);
}

void Model::SetModelAnimPath(Name modelPath, Name animPath) {
  Global<AnimationPaths>()._modelPath2AnimPath.Set(modelPath, std::string(animPath));
}

// A path set through SetModelAnimPath wins over the lender's folder, and is returned as it was
// given, without conversion.
std::string Model::GetAnimationPathStatic(Name path) {
  if (path.empty()) return {};
  const std::string* overridden = Global<AnimationPaths>()._modelPath2AnimPath.Find(path);
  return overridden ? *overridden : LenderFolder(path);
}

std::string Model::GetAnimationFullPathStatic(Name path, Name clipname) {
  if (path.empty() || clipname.empty()) return {};
  // The folder is chosen once per model and clip; later calls skip both the existence check and
  // the lender callback. Overrides from SetModelAnimPath are not consulted here.
  StringMap<std::string>& folders = Global<AnimationPaths>()._modelClip2ClipPath[path];
  if (!folders.Contains(clipname)) {
    const std::string own = ConvertModelPathToAnimationPath(path);
    // The model's own file is preferred. The lender's folder is taken without checking that the
    // clip exists there, so the returned path may name no file.
    folders.Add(clipname, ResourceManager2::IsResourceExists(ClipPath(own, clipname)) ? own : LenderFolder(path));
  }
  return ClipPath(folders.At(clipname), clipname);
}

// Loading clips

void Model::AddAnimationClip(Name name) {
  // A clip already present or already on its way is not requested twice. When no request can be
  // made nothing is recorded, so a later call tries again.
  if (HasAnimation(name) || _loadingAnimations.Contains(name)) return;
  const std::string path = GetAnimationPath(name);
  if (path.empty()) return;
  if (Ref<ResourceRequest2> request = ResourceManager2::Instance().LoadResource(path)) {
    _loadingAnimations.Add(name, std::move(request));
  }
}

void Model::_TickLoadAnimationClips() {
  // Finished requests stay queued until the model itself is loaded.
  if (_loadingAnimations.empty() || !IsLoaded()) return;
  for (const auto& entry : _loadingAnimations) {
    if (!entry.second->IsLoaded()) continue;
    // The name and request are copied because Remove destroys the entry they come from. The method
    // then returns without advancing the loop over the changed table, so one call handles at most
    // one finished clip.
    const auto [name, request] = entry;
    _loadingAnimations.Remove(name);
    const Ref<AnyAsset> asset = request->ToAnyAsset();
    request->Dispose();
    if (asset) OnClipLoaded(name, asset);
    // Runs even when the request yielded no asset, since the name has left the queue either way.
    return _ApplyCacheActions();
  }
}

void Model::OnClipLoaded(const std::string& name, const Ref<AnyAsset>& asset) {
  const Ref<MotionClip> clip = asset->animationClip();
  if (!_dynAssets.TryAdd(name, asset)) asset->Release();
  if (_animatorController) {
    _animatorController->SetAnimationClip(clip);
  } else if (_animController) {
    _animController->AddAnimationClip(name, clip);
  } else {
    Log::Error("{}:_animController == null and _animatorController == null", HasNode() ? _node->Name() : "");
  }
}

void Model::_StopLoadAnimation() {
  // The table is emptied before the first Dispose, so nothing reached from there finds a request
  // that is going away.
  for (const auto& [name, request] : std::exchange(_loadingAnimations, {})) request->Dispose();
}

void Model::_UnLoadDynAnimation() {
  for (const auto& [name, asset] : std::exchange(_dynAssets, {})) {
    // The player lets go of the clip before the asset that holds it is released.
    if (_animController) _animController->RemoveAnimationClip(name);
    asset->Release();
  }
}

// The state animator

void Model::AnimatorInit(const Handle<StateAnimator>& animator) {
  if (!animator) return;
  // The previous controller is released before its successor is made. A null animator returns
  // earlier and leaves the current one in place.
  _ClearAnimator();
  _animatorController = MakeRef<AnimatorController>(animator);
  _animatorController->SetFunctionToGetClipPath({this, &Model::GetAnimationPath});
}

void Model::_TickAnimator() {
  // A controller flagged as external is not ticked from here.
  if (_animatorController && !_isExternalAnimatorController) _animatorController->Tick();
}

void Model::_ClearAnimator() {
  if (_animatorController) std::exchange(_animatorController, nullptr)->Release();
}

// The clip player

bool Model::HasAnimation(Name name) const {
  if (_animatorController) return _animatorController->HasAnimation(name);
  return _animController && _animController->HasAnimation(name);
}

// No name at all stops every clip, "run" stops that one, and an empty string leaves the clip
// player alone. The state animator restores its play action in all three cases.
void Model::StopAnimation(NameOrAll name) {
  if (_animatorController) _animatorController->RestorePlayAction();
  // The controller takes an empty name for all clips; here it names none.
  if (_animController && name != "") _animController->StopAnimation(name.value_or(""));
}

bool Model::IsPlayingAnimation(Name name) const { return _animController && _animController->IsPlayingAnimation(name); }

bool Model::PlayAnimation(Name name, StopScope mode) {
  return _animController && _animController->PlayAnimation(name, mode);
}

void Model::CrossFadeAnimation(Name name, float fadeLength, StopScope mode) {
  if (_animController) _animController->CrossFadeAnimation(name, fadeLength, mode);
}

void Model::BlendAnimation(Name name, float targetWeight, float fadeLength) {
  if (_animController) _animController->BlendAnimation(name, targetWeight, fadeLength);
}

void Model::RewindAnimation(Name name) {
  if (_animController) _animController->RewindAnimation(name);
}

void Model::SampleAnimation() {
  if (_animController) _animController->SampleAnimation();
}

int Model::GetAnimationClipCount() const { return _animController ? _animController->GetAnimationClipCount() : 0; }

std::optional<std::vector<std::string>> Model::GetAnimationNameList() const {
  // No value means that there is no clip player, which a caller can tell apart from an empty list.
  return _animController ? _animController->GetAnimationNameList() : std::nullopt;
}

float Model::GetAnimationLength(Name action) const {
  return _animController ? _animController->GetAnimationLength(action) : 0;
}

bool Model::IsAnimationLoop(Name action) const { return _animController && _animController->IsAnimationLoop(action); }

bool Model::SetAnimationSpeed(Name name, float speed) {
  return _animController && _animController->SetAnimationSpeed(name, speed);
}

float Model::GetAnimationTime(Name name) const { return _animController ? _animController->GetAnimationTime(name) : 0; }

bool Model::SetAnimationTime(Name name, float time) {
  return _animController && _animController->SetAnimationTime(name, time);
}

int Model::GetAnimationLayer(Name name) const { return _animController ? _animController->GetAnimationLayer(name) : 0; }

void Model::SetAnimationLayer(Name name, int layer) {
  if (_animController) _animController->SetAnimationLayer(name, layer);
}

bool Model::_AddAnimationMixingBone(Name name, const Handle<Transform>& bone) {
  return _animController && _animController->AddAnimationMixingBone(name, bone);
}

bool Model::_RemoveAnimationMixingBone(Name name, const Handle<Transform>& bone) {
  return _animController && _animController->RemoveAnimationMixingBone(name, bone);
}

}  // namespace quorvel
