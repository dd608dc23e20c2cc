/*
 * Draws the scene and UI cameras into borrowed render targets, for the picture behind windows and
 * for the photos passed to callbacks, and converts points between the world, pixels and the UI's
 * space. `UIManager` is the entry: it counts full-screen windows and hands their images to
 * `UIBackground`, which takes one snapshot for the first image and shares it until the last one
 * ends. Functions set in `UIHooks` take the place of the built-in choice of cameras and of the way
 * they are drawn or stopped. `Film` and `Redirection` undo their changes in their destructors, so
 * the order in which they are declared matters.
 */
#include "ui/core/ui_manager.h"

#include "engine/base/log.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/bitmap.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/property_set.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/assets/texture.h"
#include "engine/render/draw.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/text/rich_text.h"
#include "foundation/instance_creator.h"
#include "graphics/cameras/scene_camera.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "ui/graphics/ui_raw_image.h"
#include "ui/hooks.h"

namespace quorvel {
namespace {

constexpr int kBackgroundDepthBits = 32;

/// Points a camera at another target while it lives.
class Redirection {
 public:
  // `std::exchange` saves the old target as it sets the new one. Redirections of one camera can
  // nest: the inner one saves the outer one's target, so they have to end in reverse order, as
  // locals do.
  Redirection(Handle<Camera> camera, Ref<RenderTexture> target)
      : _camera(camera), _earlier(std::exchange(camera->target, std::move(target))) {}
  // A copy would put the earlier target back a second time, at the end of its own life.
  Redirection(const Redirection&) = delete;
  ~Redirection() {
    // The camera can be destroyed while it is redirected; then there is nothing to restore.
    if (_camera) _camera->target = _earlier;
  }

 private:
  Handle<Camera> _camera;
  Ref<RenderTexture> _earlier;
};

/// A borrowed, cleared target. The active target is put back when it goes.
class Film {
 public:
  Film(int width, int height, int depthBits) : _target(RenderTexture::Borrow(width, height, depthBits)) {
    Draw::SetTarget(_target);
    Draw::Clear(kBlack);
  }
  Film(const Film&) = delete;
  ~Film() {
    // The active target is switched before the borrowed one goes back, so that no later drawing
    // lands in a texture which is no longer held here.
    Draw::SetTarget(_earlier);
    RenderTexture::GiveBack(_target);
  }

  const Ref<RenderTexture>& Target() const { return _target; }
  /// What lies outside the target is black.
  Ref<ImageTexture> Read(int64_t x, int64_t y, int width, int height) const {
    Bitmap pixels(width, height, PixelFormat::Rgb24);
    // Pasting at (-x, -y) brings the target's pixel (x, y) to the corner of the result: with x =
    // 710, column 710 becomes column 0. A shift of `kMaxSide` or more leaves no overlap, so the
    // paste is skipped; the 64-bit type lets such shifts be compared before they are narrowed.
    if (std::max(std::abs(x), std::abs(y)) < Bitmap::kMaxSide) pixels.Paste(_target->Read(), -x, -y);
    return MakeRef<ImageTexture>(std::move(pixels));
  }

 private:
  // Initialised before the constructor's body runs, so it holds the target that was active before
  // `SetTarget`. A second film made while the first lives saves the first one's target.
  Ref<RenderTexture> _earlier = Draw::Target();
  Ref<RenderTexture> _target;
};

void Render(const std::vector<Handle<Camera>>& sceneCameras) {
  // The hook draws whatever it chooses and does not get `sceneCameras`; targets set on the cameras
  // beforehand are the only way to steer it from here.
  if (const auto& render = UIHooks::Instance().renderSceneCameras) return render();
  for (const Handle<Camera>& camera : sceneCameras) camera->Render();
}

/// The properties of the background material.
struct BackgroundIds {
  PropertyId _mainTexID{"_MainTex"};
  PropertyId _blurTexID{"_BlurTex"};
  PropertyId _lerpID{"_Lerp"};
};

const BackgroundIds& Ids() {
  // Built at the first call, not at program start, so the names are looked up only once they are
  // needed.
  static const BackgroundIds ids;
  return ids;
}

// Gives scripts a form of a conversion that takes and returns plain floats. The method is a
// template argument, so each instance is an ordinary function that can be registered by its
// address.
template <Vec3 (UIManager::*kConvert)(Vec3)>
void ConvertFloats(UIManager& self, float inX, float inY, float inZ, float& outX, float& outY, float& outZ) {
  const Vec3 out = (self.*kConvert)({inX, inY, inZ});
  outX = out.x, outY = out.y, outZ = out.z;
}

}  // namespace

void UIBackground::Init() {
  // `_loading` tells `Release` whether the callback still has to be withdrawn; `OnLoaded` clears
  // it.
  _loading = ResourceManager2::Instance().LoadResourceCallback(MATERIAL_PATH, *this);
  _lerp = 0;
  if (const auto& preload = UIHooks::Instance().preloadPostEffect) preload("@UIBackgroundEffect");
}

void UIBackground::OnLoaded(ResourceRequest2& request) {
  _loading = false;
  _anyAsset = request.ToAnyAsset();
  if (!_anyAsset) return;
  if (const Ref<Material> loaded = _anyAsset->material()) {
    // The textures and the blend are set on a copy, which keeps the loaded asset's own values
    // unchanged. `_anyAsset` stays held beside the copy until `Release`.
    _material = loaded->Copy();
    FillMaterial();
    _material->SetFloat(Ids()._lerpID, _lerp);
  } else {
    // An asset that is no material is let go at once, and the field is emptied so that `Release`
    // does not release it again.
    std::exchange(_anyAsset, nullptr)->Release();
  }
}

void UIBackground::Release() {
  _material = nullptr;
  if (_anyAsset) std::exchange(_anyAsset, nullptr)->Release();
  // `HasInstance` is asked first because the resource manager may already be gone at shutdown.
  if (std::exchange(_loading, false) && ResourceManager2::HasInstance())
    ResourceManager2::Instance().RemoveResourceCallback(MATERIAL_PATH, *this);
  // Images that have not ended still hold a count here. `_material` is already empty, so the
  // `FillMaterial` inside `DoEnd` does nothing.
  if (_ref == 0) return;
  Log::Warning("UIBackground::Release _ref != 0");
  DoEnd();
}

void UIBackground::Tick(float seconds) {
  _lerp += seconds;
  // With a length of 0.3, 0.15 seconds after the snapshot give 0.5, and from 0.3 seconds on the
  // clamp holds 1. The length starts above 0 and its setter takes nothing else, so the division is
  // defined.
  if (_material) _material->SetFloat(Ids()._lerpID, Clamp01(_lerp / _lerpLength));
}

void UIBackground::FillMaterial() {
  if (!_material) return;
  // Both slots get the same snapshot. After `DoEnd` has emptied `_background`, this call also
  // drops the material's references to the texture that was given back.
  _material->SetTexture(Ids()._mainTexID, _background);
  _material->SetTexture(Ids()._blurTexID, _background);
}

void UIBackground::Begin(TextureImage& image) {
  // Only the step from 0 takes a picture; later images share it and do not restart the blend.
  if (_ref == 0) DoBegin(image);
  ++_ref;
  image.SetMaterial(_material);
}

void UIBackground::DoBegin(TextureImage& image) {
  if (!_material) return;
  const std::vector<Handle<Camera>> cameras = UIManager::Instance().SceneCameras();
  if (!_background) {
    // The snapshot takes the size of the first camera's own target, if it has one, and otherwise
    // that of the screen.
    const Ref<RenderTexture> own = cameras.empty() ? nullptr : cameras.front()->target;
    const Vec2i size = own ? Vec2i(own->Width(), own->Height()) : Vec2i(Screen::Size());
    _background = RenderTexture::Borrow(size.x, size.y, kBackgroundDepthBits);
    _background->SetName(fmt::format("@Background_{0}x{1}", size.x, size.y));
  }
  if (!cameras.empty()) {
    // Only the last camera is turned to the snapshot; earlier ones keep drawing into their own
    // targets. The block ends the redirection before the material is filled, so the camera has its
    // own target back by then.
    const Redirection last(cameras.back(), _background);
    Render(cameras);
  }
  _lerp = 0;
  FillMaterial();
  _material->SetFloat(Ids()._lerpID, 0);
  const auto& resolutionRatio = UIHooks::Instance().resolutionRatio;
  const float ratio = resolutionRatio ? resolutionRatio() : 1;
  // Without the hook the ratio is 1 and the image shows the whole snapshot; a ratio of 0.5 would
  // show half of it in each direction.
  image.SetUvRect({0, 0, ratio, ratio});
}

void UIBackground::End(TextureImage& image) {
  image.SetMaterial(nullptr);
  if (_ref-- == 1) DoEnd();
}

void UIBackground::DoEnd() {
  RenderTexture::GiveBack(std::exchange(_background, nullptr));
  FillMaterial();
}

void UIManager::OnSingletonInit() {
  _uiBackground = MakeRef<UIBackground>();
  _uiBackground->Init();
  _uiSceneRenderRoot = InstanceCreator::New("UISceneRenderRoot");
  _uiSceneRenderRoot->SurviveSceneLoads();
}

void UIManager::OnSingletonRelease() {
  if (_uiBackground) std::exchange(_uiBackground, nullptr)->Release();
  InstanceCreator::Destroy(std::exchange(_uiSceneRenderRoot, nullptr));
}

void UIManager::OnFrame() {
  if (_uiBackground) _uiBackground->Tick(Time::Delta());
}

Handle<Camera> UIManager::FindUICamera() {
  const Handle<SceneObject> object = SceneObject::Find("UICamera");
  return object ? object->GetComponent<Camera>() : nullptr;
}

// A failed lookup is not remembered, so the next call searches again.
Handle<Camera> UIManager::UICamera() { return _uiCam ? _uiCam : _uiCam = FindUICamera(); }
Handle<Camera> UIManager::MainCamera() const {
  // An empty list from the hook falls through to the stopped camera and then to the engine's main
  // one. `SceneCameras` differs: it returns the hook's list even when that is empty.
  if (const auto& cameras = UIHooks::Instance().sceneCameras) {
    if (const std::vector<Handle<Camera>> all = cameras(); !all.empty()) return all.front();
  }
  return _stoppedCamera ? _stoppedCamera : Camera::Main();
}
Handle<Transform> UIManager::uiSceneRenderRootTransform() const { return _uiSceneRenderRoot->GetTransform(); }
int UIManager::ScreenWidth() const { return Screen::Width(); }
int UIManager::ScreenHeight() const { return Screen::Height(); }

std::vector<Handle<Camera>> UIManager::SceneCameras() const {
  if (const auto& cameras = UIHooks::Instance().sceneCameras) return cameras();
  return MainCamera() ? std::vector{MainCamera()} : std::vector<Handle<Camera>>();
}

void UIManager::SetSceneRendering(bool on) {
  if (const auto& set = UIHooks::Instance().setSceneRendering) return set(on);
  const Handle<Camera> camera = MainCamera();
  if (camera) camera->SetEnabled(on);
  // The switched-off camera is remembered so that `MainCamera` still finds it, both for snapshots
  // taken meanwhile and for switching it on again.
  _stoppedCamera = on ? nullptr : camera;
}

void UIManager::FullScreenBegin(const Handle<UIRawImage>& image, const std::string& resourceName, int index) {
  if (_fullScreenRef == 0) SetSceneRendering(false);
  // Runs before `BackgroundBegin`, so a snapshot taken there is drawn after the day time has been
  // set.
  if (const auto& use = UIHooks::Instance().useCustomDayTime) use(resourceName, index);
  ++_fullScreenRef;
  BackgroundBegin(image);
}

void UIManager::FullScreenEnd(const Handle<UIRawImage>& image) {
  // With two nested windows the count goes from 2 to 1 and nothing resumes; the second end reaches
  // 0 and does.
  if (--_fullScreenRef == 0) {
    SetSceneRendering(true);
    if (const auto& resume = UIHooks::Instance().resumeDayTime) resume();
  }
  BackgroundEnd(image);
}

void UIManager::BackgroundBegin(const Handle<UIRawImage>& image) {
  if (image && image->RawImage()) _uiBackground->Begin(*image->RawImage());
}

void UIManager::BackgroundEnd(const Handle<UIRawImage>& image) {
  if (image && image->RawImage()) _uiBackground->End(*image->RawImage());
}

// The viewport runs from 0 to 1, so (0.5, 0.5, 10) on a screen of 1920 by 1080 becomes (960, 540,
// 10). A main camera has to exist.
Vec3 UIManager::WorldToScreenPoint(Vec3 pos) { return MainCamera()->WorldToViewport(pos) * Vec3(Screen::Size(), 1); }
// Without a UI camera the UI is an overlay, whose space is the screen's.
Vec3 UIManager::ScreenToWorldPoint(Vec3 screenPos) {
  return UICamera() ? UICamera()->ScreenToWorld(screenPos) : screenPos;
}
Vec3 UIManager::ScreenPosToScreenPoint(Vec3 uiPos) { return UICamera() ? UICamera()->WorldToScreen(uiPos) : uiPos; }

// Surplus entries of the longer list are ignored: three names with two colours define two.
void UIManager::SetCustomHTMLColorList(const std::vector<std::string>& luaNameList,
                                       const std::vector<std::string>& luaColorList) {
  // The n-th name stands for the n-th colour as it is spelt; names of earlier lists stay.
  for (size_t index = 0; index < std::min(luaNameList.size(), luaColorList.size()); ++index)
    RichText::DefineColorSpelling(luaNameList[index], luaColorList[index]);
}

// The captures' answers are dropped, so a script notices a failed one only by the callback that
// does not come. `texW` and `texH` size the picture for `UICamera` alone.
void UIManager::GetPhoto(int screenW, int /*screenH*/, int texW, int texH, int type, const PhotoCallback& callBack,
                         const std::string& textureName, bool isSelRect, int relativeW, int relativeH) {
  const int w = ScreenWidth(), h = ScreenHeight();
  switch (static_cast<GetPhotoType>(type)) {
    case GetPhotoType::UICamera:
      ScreenShot_UICamera(callBack, w, h, texW, texH, textureName, isSelRect, relativeW, relativeH);
      break;
    case GetPhotoType::MainCamera3D:
      screenSHot_byMainCam(callBack, w, h, texW, texH, textureName);
      break;
    case GetPhotoType::EngineScreen:
      Log::Info("imageSizeRate__:{}", static_cast<float>(texW) / screenW);
      ScreenShot_byEngine(callBack, textureName, 1);
      break;
  }
}

bool UIManager::ScreenShot_UICamera(const PhotoCallback& callback, int w, int h, int texW, int texH,
                                    const std::string& texName, bool isSelRect, int relativeW, int relativeH) {
  if (!callback || !UICamera()) return false;
  // A cut-out needs the whole view drawn first; otherwise the camera draws straight at the size of
  // the picture.
  const Film film(isSelRect ? w : texW, isSelRect ? h : texH, 0);
  const Redirection redirection(UICamera(), film.Target());
  UICamera()->Render();
  // With `w` 1920 and `texW` 500 the left edge is 960 - 250 = 710, and a `relativeW` of 100 moves
  // it to 610.
  const int64_t x = isSelRect ? int64_t{w / 2 - texW / 2} - relativeW : 0;
  const int64_t y = isSelRect ? int64_t{h / 2 - texH / 2} - relativeH : 0;
  Log::Info("{0}____{1}_____{2}_____{3}", x, y, texW, texH);
  callback(film.Read(x, y, texW, texH), texName);
  return true;
}

Ref<ImageTexture> UIManager::CaptureScene(int width, int height, const Handle<Camera>& overlay) const {
  const std::vector<Handle<Camera>> cameras = SceneCameras();
  if (cameras.empty()) return nullptr;
  // The films come before the redirections, so the cameras let go of both targets before these are
  // given back.
  const Film scene(width, height, SceneCamera::DEPTH_FORMAT), result(width, height, SceneCamera::DEPTH_FORMAT);
  // With a single scene camera both redirect it: `last` wins and the picture lands in `result`. On
  // the way out `last` restores the scene film's target, and then `first` restores the camera's
  // own.
  const Redirection first(cameras.front(), scene.Target()), last(cameras.back(), result.Target());
  Render(cameras);
  if (overlay) {
    // The overlay is drawn after the scene cameras into the same target, which puts it on top.
    const Redirection redirection(overlay, result.Target());
    overlay->Render();
  }
  return result.Read(0, 0, width, height);
}

bool UIManager::screenSHot_byMainCam(const PhotoCallback& callback, int w, int h, int /*texW*/, int /*texH*/,
                                     const std::string& texName) {
  const Ref<ImageTexture> picture = callback ? CaptureScene(w, h, nullptr) : nullptr;
  if (!picture) return false;
  callback(picture, texName);
  return true;
}

bool UIManager::ScreenShot_AllCameras(const Callback<void(Ref<ImageTexture>)>& callback, int w, int h) {
  const Ref<ImageTexture> picture = callback && UICamera() ? CaptureScene(w, h, UICamera()) : nullptr;
  if (!picture) return false;
  callback(picture);
  return true;
}

// When `OwnedPath` yields no path, nothing is written.
bool UIManager::ScreenShot_byEngine(const PhotoCallback&, const std::string& textureName, float /*imageSizeRate*/) {
  // The name comes from a script; a relative one lies in the persistent data, as on a phone.
  if (const std::optional<std::string> owned = Folders::OwnedPath(textureName, PathUse::Write)) {
    Screen::SaveScreenshot(*owned);
  }
  return true;
}

void ScreenCavasCameraSetter::OnFirstFrame() {
  // Uses the static lookup, which needs no `UIManager` instance. It runs once, so a camera created
  // later is not picked up.
  const Handle<Camera> camera = UIManager::FindUICamera();
  if (const auto canvas = GetComponent<Canvas>(); canvas && camera) canvas->SetCamera(camera);
}

void DescribeUIManager(reflect::Registry& types) {
  using Photo = UIManager::GetPhotoType;
  types.Enum<Photo::UICamera, Photo::MainCamera3D, Photo::EngineScreen>("Framework.UI.UIManager.GetPhotoType");
  types.Class<ScreenCavasCameraSetter, Component>("ScreenCavasCameraSetter");
  // Scripts bind to these strings. Three conversions are registered twice under one name, with a
  // vector and with floats, and are told apart by their parameters.
  types.Class<UIManager, Component>("Framework.UI.UIManager")
      .StaticProperty("Instance", &UIManager::Instance)
      .StaticMethod("SetCustomHTMLColorList", &UIManager::SetCustomHTMLColorList)
      .Property("UICamera", &UIManager::UICamera)
      .Property("FullScreenRef", &UIManager::FullScreenRef)
      .Property("uiSceneRenderRootTransform", &UIManager::uiSceneRenderRootTransform)
      .Property("ScreenWidth", &UIManager::ScreenWidth)
      .Property("ScreenHeight", &UIManager::ScreenHeight)
      .Method("FullScreenBegin", &UIManager::FullScreenBegin)
      .Method("FullScreenEnd", &UIManager::FullScreenEnd)
      .Method("BackgroundBegin", &UIManager::BackgroundBegin)
      .Method("BackgroundEnd", &UIManager::BackgroundEnd)
      .Method("WorldToScreenPoint", &UIManager::WorldToScreenPoint)
      .Method("ScreenToWorldPoint", &UIManager::ScreenToWorldPoint)
      .Method("WorldToScreenPos", &UIManager::WorldToScreenPos)
      .Method("WorldToScreenPoint", &ConvertFloats<&UIManager::WorldToScreenPoint>)
      .Method("ScreenToWorldPoint", &ConvertFloats<&UIManager::ScreenToWorldPoint>)
      .Method("WorldToScreenPos", &ConvertFloats<&UIManager::WorldToScreenPos>)
      .Method("ScreenPosToScreenPoint", &ConvertFloats<&UIManager::ScreenPosToScreenPoint>)
      .Method("GetPhoto", &UIManager::GetPhoto)
      .Method("ScreenShot_UICamera", &UIManager::ScreenShot_UICamera)
      .Method("screenSHot_byMainCam", &UIManager::screenSHot_byMainCam)
      .Method("ScreenShot_AllCameras", &UIManager::ScreenShot_AllCameras)
      .Method("ScreenShot_byEngine", &UIManager::ScreenShot_byEngine);
}

}  // namespace quorvel
