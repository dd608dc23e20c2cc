#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/math/curve.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class PropertyBlock;
class Renderer;

/// Maps a value that the game publishes to a material property, or to whether a renderer shows.
struct DetailsContorlData {
  enum class TargetType { MaterialProperty, RendererEnable };
  enum class PropertyType { Float, Vector, Color, Int };

  /// Writes the renderer's own values, never its material, through `mpb` (a new block when none).
  void ApplyChange(float value, Renderer* renderer, PropertyBlock* mpb) const;

  std::string ActionName = "PLAN_LIGHT";
  std::string PropertyName;
  TargetType targetType = TargetType::MaterialProperty;
  PropertyType propertyType = PropertyType::Float;
  Curve curve1, curve2, curve3, curve4;
};

struct DetailsContorl final : Component {
  /// The published values, by name.
  static StringMap<Callback<float()>>& actionDic();
  void OnFirstFrame() override;
  void OnFrame() override;

  std::vector<DetailsContorlData> details;
  Handle<Renderer> _renderer;
  Ref<PropertyBlock> _mpb;
};

class MBVisibleNotifier final : public Component {
 public:
  /// Keeps `subscriber` enabled just while the first renderer on or below it is seen. It replaces an earlier one.
  static void Subscribe(Component& subscriber);

 private:
  void OnBecameVisible() override { Switch(true); }
  void OnBecameInvisible() override { Switch(false); }
  void Switch(bool visible);

  Handle<Component> _subscriber;
};

/// Names the surface for footsteps.
struct TriggerRaycastIntValue final : Component {
  std::string key;
};

/// The particles of one kind of grass fire.
struct ParticleInfo {
  Handle<SceneObject> particleObj;
  float burnSpeed = 1;
  /// Particles for each burning texel; `max` is excluded.
  int min = 2, max = 4;
  float heightMin = 0.1f, heightMax = 0.2f;
};

struct BurnGrassParticle : DataAsset {
  std::vector<ParticleInfo> particleInfos = std::vector<ParticleInfo>(5);
  int test = 0;
};

/// These, and the components for triggers, lifetimes and particles.
void DescribeDetails(reflect::Registry& types);

}  // namespace quorvel
