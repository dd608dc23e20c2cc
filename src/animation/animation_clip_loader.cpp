/*
 * Shares clip loads among named placeholders. Load notes which clip a placeholder waits for and
 * starts a request only when no other wait names that clip; Tick gathers the finished requests
 * into one batch for the callback. Waits stay in _placeholderAndclip until the load arrives, and
 * _assets counts the placeholders that show each held clip. Load does nothing until the path
 * function is set.
 */
#include "animation/animation_clip_loader.h"

#include "engine/animation/motion_clip.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

std::string ClipNameOf(std::string_view resourceName) {
  const std::string file = PathTools::GetFileName(resourceName);
  return file.substr(0, file.rfind('.'));
}

}  // namespace

void AnimationClipLoader::Load(const std::string& placeholder, const std::string& clipName) {
  if (placeholder.empty() || clipName.empty()) {
    Console::Error::WriteLine("string.IsNullOrEmpty (placeholder) || string.IsNullOrEmpty (clipname)");
    return;
  }
  if (!GetAnimationClipPathFunction) return;
  // Asked before Set, which would make this placeholder itself look like an earlier request, so
  // that the clip would never be requested.
  const bool isRequested = !GetPlaceholdersOfClip(clipName).empty();
  _placeholderAndclip.Set(placeholder, clipName);
  if (!isRequested) RequestClip(clipName);
}

std::vector<std::string> AnimationClipLoader::GetPlaceholdersOfClip(std::string_view clipName) const {
  std::vector<std::string> placeholders;
  for (const auto& [placeholder, awaited] : _placeholderAndclip) {
    if (awaited == clipName) placeholders.push_back(placeholder);
  }
  return placeholders;
}

void AnimationClipLoader::RequestClip(const std::string& clipName) {
  if (auto request = ResourceManager2::Instance().LoadResource(GetAnimationClipPathFunction(clipName))) {
    _requests.push_back(std::move(request));
  } else {
    // Dropping the waits lets a later Load try again; left in place, they would pass for a running
    // request.
    for (const std::string& placeholder : GetPlaceholdersOfClip(clipName)) CancelLoad(placeholder);
  }
}

void AnimationClipLoader::Tick() {
  if (_requests.empty() || (CanChangeClipsCallback && !CanChangeClipsCallback())) return;
  _loadedClips.clear();
  for (Ref<ResourceRequest2>& request : _requests) {
    if (!request->IsLoaded()) continue;
    Collect(*request);
    request->Dispose();
    request.Reset();
  }
  std::erase(_requests, nullptr);
  if (!_loadedClips.empty() && OnClipsLoadedCallback) HandOverBatch();
  _loadedClips.clear();
}

void AnimationClipLoader::Collect(ResourceRequest2& request) {
  const Ref<AnyAsset> asset = request.ToAnyAsset();
  const Ref<MotionClip> clip = asset ? asset->animationClip() : nullptr;
  // A load without a clip is matched by its file name minus the last extension: "a/run.anim" gives
  // "run".
  const auto placeholders = GetPlaceholdersOfClip(clip ? clip->Name() : ClipNameOf(request.ResourceName()));
  for (const std::string& placeholder : placeholders) {
    _loadedClips.push_back({request.ResourceName(), placeholder, clip});
    // At once, not after the batch callback: a second request for this clip would put the placeholder into the batch
    // twice, and a load that the callback asks for this clip would wait on a request that has ended.
    CancelLoad(placeholder);
  }
  // One asset is kept per clip; a second one for a held clip, or one that no placeholder waits
  // for, is released below.
  const bool isKept = clip && !placeholders.empty() && _assets.TryAdd(clip, {asset});
  if (asset && !isKept) asset->Release();
}

void AnimationClipLoader::HandOverBatch() {
  // Counting up before the callback keeps a clip that the same batch both shows and replaces: 1 +
  // 1 - 1 leaves 1, while the reverse order would reach 0 and release it.
  for (const LoadedClip& loaded : _loadedClips) {
    if (loaded.clip) IncreaseReference(loaded.clip);
  }
  for (const Ref<MotionClip>& replaced : OnClipsLoadedCallback(_loadedClips)) ReleaseClip(replaced);
}

void AnimationClipLoader::ReleaseClip(const Ref<MotionClip>& clip) {
  HeldClip* held = _assets.Find(clip);
  if (held && --held->count <= 0) _assets.Take(clip)->asset->Release();
}

void AnimationClipLoader::Release() {
  for (const Ref<ResourceRequest2>& request : std::exchange(_requests, {})) request->Dispose();
  for (const auto& [clip, held] : _assets) held.asset->Release();
  _assets.Clear();
  _placeholderAndclip.Clear();
}

}  // namespace quorvel
