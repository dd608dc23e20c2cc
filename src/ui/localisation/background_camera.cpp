/*
 * Keeps a window's picture on screen through a background image whose camera is switched on while
 * this component is disabled. LoadImage fills the image and copies the window's layout, OnDisable
 * switches the camera on, and OnEnable switches it off and undoes picture, layout and colour. The
 * flag _showsPicture links LoadImage and OnEnable: it tells whether the colour to restore has
 * already been saved.
 */
#include "ui/localisation/background_camera.h"

#include <utility>

#include "engine/reflect/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/graphics/images.h"
#include "ui/graphics/ui_raw_image.h"

namespace quorvel {

void BackgroundCameraController::OnCreate() {
  _instance = this;
  if (!BackgroundCamera) BackgroundCamera = SceneObject::Find("BackgroundCamera");
  if (!BackgroundImage && BackgroundCamera) BackgroundImage = BackgroundCamera->GetComponentInChildren<TextureImage>();
}

void BackgroundCameraController::OnEnable() {
  if (!BackgroundCamera) return;
  // Clearing comes before destroying, since it needs the wrapper to give a pending request back.
  // The handle becomes null, so the next LoadImage with a path looks for a wrapper again.
  if (_loadingBgImage) {
    _loadingBgImage->ClearLoadingTexture(false);
    DestroyNow(std::exchange(_loadingBgImage, nullptr));
  }
  // Before any picture was shown, this paints the image black, the initial _defaultColor.
  if (BackgroundImage) {
    BackgroundImage->GetRectTransform()->Stretch();
    BackgroundImage->SetColor(_defaultColor);
  }
  _showsPicture = false;
  BackgroundCamera->SetActive(false);
}

void BackgroundCameraController::OnDisable() {
  if (BackgroundCamera) BackgroundCamera->SetActive(true);
}

void BackgroundCameraController::OnDestroy() {
  // Forced, so that the picture of a sequence is cleared as well.
  if (_loadingBgImage) _loadingBgImage->ClearLoadingTexture(true);
  // A controller created later may have taken over _instance and must keep it.
  if (_instance == this) _instance = nullptr;
}

void BackgroundCameraController::LoadImage(const Handle<UIRawImage>& srcImage, const std::string& path) {
  if (!BackgroundImage) return;
  // An empty path loads nothing, yet the layout and the white colour below still apply.
  if (!path.empty()) {
    if (!_loadingBgImage) _loadingBgImage = BackgroundImage->GetComponent<UIRawImage>();
    if (!_loadingBgImage) {
      // A wrapper loads only once it has been active.
      if (BackgroundCamera) BackgroundCamera->SetActive(true);
      _loadingBgImage = BackgroundImage->GetSceneObject()->AddComponent<UIRawImage>();
      if (BackgroundCamera) BackgroundCamera->SetActive(false);
    }
    _loadingBgImage->SetTexture(path);
  }
  if (srcImage) {
    const RectTransform& from = *srcImage->graphic()->GetRectTransform();
    RectTransform& to = *BackgroundImage->GetRectTransform();
    to.SetAnchors(from.AnchorMin(), from.AnchorMax());
    to.SetAnchoredPosition(from.AnchoredPosition());
    to.SetSizeDelta(from.SizeDelta());
  }
  // A second picture keeps the colour from before the first, which is the one to restore.
  if (!std::exchange(_showsPicture, true)) _defaultColor = BackgroundImage->GetColor();
  BackgroundImage->SetColor(kWhite);
}

void DescribeBackgroundCamera(reflect::Registry& types) {
  using Controller = BackgroundCameraController;
  types.Class<Controller, Component>("BackgroundCameraController")
      .StaticProperty("Instance", &Controller::Instance)
      .Field("BackgroundCamera", &Controller::BackgroundCamera)
      .Field("BackgroundImage", &Controller::BackgroundImage)
      .Method("LoadImage", &Controller::LoadImage);
}

}  // namespace quorvel
