/*
 * Averages the frame times of an interval, turns the average into a viewport scale, and stretches
 * the smaller picture back to the screen's size. `DoOnPreRender` measures and shrinks the
 * viewport, and `DoRenderImage` follows in the same frame to restore and enlarge. Both read
 * `m_ratio`, so it must not change between them. `InitData` alone leaves that scale as it is.
 */
#include "graphics/cameras/dynamic_resolution.h"

#include <numeric>

#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/draw.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/time.h"
#include "graphics/game_graphics.h"
#include "graphics/targets/borrowed_target.h"

namespace quorvel {

DynamicResolution::DynamicResolution() { m_renderCosts.reserve(LIST_COUNT); }

DynamicResolution::~DynamicResolution() = default;

void DynamicResolution::InitData(float maximum, float minimum, float renderCost, float threshold,
                                 Handle<Camera> camera) {
  m_maxResolution = maximum;
  m_minResolution = minimum;
  m_destRenderCost = renderCost;
  m_deviationThreshold = threshold;
  m_camera = camera;
}

void DynamicResolution::ResetData() {
  m_renderCosts.clear();
  m_deltaTime = 0;
  m_ratio = m_maxResolution;
  GiveBack(m_rt);
}

void DynamicResolution::Release() { DestroyNow(this); }

void DynamicResolution::OnDestroy() {
  // The camera can outlive this component and must not keep a shrunken viewport.
  RestoreViewport();
  ResetData();
}

// Needs at least one stored time, as an empty list would divide zero by zero; `DoOnPreRender`
// checks that first.
float DynamicResolution::CaculateLastIntervalAverageRenderCost() const {
  // Summed in double: a float sum drifts enough that frames of exactly 50 ms against 40 ms fall to 0.7, not 0.8.
  const double sum = std::accumulate(m_renderCosts.begin(), m_renderCosts.end(), 0.0);
  return static_cast<float>(sum * 1000 / static_cast<double>(m_renderCosts.size()));
}

void DynamicResolution::DoOnPreRender() {
  for (float* limit : {&m_minResolution, &m_maxResolution, &m_destRenderCost}) {
    // The negated test also catches NaN, which a plain `<= 0` would let through.
    if (!(*limit > 0)) *limit = 0.1f;
  }
  // An interval that kept no frame time has no average to divide by; it takes this frame's first.
  if (m_deltaTime > m_interval && !m_renderCosts.empty()) {
    EndInterval();
  } else {
    m_deltaTime += Time::Delta();
    // Past the limit, time still counts towards the interval but is not stored: at 120 frames a
    // second, a one-second interval is judged by about its first half.
    if (m_renderCosts.size() < LIST_COUNT) m_renderCosts.push_back(Time::Delta());
  }
  if (!m_camera) return;
  m_camera->viewport = {0, 0, m_ratio, m_ratio};
  _hasShrunk = true;
}

void DynamicResolution::EndInterval() {
  const float affordable = std::min(m_destRenderCost / CaculateLastIntervalAverageRenderCost(), m_maxResolution);
  // With the default limits, an average of 40 ms gives 25 / 40 = 0.625, which is below 0.7 and is
  // cut to 0.6. At 33 ms the 0.76 is too close to the maximum, so 0.8 stays. At 60 ms the 0.4 is
  // raised to 0.5.
  m_ratio = affordable < m_maxResolution - m_deviationThreshold
                ? std::max(std::floor(affordable * 10) / 10, m_minResolution)
                : m_maxResolution;
  m_deltaTime = 0;
  m_renderCosts.clear();
}

void DynamicResolution::RestoreViewport() {
  if (std::exchange(_hasShrunk, false) && m_camera) m_camera->viewport = {0, 0, 1, 1};
}

Ref<RenderTexture> DynamicResolution::DoRenderImage(const Ref<RenderTexture>& source) {
  if (!GameGraphics::DYNAMIC_RESOLUTION_ENABLE || !m_camera) return source;
  // Comes before the test for 1, as the viewport is set and flagged at that scale too.
  RestoreViewport();
  if (m_ratio == 1) return source;
  if (!m_material)
    m_material = Material::WithShader(Shader::Find("Hidden/BlitCopy") ? "Hidden/BlitCopy" : "Quorvel/Blit");
  // At a scale of 0.6 the texture coordinates run from 0 to 0.6, which is just the part that was
  // drawn.
  m_material->SetMainTextureScale(Vec2(m_ratio));
  KeepBorrowed(m_rt, "DynamicResolutionTempRT", Screen::Width(), Screen::Height());
  Draw::Blit(source, m_rt, m_material.Get());
  Draw::SetTarget(nullptr);
  return m_rt;
}

void DescribeDynamicResolution(reflect::Registry& types) {
  using Self = DynamicResolution;
  types.Class<Self, Component>("DynamicResolution")
      .Field("m_interval", &Self::m_interval)
      .Field("m_ratio", &Self::m_ratio, reflect::kUnstored)
      .Field("m_minResolution", &Self::m_minResolution)
      .Field("m_maxResolution", &Self::m_maxResolution)
      .Field("m_deviationThreshold", &Self::m_deviationThreshold)
      .Field("m_destRenderCost", &Self::m_destRenderCost);
}

}  // namespace quorvel
