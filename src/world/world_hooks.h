#pragma once

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "foundation/singleton.h"

namespace quorvel {

class IShadowCaster;
class Node;
class NodeManifest;

/// What the world asks of the game's other services. The application fills them as the engine starts; the world does
/// without any that is unset.
struct WorldHooks : Singleton<WorldHooks> {
  Callback<void()> loadActions;
  Callback<void(float deltaTime)> tickEffects;
  Callback<void(float deltaTime)> tickAttackCasters;
  Callback<void()> releaseEffects;
  /// A new effect that nothing loads yet, for the scripts' `ResBehavior.CreateGFXInner`. Unset, they get none.
  Callback<Ref<Node>()> createEffectInner;

  Callback<void(IShadowCaster&)> addCaster;
  Callback<void(IShadowCaster&, bool switchShadowOff)> removeCaster;
  /// Unset, outlines are always allowed.
  Callback<int()> qualityProfileLevel;

  /// Adds or removes a model's marks on the stage's cells, and rebuilds the terrain there when that changed it.
  Callback<void(NodeManifest&, Vec3 position, Vec3 eulerAngles, bool add)> attachToTerrain;
  Callback<void()> drawStageGizmos;
};

}  // namespace quorvel
