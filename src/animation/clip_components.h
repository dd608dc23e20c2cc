#pragma once

#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class MotionClip;

/// On a model's template: the clips that replace its placeholders as soon as its `AnimatorController` is made.
class PreLoadAnimatorClip : public Component {
 public:
  struct PreLoadData {
    /// The name of the original clip.
    std::string Key;
    Ref<MotionClip> Value;

    bool IsComplete() const { return !Key.empty() && Value; }
  };

  /// The first clip of each key.
  StringMap<Ref<MotionClip>> map;
  std::vector<PreLoadData> preClips;

 protected:
  void OnCreate() override;
};

/// Keeps clips on a template, so that they are loaded with it.
class AnimationClipCollector : public Component {
 public:
  std::vector<Ref<MotionClip>> AnimationClipList;
  Handle<SceneObject> Instance;

 protected:
  void OnFirstFrame() override { Instance = GetSceneObject(); }
};

void DescribeClipComponents(reflect::Registry& types);

}  // namespace quorvel
