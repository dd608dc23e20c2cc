/*
 * Smooths edges by drawing each frame with a slightly shifted projection and blending it into a
 * history picture. Before culling, the next offset of a Halton cycle goes into the camera's matrix
 * and into the material's `_Jitter`; after the draw the camera's own matrix is put back. The image
 * step then draws the blend into the output and into a new history target at once, and that target
 * replaces the old history. Where the material, the camera or a perspective view is lacking, the
 * picture is copied unchanged.
 */
#include "graphics/cameras/temporal_anti_aliasing.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/draw.h"
#include "graphics/shader_manager.h"
#include "graphics/targets/borrowed_target.h"

namespace quorvel {
namespace {

// At least 1 by 1, because callers divide by this size.
Vec2 PixelSize(const Camera& camera) { return {std::max(camera.PixelWidth(), 1), std::max(camera.PixelHeight(), 1)}; }

// Normalised device coordinates run from -1 to 1, so a fraction of the picture counts double: one
// pixel of 1000 is 0.001 of the width and adds 0.002. The changed terms are multiplied by depth,
// which the perspective divide cancels, so near and far points shift alike.
Mat4 Shifted(Mat4 perspective, Vec2 fractionOfPicture) {
  perspective[2][0] += 2 * fractionOfPicture.x;
  perspective[2][1] += 2 * fractionOfPicture.y;
  return perspective;
}

}  // namespace

// Index 6 in base 2 has the digits 110; read from the last they give 0 * 0.5 + 1 * 0.25 + 1 *
// 0.125 = 0.375. Index 0 gives 0, and a result stays below 1. A radix below 2 is turned away,
// since dividing by 1 would never bring the index to 0.
float TemporalAntiAliasing::GetHaltonValue(int index, int radix) {
  if (radix < 2) return 0;
  float value = 0;
  for (float weight = 1; index > 0; index /= radix) {
    weight /= static_cast<float>(radix);
    value += static_cast<float>(index % radix) * weight;
  }
  return value;
}

Ref<Material> TemporalAntiAliasing::material() {
  if (m_material) return m_material;
  const Ref<Shader> shader = ShaderManager::Instance().Find("Temporal Anti-aliasing");
  // A failed search is not remembered, so the next call looks for the shader again.
  if (shader && shader->IsSupported()) m_material = MakeRef<Material>(shader);
  return m_material;
}

Handle<Camera> TemporalAntiAliasing::camera() {
  if (!m_camera) m_camera = GetComponent<Camera>();
  return m_camera;
}

Vec2 TemporalAntiAliasing::GenerateRandomOffset() {
  const int index = m_SampleIndex & 1023;
  // With `sampleCount` 8 the indices run from 0 to 7 and start over. Index 1 gives (0.5, 0.333).
  if (++m_SampleIndex >= sampleCount) m_SampleIndex = 0;
  return {GetHaltonValue(index, 2), GetHaltonValue(index, 3)};
}

Mat4 TemporalAntiAliasing::GetPerspectiveProjectionMatrix(Vec2 offset) {
  const Camera& view = *camera();
  return Shifted(PerspectiveProjection(view.fieldOfView, view.Aspect(), view.nearClip, view.farClip),
                 offset / PixelSize(view));
}

void TemporalAntiAliasing::OnEnable() {
  if (camera()) m_camera->extraTextures |= Camera::kDepthTexture | Camera::kMotionTexture;
}

void TemporalAntiAliasing::OnDisable() {
  // Disabling can fall between the jitter and the end of the draw, so the projection is put back
  // here as well.
  RestoreProjection();
  GiveBack(m_History);
  if (m_camera) m_camera->extraTextures = 0;
  m_SampleIndex = 0;
}

void TemporalAntiAliasing::OnBeforeCull() {
  // A jitter still in place would otherwise be read below as the camera's own projection.
  RestoreProjection();
  // An orthographic camera keeps its projection: a perspective jitter would change what it shows.
  if (!material() || !camera() || m_camera->orthographic) return;
  const Mat4 projection = m_camera->Projection();
  m_camera->ResetProjection();
  // After the reset the camera has the matrix that follows from its settings. If the earlier one
  // equals it, there is nothing to remember; if not, it was set by hand and must be set again
  // after the draw.
  _customProjection = projection == m_camera->Projection() ? std::nullopt : std::optional(projection);
  _isJittered = true;

  const Vec2 offset = GenerateRandomOffset() * spread;
  const Vec2 jitter = offset / PixelSize(*m_camera);
  m_camera->SetProjection(_customProjection ? Shifted(projection, jitter) : GetPerspectiveProjectionMatrix(offset));
  m_camera->SetUnjitteredProjection(projection);
  // The shader gets the shift as a fraction of the picture, not in pixels: half a pixel of 1000 is
  // 0.0005.
  m_material->SetVector("_Jitter", {jitter.x, jitter.y, 0, 0});
}

void TemporalAntiAliasing::RestoreProjection() {
  // The flag is cleared as it is read, so a second call changes nothing.
  if (!std::exchange(_isJittered, false) || !m_camera) return;
  m_camera->ResetProjection();
  if (_customProjection) m_camera->SetProjection(*_customProjection);
}

void TemporalAntiAliasing::DoOnRenderImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  if (!Enabled() || !material() || !camera() || m_camera->orthographic) return Draw::Blit(source, destination);
  if (KeepBorrowed(m_History, "m_History", source->Width(), source->Height(), source->Format())) {
    // A new history target has no earlier frames, so it starts as the present picture.
    Draw::Blit(source, m_History);
  }
  if (destination) {
    Resolve(source, destination);
  } else {
    // The screen cannot be one of two outputs.
    const BorrowedTarget output(SizeOf(*source), source->Format());
    Resolve(source, *output);
    Draw::Blit(*output, nullptr);
  }
  // `Resolve` leaves two targets set; whatever draws next expects the destination alone.
  Draw::SetTarget(destination);
}

void TemporalAntiAliasing::Resolve(const Ref<RenderTexture>& source, const Ref<RenderTexture>& output) {
  m_material->SetVector("_TemporalClipBounding",
                        {stationaryAABBScale, motionAABBScale, motionLenAmplification * 100, 0});
  m_material->SetVector("_FinalBlendParameters", {stationaryBlending, motionBlending, motionAmplification * 100, 0});
  m_material->SetFloat("_Sharpness", sharpness);
  m_material->SetMainTexture(source);
  m_material->SetTexture("_HistoryTex", m_History);

  // The old history is read while the new one is written, so they must be two textures.
  Ref<RenderTexture> history = RenderTexture::Borrow(source->Width(), source->Height(), 0, source->Format());
  // It captures by reference: after the swap `history` is the old target, and if a step before the
  // swap throws it is the new one. Either way the target that is no longer needed goes back.
  const ScopeExit giveBackOld([&] { GiveBack(history); });
  Draw::SetTarget(output, history);
  Draw::FullQuad(*m_material, 0);
  std::swap(m_History, history);
}

void DescribeTemporalAntiAliasing(reflect::Registry& types) {
  using Self = TemporalAntiAliasing;
  types.Class<Self, Component>("TemporalAntiAliasing")
      .Field("sampleCount", &Self::sampleCount)
      .Field("spread", &Self::spread)
      .Field("sharpness", &Self::sharpness)
      .Field("stationaryBlending", &Self::stationaryBlending)
      .Field("motionBlending", &Self::motionBlending)
      .Field("stationaryAABBScale", &Self::stationaryAABBScale)
      .Field("motionAABBScale", &Self::motionAABBScale)
      .Field("motionAmplification", &Self::motionAmplification)
      .Field("motionLenAmplification", &Self::motionLenAmplification);
}

}  // namespace quorvel
