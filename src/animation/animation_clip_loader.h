#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/ordered_map.h"

namespace quorvel {

class AnyAsset;
class MotionClip;
class ResourceRequest2;

/// Loads clips for named placeholders: each clip once, handed over in one batch a tick, and kept for as long as a
/// placeholder shows it.
class AnimationClipLoader {
 public:
  struct LoadedClip {
    /// The resource's name.
    std::string res;
    std::string placeholder;
    /// None when the load gave no clip.
    Ref<MotionClip> clip;
  };
  using PathFunction = Callback<std::string(const std::string& clipName)>;
  /// Answers the clips that the batch has replaced.
  using BatchCallback = Callback<std::span<const Ref<MotionClip>>(std::span<const LoadedClip>)>;

  void Set_GetAnimationClipPathFunction(PathFunction function) { GetAnimationClipPathFunction = std::move(function); }
  void Set_OnClipLoadCallback(BatchCallback callback) { OnClipsLoadedCallback = std::move(callback); }
  /// While it answers false, finished loads wait.
  void Set_CanChangeClipsCallback(Callback<bool()> callback) { CanChangeClipsCallback = std::move(callback); }

  void Load(const std::string& placeholder, const std::string& clipName);
  /// The request runs on; its clip is released on arrival unless another placeholder wants it.
  void CancelLoad(std::string_view placeholder) { _placeholderAndclip.Remove(placeholder); }
  std::vector<std::string> GetPlaceholdersOfClip(std::string_view clipName) const;
  bool IsLoading() const { return !_requests.empty(); }

  void Tick();
  /// Gives up every clip and every request.
  void Release();

 private:
  struct HeldClip {
    Ref<AnyAsset> asset;
    /// How many placeholders show it.
    int count = 0;
  };

  void RequestClip(const std::string& clipName);
  void Collect(ResourceRequest2& request);
  void HandOverBatch();
  void IncreaseReference(const Ref<MotionClip>& clip) { ++_assets.At(clip).count; }
  void ReleaseClip(const Ref<MotionClip>& clip);

  PathFunction GetAnimationClipPathFunction;
  BatchCallback OnClipsLoadedCallback;
  Callback<bool()> CanChangeClipsCallback;
  std::vector<Ref<ResourceRequest2>> _requests;
  OrderedMap<Ref<MotionClip>, HeldClip> _assets;
  /// The clip that each waiting placeholder waits for.
  StringMap<std::string> _placeholderAndclip;
  std::vector<LoadedClip> _loadedClips;
};

}  // namespace quorvel
