#pragma once

#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "foundation/pool.h"
#include "foundation/singleton_component.h"

namespace quorvel {

class Camera;
class Graphic;
class RectTransform;
class SceneObject;

/// Pops a damage or heal number, then fades it while it drifts up and sideways.
class UIHeadFlyText : public Object {
 public:
  void ShowFlyText(SceneObject& go, int64_t unit, bool isHeal);
  void Tick();
  void Release();

  bool IsDead = false;
  int64_t unitID = 0;
  Handle<SceneObject> gameObject;
  /// Looked up again while there is none; the animation itself does not need it.
  Handle<Camera> UICamera();

 private:
  /// `share` is how far it has faded and drifted, from 0 to 1.
  void Drift(float share);

  Handle<RectTransform> _transform;
  Handle<Camera> _uiCamera;
  std::vector<Handle<Graphic>> _canvasRendererList;
  Vec3 _originLocalPosition;
  float _startTime = 0;
  bool _isHeal = false;
};

/// Animates the scripts' floating texts, and tells them when they can take one back.
class UIHeadFlyTextManager : public SingletonComponent<UIHeadFlyTextManager> {
 public:
  UIHeadFlyTextManager();

  /// Sets the text object `go` flying for the unit: a healing text drifts one way, any other the other way.
  Ref<UIHeadFlyText> CreateHeadFlyText(SceneObject& go, int64_t unitID, bool isHeal);
  /// The scripts are not told.
  void ClearFlyTextList();
  /// Destroys the idle texts.
  void ClearPool() { _pool.ClearPool(); }

  /// Not called for an object that was destroyed in flight.
  Callback<void(int64_t unitID, int32_t objectId)> onFlyTextDead;

 private:
  void OnSingletonRelease() override { _pool.Release(); }
  void OnFrame() override;

  std::vector<Ref<UIHeadFlyText>> headTextDict;
  PoolProxy<UIHeadFlyText> _pool;
};

void DescribeHeadFlyText(reflect::Registry& types);

}  // namespace quorvel
