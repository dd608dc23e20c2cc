/*
 * Works out the light that falls on one camera's view and stores it among the view's values for
 * shaders to read. One directional light becomes the main light; the rest are ranked, cut to the
 * size of the arrays and split into per-pixel and per-vertex lights. A bit mask for each layer
 * records which of them reach it. `SendLighting` returns the main light so that its caller can
 * draw shadows for it.
 */
#include "engine/render/pipeline/lighting.h"

#include "engine/render/gl/gpu.h"
#include "engine/render/quality.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/light.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

/// The size of the arrays in shaders/lighting.glsl; the main light has the bit after theirs.
constexpr size_t kMaxLights = 8;

const PropertyId kTime = "q_Time";
const PropertyId kFog = "q_Fog";
const PropertyId kFogColor = "q_FogColor";
const PropertyId kAmbientSky = "q_AmbientSky";
const PropertyId kAmbientEquator = "q_AmbientEquator";
const PropertyId kAmbientGround = "q_AmbientGround";
const PropertyId kReflection = "q_Reflection";
const PropertyId kReflectionIntensity = "q_ReflectionIntensity";
const PropertyId kMainLightDirection = "q_MainLightDirection";
const PropertyId kMainLightColor = "q_MainLightColor";
const PropertyId kLightCounts = "q_LightCounts";
const PropertyId kLightPositions = "q_LightPositions";
const PropertyId kLightColors = "q_LightColors";

struct RankedLights {
  struct Entry {
    const Light* light;
    float importance;
    // Decided in `SendLights`, once the ranking is known.
    bool isPerPixel = false;
  };
  std::vector<Entry> entries;
};

// White at an intensity of 2 gives 6. Lights at zero or below are left out altogether.
float Brightness(const Light& light) { return (light.color.r + light.color.g + light.color.b) * light.intensity; }

bool Shines(const Light& light, const Camera& camera) {
  return (light.cullingMask & camera.cullingMask) != 0 && Brightness(light) > 0;
}

// The atmosphere's sun wins whenever it shines, however dim it is. Otherwise the brightest
// directional light is taken, and the first one met wins a tie. Null if there is none.
const Light* FindMainLight(const Camera& camera) {
  const Light* brightest = nullptr;
  for (const Handle<Light>& light : Light::AllEnabled()) {
    if (light->kind != LightKind::Directional || !Shines(*light, camera)) continue;
    if (light == Atmosphere::Current().sun) return light.Get();
    if (!brightest || Brightness(*light) > Brightness(*brightest)) brightest = light.Get();
  }
  return brightest;
}

/// The other lights in view, the most important first.
std::span<RankedLights::Entry> RankLights(const Camera& camera, const Light* main) {
  // Shared storage: the returned span is valid only until the next call.
  std::vector<RankedLights::Entry>& ranked = Global<RankedLights>().entries;
  ranked.clear();
  const std::array<Plane, 6> frustum = camera.Frustum();
  for (const Handle<Light>& light : Light::AllEnabled()) {
    if (light == main || !Shines(*light, camera)) continue;
    float importance = Brightness(*light);
    if (light->kind != LightKind::Directional) {
      const Vec3 position = light->GetTransform()->Position();
      // Written this way round, the test also rejects a range that is not a number, and it keeps
      // zero out of the divisions by range here and in `SendLights`.
      if (!(light->range > 0) || !IsInsidePlanes(frustum, Bounds(position, Vec3(2 * light->range)))) continue;
      // Brightness 6 with a range of 10, seen from 20 away, gives 6 / 3 = 2.
      importance /= 1 + Distance(position, camera.GetTransform()->Position()) / light->range;
    }
    // Infinity ranks lights marked per-pixel ahead of all the others.
    if (importance > 0)
      ranked.push_back({light.Get(), light->detail == LightDetail::PerPixel ? kInfinity : importance});
  }
  // Equal lights are ordered by id, so the choice at the cut does not flicker between frames.
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.importance != b.importance ? a.importance > b.importance : a.light->InstanceId() < b.light->InstanceId();
  });
  return std::span(ranked).first(std::min(ranked.size(), kMaxLights));
}

void SendLights(gl::ViewState& view, const Light* main, std::span<RankedLights::Entry> others) {
  view.lightBits = {};
  // Adds the light's bit to each layer it shines on. Every light has a bit of its own, so adding
  // never carries, and a float holds the sum exactly: the main light with slot 0 gives 256 + 1 =
  // 257.
  const auto reach = [&view](const Light& light, size_t bit) {
    for (int layer = 0; layer < 32; ++layer)
      view.lightBits[layer] += static_cast<float>((light.cullingMask >> layer & 1) << bit);
  };
  if (main) reach(*main, kMaxLights);
  // Points towards the light. Without a main light the direction is still a valid one, and the
  // black colour cancels its effect.
  view.values.SetVector(kMainLightDirection, {main ? -main->GetTransform()->Forward() : kUp, 0});
  view.values.SetColor(kMainLightColor, main ? main->color * main->intensity : kBlack);

  int pixelLights = 0;
  for (RankedLights::Entry& entry : others) {
    // The main light uses up one of the allowed pixel lights: with a limit of 4, three others fit.
    // Lights marked per-pixel ignore the limit but count against it.
    const bool fits = pixelLights + (main ? 1 : 0) < QualityStore::Current().pixelLightCount;
    entry.isPerPixel =
        entry.light->detail == LightDetail::PerPixel || (entry.light->detail == LightDetail::Automatic && fits);
    pixelLights += entry.isPerPixel;
  }
  std::array<Vec4, kMaxLights> positions, colors;
  // Per-pixel lights fill the front of the arrays and per-vertex ones follow, which is why the
  // loop above has to count first. With two per-pixel lights among five, the others start at slot
  // 2.
  size_t nextPerPixel = 0, nextPerVertex = pixelLights;
  for (const RankedLights::Entry& entry : others) {
    const Light& light = *entry.light;
    const size_t slot = entry.isPerPixel ? nextPerPixel++ : nextPerVertex++;
    // The last component is 0 for a directional light and the inverse square of the range for the
    // others, 0.01 for a range of 10.
    positions[slot] = light.kind == LightKind::Directional
                          ? Vec4(-light.GetTransform()->Forward(), 0)
                          : Vec4(light.GetTransform()->Position(), 1 / (light.range * light.range));
    colors[slot] = (light.color * light.intensity).ToVec4();
    // Uses the same slot as the arrays, so a set bit leads straight to its light.
    reach(light, slot);
  }
  view.values.SetVector(kLightCounts, {pixelLights, others.size(), 0, 0});
  view.values.SetVectors(kLightPositions, positions);
  view.values.SetVectors(kLightColors, colors);
}

void SendAtmosphere(PropertySet& values) {
  const Atmosphere& air = Atmosphere::Current();
  // A mode of 0 stands for no fog.
  values.SetVector(kFog, {air.fog ? static_cast<int>(air.fogMode) : 0, air.fogDensity, air.fogStart, air.fogEnd});
  values.SetColor(kFogColor, air.fogColor);
  values.SetColor(kAmbientSky, air.ambientSky * air.ambientIntensity);
  // Flat ambient light sends the sky's colour for all three directions.
  const bool flat = air.ambientMode == AmbientMode::Flat;
  values.SetColor(kAmbientEquator, (flat ? air.ambientSky : air.ambientEquator) * air.ambientIntensity);
  values.SetColor(kAmbientGround, (flat ? air.ambientSky : air.ambientGround) * air.ambientIntensity);
  values.SetTexture(kReflection, air.reflection);
  values.SetFloat(kReflectionIntensity, air.reflectionIntensity);
}

}  // namespace

void SendTime() {
  gl::Gpu::Current().view.values.SetVector(kTime, {Time::Now(), Time::Now() / 20, Time::Delta(), Time::Frame()});
}

const Light* SendLighting(const Camera& camera) {
  gl::ViewState& view = gl::Gpu::Current().view;
  // Found first, because the ranking has to leave it out.
  const Light* main = FindMainLight(camera);
  SendAtmosphere(view.values);
  SendLights(view, main, RankLights(camera, main));
  return main;
}

}  // namespace quorvel
