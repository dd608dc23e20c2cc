#pragma once

#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/script/script_reference.h"
#include "foundation/singleton.h"

namespace quorvel {

class Camera;

/// Keeps a camera's view as wide as on a 16:9 screen, except on super-wide ones.
class AdaptBigView final : public Object {
 public:
  static Mat4 PerspectiveOffCenter(float left, float right, float bottom, float top, float near, float far);

  void Init(Handle<Camera> camera, int width, int height);
  void Release();
  Handle<Camera> GetCamera() const { return _camera; }
  /// Closed, the camera has the engine's own projection.
  void SetIsOpen(bool isOpen);
  void OnGameResolutionChanged(int width, int height);
  /// Opens or closes by the screen's shape, except on the foldable phone outside character creation.
  void RefreshIsMateX();
  /// Recomputes the projection after a change of size or field of view.
  void LateUpdate();

 private:
  Handle<Camera> _camera;
  int _width = 0;
  int _height = 0;
  float _lastFov = 0;
  bool needRefresh = false;
  bool _isOpen = true;
};

/// Watches the screen's size, and tells listeners, adapted cameras, the scripts and the quality settings of a change.
class GameResolutionListener final : public Singleton<GameResolutionListener> {
 public:
  /// Width over height: the standard screen, and the ratios from which a screen is wide and super wide.
  static constexpr float StandardAspectRatio = 16.0f / 9;
  static constexpr float WideScreenAspectRatio = 1.5f;
  static constexpr float SuperWideScreenAspectRatio = 2;

  GameResolutionListener() { ReadScreen(); }

  /// Adapts the main camera.
  void Init();
  /// Releases every adapter and drops every listener of `OnGameResolutionChanged`; the client's shut-down calls it.
  void Release();
  /// The client's late step: a change of the screen's size is told to the listeners, the adapters and the scripts,
  /// and the dynamic resolution is worked out again. Nothing before `Init`.
  void LateUpdate();

  /// Fits the camera's view to a screen wider than the standard one.
  void AddAdaptBigViewCamera(Handle<Camera> cam);
  /// Releases the first adapter of this camera.
  void RemoveAdaptBigViewCamera(Handle<Camera> cam);
  /// Holds until the screen next changes.
  void SetAdaptIsOpen(bool isOpen);
  /// Each adapter decides again whether it applies, as the foldable phone's state now says.
  void RefreshIsMateX();

  /// As of the last late frame.
  void GetGameResolution(int& width, int& height) const;
  bool IsWideScreen() const { return Aspect() >= WideScreenAspectRatio; }
  bool IsSuperWideScreen() const { return Aspect() >= SuperWideScreenAspectRatio; }

  /// With the width and the height.
  Event<int, int> OnGameResolutionChanged;

 private:
  float Aspect() const { return static_cast<float>(_width) / static_cast<float>(_height); }
  void ReadScreen();
  void Notify();
  void NotifyScripts();

  bool _isInit = false;
  int _width = -1;
  int _height = -1;
  int _screenOrientationType = 5;
  ScriptTable _gameResolutionL;
  std::vector<Ref<AdaptBigView>> _adaptBigViewList;
};

void DescribeGameResolutionListener(reflect::Registry& types);

}  // namespace quorvel
