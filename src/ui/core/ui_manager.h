#pragma once

#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "foundation/singleton_component.h"
#include "resources/resource_request.h"

namespace quorvel {

class AnyAsset;
class Camera;
class ImageTexture;
class Material;
class RenderTexture;
class SceneObject;
class TextureImage;
class Transform;
class UIRawImage;

/// The blurred snapshot of the scene that windows show behind themselves.
class UIBackground : public Object, public ILoadResourceListener {
 public:
  static constexpr const char* MATERIAL_PATH = "prefab/material_templete/ui/background.mat";

  /// Requests the background material and has the effect chain preload its blur.
  void Init();
  /// Gives the snapshot back even when windows still show it, with a warning.
  void Release();
  /// Moves the blend from the sharp to the blurred picture on, over `LerpLength` seconds from each snapshot.
  void Tick(float seconds);
  /// The first begin takes the snapshot, and the last end gives it back.
  void Begin(TextureImage& image);
  /// Takes the material off `image`.
  void End(TextureImage& image);

  /// Kept in 0.25..1; the snapshot's size does not depend on it.
  float BlurScale() const { return _blurScale; }
  void SetBlurScale(float scale) { _blurScale = Clamp(scale, 0.25f, 1); }
  /// Seconds from the sharp picture to the blurred one; only a value above 0 is taken.
  float LerpLength() const { return _lerpLength; }
  void SetLerpLength(float seconds) { _lerpLength = seconds > 0 ? seconds : _lerpLength; }

 private:
  void OnLoaded(ResourceRequest2& request) override;
  void DoBegin(TextureImage& image);
  void DoEnd();
  void FillMaterial();

  int _ref = 0;
  Ref<RenderTexture> _background;
  Ref<Material> _material;
  Ref<AnyAsset> _anyAsset;
  float _blurScale = 0.25f;
  float _lerpLength = 0.3f;
  float _lerp = 0;
  bool _loading = false;
};

/// Keeps the UI camera, stops the scene's camera under full-screen windows, and takes pictures of the screen.
class UIManager : public SingletonComponent<UIManager> {
 public:
  enum class GetPhotoType { UICamera = 1, MainCamera3D, EngineScreen };
  using PhotoCallback = Callback<void(Ref<ImageTexture>, const std::string& name)>;

  /// The camera of the object named "UICamera", or none.
  static Handle<Camera> FindUICamera();
  /// Looked up by name until found, then held; none while there is no such object.
  Handle<Camera> UICamera();
  /// The parent of the scene objects that the UI shows.
  Handle<Transform> uiSceneRenderRootTransform() const;
  /// Pixels.
  int ScreenWidth() const;
  int ScreenHeight() const;

  /// Begins and ends must be paired; `image` may be none.
  int FullScreenRef() const { return _fullScreenRef; }
  /// The first stops the scene camera's drawing; each has the day-time clock show frame `index` of the day-time asset
  /// `resourceName` (the last call wins while windows nest), and shows the blurred background on `image`.
  void FullScreenBegin(const Handle<UIRawImage>& image, const std::string& resourceName, int index);
  /// The last one draws the scene again and resumes the day-time clock's own frames.
  void FullScreenEnd(const Handle<UIRawImage>& image);
  /// Shows (or stops showing) the blurred background on `image` without counting as full-screen; nothing for none or
  /// an image without its raw image.
  void BackgroundBegin(const Handle<UIRawImage>& image);
  void BackgroundEnd(const Handle<UIRawImage>& image);

  /// From the world to pixels, by the main camera; z is the depth.
  Vec3 WorldToScreenPoint(Vec3 pos);
  /// From pixels to the UI's space, and back.
  Vec3 ScreenToWorldPoint(Vec3 screenPos);
  Vec3 ScreenPosToScreenPoint(Vec3 uiPos);
  Vec3 WorldToScreenPos(Vec3 worldPos) { return ScreenToWorldPoint(WorldToScreenPoint(worldPos)); }
  /// The n-th name stands for the n-th colour in rich text.
  static void SetCustomHTMLColorList(const std::vector<std::string>& luaNameList,
                                     const std::vector<std::string>& luaColorList);

  // The captures call back before they return. They answer false without a callback or a camera that they need.
  /// Takes the picture by `type`, a `GetPhotoType`, at the screen's own size: `screenW` and `screenH` do not set it.
  /// Other types do nothing.
  void GetPhoto(int screenW, int screenH, int texW, int texH, int type, const PhotoCallback& callBack,
                const std::string& textureName, bool isSelRect, int relativeW, int relativeH);
  /// With `isSelRect`, cuts a centred rectangle out of a picture of `w` by `h`; what lies outside that is black.
  bool ScreenShot_UICamera(const PhotoCallback& callback, int w, int h, int texW, int texH, const std::string& texName,
                           bool isSelRect, int relativeW, int relativeH);
  bool screenSHot_byMainCam(const PhotoCallback& callback, int w, int h, int texW, int texH,
                            const std::string& texName);
  /// Every scene camera's picture of `w` by `h` pixels, with the UI's over it.
  bool ScreenShot_AllCameras(const Callback<void(Ref<ImageTexture>)>& callback, int w, int h);
  /// Writes the next frame to the file `textureName`; it calls nothing back, ignores `imageSizeRate` and answers true.
  bool ScreenShot_byEngine(const PhotoCallback& callback, const std::string& textureName, float imageSizeRate);

 private:
  void OnSingletonInit() override;
  void OnSingletonRelease() override;
  void OnFrame() override;
  void SetSceneRendering(bool on);
  /// Also while a full-screen window has stopped it.
  Handle<Camera> MainCamera() const;
  std::vector<Handle<Camera>> SceneCameras() const;
  /// The scene cameras' picture, with that of `overlay` on it; none without scene cameras.
  Ref<ImageTexture> CaptureScene(int width, int height, const Handle<Camera>& overlay) const;

  friend class UIBackground;
  Handle<Camera> _uiCam;
  Handle<Camera> _stoppedCamera;
  int _fullScreenRef = 0;
  Handle<SceneObject> _uiSceneRenderRoot;
  Ref<UIBackground> _uiBackground;
};

/// Binds the canvas on its object to the UI camera as it starts.
class ScreenCavasCameraSetter : public Component {
  void OnFirstFrame() override;
};

void DescribeUIManager(reflect::Registry& types);

}  // namespace quorvel
