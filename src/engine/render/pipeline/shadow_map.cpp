/*
 * Draws the depth of shadow casters along a light's direction into a borrowed square target, then
 * puts the map, its matrix and its biases into the GPU's view values. The camera's view up to the
 * shadow distance is boxed in light space, casters are culled against that box stretched towards
 * the light, and the final projection reaches only as far as the casters found need. Size,
 * distance and softness come from the current quality settings. The null returns come before those
 * view values are set here.
 */
#include "engine/render/pipeline/shadow_map.h"

#include "engine/render/assets/shader_source.h"
#include "engine/render/gl/gpu.h"
#include "engine/render/pipeline/culling.h"
#include "engine/render/pipeline/draw_queue.h"
#include "engine/render/quality.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/light.h"

namespace quorvel {
namespace {

constexpr int kSmallestMap = 512;
/// How far towards the light casters are looked for.
constexpr float kCasterReach = 5000;

const PropertyId kShadowMap = "q_ShadowMap";
const PropertyId kWorldToShadow = "q_WorldToShadow";
const PropertyId kShadow = "q_Shadow";
const PropertyId kShadowBias = "q_ShadowBias";

/// A cube in the light's view space around the shadowed part of the camera's view. Its size does not change as the
/// camera turns and it moves by whole texels, so the edges of shadows stay still.
Bounds FitVolume(const Camera& camera, const Mat4& lightView, float distance, int mapSize) {
  // Bits 0 and 1 of `i` choose the viewport corner and bit 2 the depth: 5 is the right, lower
  // corner at `distance`.
  std::array<Vec3, 8> corners;
  Vec3 center;
  for (int i = 0; i < 8; ++i) {
    corners[i] =
        MultiplyPoint(lightView, camera.ViewportToWorld({i & 1, i >> 1 & 1, i & 4 ? distance : camera.nearClip}));
    center += corners[i] / 8.0f;
  }
  float radius = 0;
  for (const Vec3& corner : corners) radius = std::max(radius, Distance(corner, center));
  // Rounding the side up hides small float changes in the radius, which would otherwise change the
  // texel size: a radius of 20.3 gives a side of 41, and 1024 texels of about 0.04.
  const float side = std::ceil(2 * radius), texel = side / static_cast<float>(mapSize);
  return {glm::round(center / texel) * texel, Vec3(side)};
}

// The view looks down -z, so the nearest point has the largest z and both depths are negated: z
// from -30 to 25 gives a near of -25 and a far of 30.
Mat4 Enclosing(const Bounds& volume, float nearestZ) {
  return OrthographicProjection(volume.Min().x, volume.Max().x, volume.Min().y, volume.Max().y, -nearestZ,
                                -volume.Min().z);
}

}  // namespace

Ref<RenderTexture> DrawShadowMap(const Camera& camera, const Light& light, DrawQueue& queue) {
  const QualityStore& quality = QualityStore::Current();
  const float distance = std::min(quality.shadowDistance, camera.farClip);
  if (light.shadows == LightShadows::None || quality.shadows == ShadowQuality::Off || distance <= 0) return nullptr;

  const int size = kSmallestMap << Clamp(static_cast<int>(quality.shadowResolution), 0, 3);
  // Only the light's rotation counts. Viewing from the world's origin keeps the texel grid in
  // place while the camera moves.
  const Mat4 lightView = ViewFrom(kZero, light.GetTransform()->Rotation());
  const Bounds volume = FitVolume(camera, lightView, distance, size);
  const Culler culler(camera, Enclosing(volume, volume.Max().z + kCasterReach) * lightView, light.cullingMask);

  std::optional<float> nearestZ;
  queue.Begin(camera);
  for (Renderer* renderer : Renderer::AllEnabled()) {
    if (renderer->shadowCasting == ShadowCasting::Off || !culler.Sees(*renderer)) continue;
    queue.Add(*renderer);
    const float reach = renderer->WorldBounds().Transformed(lightView).Max().z + light.shadowNearPlane;
    // Starts at the front of the volume and grows only for casters before it: with the front at
    // 10, a reach of 18.2 gives 18.2 and a reach of 4 leaves 10.
    nearestZ = std::max(nearestZ.value_or(volume.Max().z), reach);
  }
  if (!nearestZ) return nullptr;
  queue.Sort();

  gl::Gpu& gpu = gl::Gpu::Current();
  const Ref<RenderTexture> map = RenderTexture::Borrow(size, size, 24, TargetFormat::Depth);
  const Mat4 projection = Enclosing(volume, *nearestZ);
  const bool wasInverted = std::exchange(gpu.invertsCulling, false);
  gpu.view.keywords = EngineKeyword::kDepthOnly;
  Draw::SetTarget(map);
  Draw::SetView(lightView, projection);
  Draw::Clear(std::nullopt);
  queue.DrawDepth(true);
  gpu.invertsCulling = wasInverted;

  const bool isSoft = light.shadows == LightShadows::Soft && quality.shadows == ShadowQuality::All;
  const float texel = volume.Size().x / static_cast<float>(size);
  PropertySet& values = gpu.view.values;
  values.SetTexture(kShadowMap, map);
  // Maps clip space from -1..1 to the 0..1 of texture coordinates and depth, after the view and
  // the projection.
  values.SetMatrix(kWorldToShadow, ComposeMatrix(Vec3(0.5f), kNoRotation, Vec3(0.5f)) * projection * lightView);
  values.SetVector(kShadow, {light.shadowStrength, isSoft, 1.0f / static_cast<float>(size), quality.shadowDistance});
  // The depth bias is divided by the depth range to match stored depth: 0.05 plus a texel of 0.04
  // over a range of 45 is 0.002. The normal bias stays in world units and scales with the texel.
  values.SetVector(kShadowBias, {(light.shadowBias + texel) / (*nearestZ - volume.Min().z),
                                 texel * (1 + light.shadowNormalBias), 0, 0});
  return map;
}

}  // namespace quorvel
