/*
 * Keeps a global list of the enabled lights and describes Light for reflection. OnEnable appends
 * and OnDisable erases, which is what keeps AllEnabled in enabling order.
 */
#include "engine/render/scene/light.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

struct Lights {
  std::vector<Handle<Light>> enabled;
};

}  // namespace

// The span looks straight into the live vector, so enabling or disabling a light can invalidate
// one that is still held.
std::span<const Handle<Light>> Light::AllEnabled() { return Global<Lights>().enabled; }
void Light::OnEnable() { Global<Lights>().enabled.emplace_back(this); }
// Erasing shifts the later entries down instead of swapping in the last, so the remaining lights
// keep their order.
void Light::OnDisable() { std::erase(Global<Lights>().enabled, this); }

void DescribeLight(reflect::Registry& types) {
  types.Enum<LightKind::Directional, LightKind::Point>("LightKind");
  types.Enum<LightShadows::None, LightShadows::Hard, LightShadows::Soft>("LightShadows");
  types.Enum<LightDetail::Automatic, LightDetail::PerPixel, LightDetail::PerVertex>("LightDetail");
  types.Class<Light, Component>("Light")
      .Field("kind", &Light::kind)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("cullingMask", &Light::cullingMask)
      .Field("detail", &Light::detail)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowBias", &Light::shadowBias)
      .Field("shadowNormalBias", &Light::shadowNormalBias)
      .Field("shadowNearPlane", &Light::shadowNearPlane);
}

}  // namespace quorvel
