#pragma once

#include <string>

#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class SceneObject;
class TextureImage;
class UIRawImage;

/// Switches a background camera on while it is itself disabled, so that a window's picture outlasts the window.
class BackgroundCameraController : public Component {
 public:
  static Handle<BackgroundCameraController> Instance() { return _instance; }

  /// Puts a picture on the background image, laid out like `srcImage`. Either may be absent.
  void LoadImage(const Handle<UIRawImage>& srcImage, const std::string& path);

  /// The object named "BackgroundCamera" and the image below it, unless others are set.
  Handle<SceneObject> BackgroundCamera;
  Handle<TextureImage> BackgroundImage;

 private:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static inline Handle<BackgroundCameraController> _instance;
  Handle<UIRawImage> _loadingBgImage;
  Color _defaultColor = kBlack;
  /// Since the last enabling.
  bool _showsPicture = false;
};

void DescribeBackgroundCamera(reflect::Registry& types);

}  // namespace quorvel
