#pragma once

#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton_component.h"

namespace quorvel {

class Entity;
class Light;
class SceneObject;

enum class ELightType { Scene, GFX, Player };

/// Hands a point light to the `LightManager`, which decides when it shines.
class LightContorl final : public Component {
 public:
  struct Hooks {
    Callback<void(LightContorl&)> FunOnEnable;
    Callback<void(LightContorl&)> FunOnDisable;
  };

  static Hooks& GetHooks();

  Handle<Light> pointLight;
  float baseIntensity = 0;
  ELightType lightType = ELightType::Scene;
  // The manager writes these.
  float weight = 0;
  float disToCam = 0;
  bool lightEnable = false;

 private:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
};

/// Keeps the few point lights on that matter most to the main camera, and drives the host player's light: a fake one
/// that shaders compute from global values, and a real one.
class LightManager final : public SingletonComponent<LightManager> {
 public:
  /// Scales the box by which a light counts as in view.
  static inline float BOX_SIZE_FACTOR = 0.5f;
  /// By `ELightType`.
  static inline std::array<float, 3> LIGHT_TYPE_FACTOR{1.5f, 1, 0.8f};
  /// How many point lights may be on at once.
  static inline int MAXLight = 4;
  /// The lowest profile level at which the host's real light is on.
  static constexpr int QUALITY_LOW = 2;
  /// Kept for the scripts; nothing here uses it.
  static constexpr std::string_view HostLightRootName = "HostLightRoot";

  /// Lights fade over its outer half.
  float VisibleRange() const { return _range; }
  void SetVisibleRange(float range) {
    _range = range;
    _rangeInv = 1 / range;
  }
  /// A light that starts waits for a place; it is drawn per vertex. One without a light is ignored.
  void OnLightEnable(LightContorl& control);
  /// Gives up its place, if it held one, and switches it off.
  void OnLightDisable(LightContorl& control);
  /// 0 beyond `VisibleRange` of the main camera or outside the scene's view; else by its kind, brightness, intensity
  /// and nearness.
  void UpdateLightWeight(LightContorl& control) const;
  /// The edge of the box by which a light counts as in view.
  static float GetLightBoxSize(const Light& light);

  /// The stage manager tells it of each new host player; the entity is not kept.
  void SetHostPlayer(const Entity* entity);
  /// Makes the host's real light, once there is a host player.
  void HostLightSetup();
  /// Applies the stored colours, switch and ranges to the real light again.
  void HostLightInit();
  /// Whether the host's real light exists.
  bool _hostLightEnable() const { return static_cast<bool>(realLight); }
  /// The fake light's colour, and the real light's.
  void SetHostLightColor(Color color, Color vertexColor);
  /// Applies the stored intensities, or 0, to both lights.
  void SetHostLightEnabled(bool enabled);
  /// Shows with the next frame.
  void SetHostLightIntensity(float intensity, float vertexIntensity);
  /// While the host light is on, both intensities times the day-time `lightFactor`.
  void SetHostLightIntensityWithTime();
  /// World units of the fake light's reach, and the real light's.
  void SetHostLightRange(float range, float vertexRange);
  /// Offsets from the host player.
  void SetHostLightPosition(Vec3 pos, Vec3 vertexPos);
  /// Handed to the shaders as the fake light's first parameter; no shader of the sample reads it.
  void SetHostLightNoreductionRadius(float radius);
  /// Each frame: applies the intensities, and has the real light on only from profile level `QUALITY_LOW`.
  void UpdateFakeLight();
  /// Moves the real light to the host plus its offset, pulled one unit towards the camera; the stage manager's tick
  /// calls it.
  void tickByHostPlayerSetLightPos(Vec3 hostPos);

  /// The day-time clock scales every light by it.
  float lightFactor = 1;
  Vec3 hostFakeLightRootPos;
  Vec3 hostVertexLightRootPos;

 private:
  using Lights = std::vector<Handle<LightContorl>>;

  void OnSingletonInit() override;
  void OnSingletonRelease() override;
  void OnFrame() override;
  void OnDrawGizmos() override;
  void PromoteNewcomers();
  void DemoteWeakest();
  void FadeActive();
  void ApplyHostIntensity(float factor);

  float _range = 50;
  float _rangeInv = 1 / 50.0f;
  /// Each was placed by the weight that it came with.
  Lights _activeLights;
  Lights _inActiveLights;
  Color hostLightColor = kBlack, hostVertexLightColor = kBlack;
  float hostLightIntensity = 1, hostVertexLightIntensity = 1;
  float hostLightRange = 10, hostVertexLightRange = 10;
  bool hostLightEnable = true;
  Handle<SceneObject> realLightObj;
  Handle<Light> realLight;
};

void DescribeLightManager(reflect::Registry& types);

}  // namespace quorvel
