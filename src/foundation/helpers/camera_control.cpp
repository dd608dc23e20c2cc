/*
 * Stacks cameras so that one can draw over another. Init ranks the camera above the previous
 * control's, the pre-render hook then takes over that camera's view settings before a draw, and
 * Release ends the link.
 */
#include "foundation/helpers/camera_control.h"

#include "engine/render/assets/render_texture.h"

namespace quorvel {

void CameraControl::UsePlainRendering(Camera& camera) {
  camera.allowsHdr = false;
  camera.allowsMultisampling = false;
  camera.usesOcclusionCulling = false;
}

void CameraControl::Init(Handle<Camera> cam, Handle<CameraControl> lastContorl) {
  _cam = cam;
  _lastContorl = lastContorl;
  // A previous depth of 2 gives 3 here.
  if (_cam && _lastContorl && _lastContorl->Cam()) _cam->depth = _lastContorl->Cam()->depth + 1;
  SetRenderEnable(true);
  DoInit();
}

void CameraControl::Release() {
  // Runs first, while both handles are still set for the override.
  DoRelease();
  _cam = nullptr;
  _lastContorl = nullptr;
}

void CameraControl::DoOnPreRender() {
  if (!_cam || !_lastContorl || !_lastContorl->Cam()) return;
  const Camera& previous = *_lastContorl->Cam();
  _cam->target = previous.target;
  _cam->fieldOfView = previous.fieldOfView;
  _cam->nearClip = previous.nearClip;
  _cam->farClip = previous.farClip;
}

void PostCamera::DoInit() {
  if (!_cam) return;
  _cam->target = nullptr;
  _cam->cullingMask = 0;
  _cam->clearMode = ClearMode::Color;
}

}  // namespace quorvel
