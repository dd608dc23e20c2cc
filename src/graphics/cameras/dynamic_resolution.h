#pragma once

#include <vector>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Material;
class RenderTexture;

/// Keeps the frame time near a target by drawing into the lower left of the camera's target and stretching that part.
/// The scale changes at most once an interval, in tenths.
class DynamicResolution final : public Component {
 public:
  /// Frames of one interval beyond this many do not count towards its average.
  static constexpr size_t LIST_COUNT = 64;

  DynamicResolution();
  ~DynamicResolution() override;

  void InitData(float maximum, float minimum, float renderCost, float threshold, Handle<Camera> camera);
  /// Starts measuring again, at the highest scale.
  void ResetData();
  /// Destroys this component.
  void Release();
  /// In milliseconds.
  float CaculateLastIntervalAverageRenderCost() const;
  /// Measures, and shrinks the viewport.
  void DoOnPreRender();
  /// Restores the viewport and answers the stretched picture.
  Ref<RenderTexture> DoRenderImage(const Ref<RenderTexture>& source);

  /// In seconds.
  float m_interval = 1;
  /// The present scale.
  float m_ratio = 1;
  float m_minResolution = 0.5f;
  float m_maxResolution = 0.8f;
  /// How far below the highest scale a measured one must be to count.
  float m_deviationThreshold = 0.1f;
  /// In milliseconds.
  float m_destRenderCost = 25;
  Handle<Camera> m_camera;

 private:
  void OnDestroy() override;
  void EndInterval();
  void RestoreViewport();

  Ref<RenderTexture> m_rt;
  Ref<Material> m_material;
  std::vector<float> m_renderCosts;
  float m_deltaTime = 0;
  bool _hasShrunk = false;
};

void DescribeDynamicResolution(reflect::Registry& types);

}  // namespace quorvel
