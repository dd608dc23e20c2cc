/*
 * Compares the screen with the stored size once a late frame, passes a change on, and recomputes
 * the projection of adapted cameras. The listener stores the new size first, then tells the
 * event's listeners, the adapters and the script module, and marks the quality settings dirty. The
 * adapters take their own late step after that, so a new size reaches an open camera's projection
 * in the same frame. Each adapter decides from the stored aspect ratio whether it applies.
 */
#include "graphics/cameras/game_resolution_listener.h"

#include "camera/camera_manager.h"
#include "camera/mate_x.h"
#include "core/scripting/script_manager.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/script/script_state.h"
#include "graphics/game_quality_setting.h"

namespace quorvel {
namespace {

/// A game need not have the module.
ScriptTable RequireResolutionModule(ScriptState& lua) {
  try {
    return lua.Require("GamePlay.GameResolution").As<ScriptTable>();
  } catch (const Failure& failure) {
    // A message that starts with "module " is taken to mean that the module is absent, and passes
    // silently; other failures are logged. Either way the empty table makes `NotifyScripts` try
    // again at the next change.
    if (!std::string_view(failure.what()).starts_with("module ")) LogFailure(failure);
    return {};
  }
}

}  // namespace

// The first index is the column. The -1 puts the negated view depth into w, so after the division
// the near plane lies at -1 and the far plane at 1. Opposite edges must differ, and so must near
// and far, or a divisor is zero.
Mat4 AdaptBigView::PerspectiveOffCenter(float left, float right, float bottom, float top, float near, float far) {
  Mat4 matrix(0);
  matrix[0][0] = 2 * near / (right - left);
  matrix[1][1] = 2 * near / (top - bottom);
  matrix[2] = {(right + left) / (right - left), (top + bottom) / (top - bottom), -(far + near) / (far - near), -1};
  matrix[3][2] = -(2 * far * near) / (far - near);
  return matrix;
}

void AdaptBigView::Init(Handle<Camera> camera, int width, int height) {
  _camera = camera;
  _width = width;
  _height = height;
  _lastFov = camera ? camera->fieldOfView : 0;
  _isOpen = true;
  RefreshIsMateX();
}

void AdaptBigView::Release() {
  // Must come before the handle is dropped, because closing resets the projection through
  // `_camera`.
  SetIsOpen(false);
  _camera = nullptr;
}

void AdaptBigView::SetIsOpen(bool isOpen) {
  _isOpen = isOpen;
  // Opening only sets the flag, as the projection is the work of `LateUpdate`. Closing hands the
  // camera back to the engine at once.
  if (isOpen || !_camera) return;
  _camera->ResetProjection();
  _camera->ResetAspect();
}

void AdaptBigView::OnGameResolutionChanged(int width, int height) {
  _width = width;
  _height = height;
  RefreshIsMateX();
  needRefresh = true;
}

void AdaptBigView::RefreshIsMateX() {
  // A 2400 by 1080 screen has a ratio of 2.22 and closes the adapter; 1920 by 1080 has 1.78 and
  // opens it. On the foldable phone outside character creation the present state stays.
  if (!MateX::Instance().IsMateX || MateX::Instance().IsInCreateRoleState())
    SetIsOpen(!GameResolutionListener::Instance().IsSuperWideScreen());
}

void AdaptBigView::LateUpdate() {
  if (!_isOpen || !_camera) return;
  if (std::abs(_camera->fieldOfView - _lastFov) > 0.001f) {
    _lastFov = _camera->fieldOfView;
    needRefresh = true;
  }
  if (!std::exchange(needRefresh, false)) return;
  const float aspect = static_cast<float>(_width) / static_cast<float>(_height);
  // Half the height grows as the screen narrows, so half the width, `aspect * top`, is the same
  // for every aspect. On a 4:3 screen the height is 1.33 times that of the plain field of view,
  // and the width equals that of 16:9.
  const float top = _camera->nearClip * std::tan(_camera->fieldOfView * kDegToRad * 0.5f) *
                    GameResolutionListener::StandardAspectRatio / aspect;
  _camera->SetProjection(
      PerspectiveOffCenter(-aspect * top, aspect * top, -top, top, _camera->nearClip, _camera->farClip));
}

void GameResolutionListener::ReadScreen() {
  _width = Screen::Width();
  _height = Screen::Height();
  _screenOrientationType = static_cast<int>(Screen::Orientation());
}

void GameResolutionListener::Init() {
  _adaptBigViewList.clear();
  _isInit = true;
  // Dropping the table makes the next change load the module from the script state of that time.
  _gameResolutionL.Reset();
  OnGameResolutionChanged.Raise(_width, _height);
  // A null main camera does no harm: its adapter is listed, but does nothing in `LateUpdate`.
  AddAdaptBigViewCamera(CameraManager::Instance().MainCamera());
}

void GameResolutionListener::Release() {
  _gameResolutionL.Reset();
  // The member list is already empty when the first adapter is released, and each one gives its
  // camera the engine's projection back.
  for (const Ref<AdaptBigView>& adapter : std::exchange(_adaptBigViewList, {})) adapter->Release();
  OnGameResolutionChanged.Clear();
}

void GameResolutionListener::LateUpdate() {
  if (!_isInit) return;
  if (Screen::Width() != _width || Screen::Height() != _height) {
    // Must precede `Notify`, since listeners, adapters and the aspect tests all work from the
    // stored size.
    ReadScreen();
    Notify();
  }
  // Runs in every frame, as a field of view can change without the screen doing so.
  for (const Ref<AdaptBigView>& adapter : _adaptBigViewList) adapter->LateUpdate();
}

void GameResolutionListener::Notify() {
  // The guards keep a failure in a listener or a script from stopping the steps that follow.
  Guarded([&] { OnGameResolutionChanged.Raise(_width, _height); });
  for (const Ref<AdaptBigView>& adapter : _adaptBigViewList) adapter->OnGameResolutionChanged(_width, _height);
  Guarded([&] { NotifyScripts(); });
  // `SceneCamera::DoOnPreRender` takes this flag and clears it.
  GameQualitySetting::ResolutionDirty = true;
}

void GameResolutionListener::NotifyScripts() {
  const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
  if (!_gameResolutionL && lua) _gameResolutionL = RequireResolutionModule(*lua);
  if (!_gameResolutionL) return;
  if (const ScriptFunction function = _gameResolutionL.Function("onResolutionChange")) {
    function.Call(_width, _height, _screenOrientationType, Ref(this));
  }
}

void GameResolutionListener::AddAdaptBigViewCamera(Handle<Camera> cam) {
  // Does not look for an adapter the camera already has, so adding it twice needs two removals.
  _adaptBigViewList.emplace_back(MakeRef<AdaptBigView>())->Init(cam, _width, _height);
}

void GameResolutionListener::RemoveAdaptBigViewCamera(Handle<Camera> cam) {
  const auto found =
      std::ranges::find_if(_adaptBigViewList, [&](const auto& adapter) { return adapter->GetCamera() == cam; });
  if (found == _adaptBigViewList.end()) return;
  (*found)->Release();
  _adaptBigViewList.erase(found);
}

void GameResolutionListener::SetAdaptIsOpen(bool isOpen) {
  for (const Ref<AdaptBigView>& adapter : _adaptBigViewList) adapter->SetIsOpen(isOpen);
}

void GameResolutionListener::RefreshIsMateX() {
  for (const Ref<AdaptBigView>& adapter : _adaptBigViewList) adapter->RefreshIsMateX();
}

void GameResolutionListener::GetGameResolution(int& width, int& height) const {
  width = _width;
  height = _height;
}

void DescribeGameResolutionListener(reflect::Registry& types) {
  using Self = GameResolutionListener;
  // `Release` and `LateUpdate` are not offered to scripts, as the client calls them.
  types.Class<Self>("GameResolutionListener")
      .StaticProperty("Instance", [] { return &Self::Instance(); })
      .Constant("WideScreenAspectRatio", Self::WideScreenAspectRatio)
      .Constant("SuperWideScreenAspectRatio", Self::SuperWideScreenAspectRatio)
      .Field("OnGameResolutionChanged", &Self::OnGameResolutionChanged)
      .Method("AddAdaptBigViewCamera", &Self::AddAdaptBigViewCamera)
      .Method("RemoveAdaptBigViewCamera", &Self::RemoveAdaptBigViewCamera)
      .Method("SetAdaptIsOpen", &Self::SetAdaptIsOpen)
      .Method("RefreshIsMateX", &Self::RefreshIsMateX)
      .Method("GetGameResolution", &Self::GetGameResolution)
      .Method("IsWideScreen", &Self::IsWideScreen)
      .Method("IsSuperWideScreen", &Self::IsSuperWideScreen);

  // Scripts call these on every platform; this one has no screen modes and no brightness to set.
  types.StaticClass("ScreenModeController")
      .StaticMethod("GetScreenMode", [] { return 0; })
      .StaticMethod("GetWindowScreenBrightness", [] { return 1.0f; })
      .StaticMethod("SetScreenMode", [](int) {})
      .StaticMethod("SaveScreenBrightness", [](int) {})
      .StaticMethod("SetWindowBrightness", [](float) {})
      .StaticMethod("JavaLog", [](std::string_view) {});
}

}  // namespace quorvel
