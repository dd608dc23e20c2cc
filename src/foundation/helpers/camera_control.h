#pragma once

#include "engine/reflect/forward.h"
#include "engine/render/scene/camera.h"

namespace quorvel {

/// Drives the camera on its object, optionally drawing over the camera of a previous control.
class CameraControl : public Component, public CameraListener {
 public:
  /// No high dynamic range, multisampling or occlusion culling.
  static void UsePlainRendering(Camera& camera);

  void Init(Handle<Camera> cam, Handle<CameraControl> lastContorl);
  void Release();
  virtual void SetRenderEnable(bool enable) { renderEnable = enable; }
  /// None before `Init` and after `Release`.
  Handle<Camera> Cam() const { return _cam; }
  Handle<CameraControl> LastContorl() const { return _lastContorl; }

  /// For the scripts.
  bool renderEnable = false;

 protected:
  virtual void DoInit() {}
  virtual void DoRelease() {}
  /// Takes target, field of view and clip distances from the previous control's camera.
  virtual void DoOnPreRender();
  virtual void DoOnPostRender() {}

  Handle<Camera> _cam;
  Handle<CameraControl> _lastContorl;

 private:
  void OnBeforeDraw() final { DoOnPreRender(); }
  void OnAfterDraw() final { DoOnPostRender(); }
};

/// Clears the screen to a colour and draws no geometry.
class PostCamera final : public CameraControl {
  void DoInit() override;
  void DoOnPreRender() override {}
};

}  // namespace quorvel
