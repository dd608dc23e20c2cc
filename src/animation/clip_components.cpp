/*
 * Rebuilds a component's clip lookup from its stored list when the component is created, and
 * registers both clip components for reflection. The list is the source and the lookup is derived
 * from it, so the lookup is registered as unstored.
 */
#include "animation/clip_components.h"

#include "engine/animation/motion_clip.h"
#include "engine/reflect/registry.h"
#include "foundation/console.h"

namespace quorvel {

void PreLoadAnimatorClip::OnCreate() {
  map.Clear();
  for (const PreLoadData& entry : preClips) {
    // Incomplete entries are skipped without a message. For a key listed with clip A and then clip
    // B, the lookup keeps A, and B is only logged.
    if (!entry.IsComplete() || map.TryAdd(entry.Key, entry.Value)) continue;
    Console::Error::WriteLine("Duplicated Key in Manifest, key1={0}, new={1}, exist={2}", entry.Key,
                              entry.Value->Name(), map.At(entry.Key)->Name());
  }
}

void DescribeClipComponents(reflect::Registry& types) {
  using Entry = PreLoadAnimatorClip::PreLoadData;
  types.Struct<Entry>("PreLoadData").Field("Key", &Entry::Key).Field("Value", &Entry::Value);
  types.Class<PreLoadAnimatorClip, Component>("Framework.PreLoadAnimatorClip")
      .Field("map", &PreLoadAnimatorClip::map, reflect::kUnstored)
      .Field("preClips", &PreLoadAnimatorClip::preClips);
  types.Class<AnimationClipCollector, Component>("Framework.AnimationClipCollector")
      .Field("AnimationClipList", &AnimationClipCollector::AnimationClipList)
      .Field("Instance", &AnimationClipCollector::Instance, reflect::kUnstored);
}

}  // namespace quorvel
