#pragma once

#include "engine/render/assets/render_texture.h"
#include "engine/render/scene/camera.h"

namespace quorvel {

/// One rendering of one camera. Passes nest when a callback renders another camera.
///
/// Scripts run during a pass and may destroy anything. Components keep their memory until the end of the frame, so the
/// pass holds plain pointers and asks whether they are still live.
class CameraPass {
 public:
  static void Run(Camera& camera);
  static Handle<Camera> CurrentCamera();

  struct Storage;

 private:
  CameraPass(Camera& camera, Storage& storage) : _camera(camera), _storage(storage) {}

  void RunSteps();
  /// False when the camera has been destroyed.
  bool Tell(void (CameraListener::*callback)());
  void Cull();
  void FindImageSteps();
  Ref<RenderTexture> BorrowPicture(int depthBits, TargetFormat format);
  void DrawScene(const Ref<RenderTexture>& picture);
  void FillQueue();
  void Aim(const Ref<RenderTexture>& picture) const;
  void DrawExtraTextures();
  void ClearPicture() const;
  void RunCommands(CameraStage stage) const;
  void RunImageSteps(Ref<RenderTexture> picture, const Ref<RenderTexture>& output);

  Camera& _camera;
  Storage& _storage;
};

}  // namespace quorvel
