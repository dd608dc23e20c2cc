#pragma once

#include "engine/reflect/forward.h"
#include "engine/render/scene/camera.h"

namespace quorvel {

/// Smooths edges by shifting the projection within a pixel each frame and blending with the frames before.
/// The camera has its own projection back after each render. An orthographic camera is left alone.
class TemporalAntiAliasing final : public Component, public CameraListener {
 public:
  /// The digits of `index` in base `radix`, mirrored behind the point.
  static float GetHaltonValue(int index, int radix);

  /// None when the shader is missing or not supported.
  Ref<Material> material();
  Handle<Camera> camera();
  /// The next offset of the cycle, in pixels.
  Vec2 GenerateRandomOffset();
  /// The camera's ordinary perspective, shifted by `offset` pixels.
  Mat4 GetPerspectiveProjectionMatrix(Vec2 offset);
  /// No `destination` is the screen.
  void DoOnRenderImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination);
  /// The blend of the frames so far, or none.
  const Ref<RenderTexture>& History() const { return m_History; }

  int sampleCount = 8;
  /// In pixels.
  float spread = 1;
  float sharpness = 0.25f;
  /// The history's weight.
  float stationaryBlending = 0.95f;
  float motionBlending = 0.9f;
  /// The size of the box of colours to which the history is clipped.
  float stationaryAABBScale = 1.25f;
  float motionAABBScale = 0.5f;
  float motionAmplification = 60;
  float motionLenAmplification = 30;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnBeforeCull() override;
  void OnAfterDraw() override { RestoreProjection(); }
  void RestoreProjection();
  void Resolve(const Ref<RenderTexture>& source, const Ref<RenderTexture>& output);

  Ref<Material> m_material;
  Handle<Camera> m_camera;
  Ref<RenderTexture> m_History;
  int m_SampleIndex = 0;
  bool _isJittered = false;
  /// What the camera had before the jitter, unless that followed from its settings.
  std::optional<Mat4> _customProjection;
};

void DescribeTemporalAntiAliasing(reflect::Registry& types);

}  // namespace quorvel
