/*
 * Runs short pop, fade and drift animations on text objects that the caller supplies. The manager
 * takes an animation from its pool, starts it on the object and ticks it every frame. When a tick
 * marks it dead, the next frame takes it off the list, reports the object's id to the scripts and
 * recycles the animation, not the object.
 */
#include "ui/graphics/head_fly_text.h"

#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/graphics/graphic.h"
#include "resources/pools/resource_pool_setting.h"
#include "ui/core/ui_manager.h"

namespace quorvel {
namespace {

// A text keeps its size until the first time, grows until the second, then shrinks, fades and drifts until the third.
constexpr float _phase1Size = 1, _phase2Size = 1.6f, _phase3Size = 1;
// Ages since the start, not lengths of the phases; the lengths below come to 0.1 and 0.45 seconds.
constexpr float _phase1Time = 0.05f, _phase2Time = 0.15f, _phase3Time = 0.6f;
constexpr float _phase1to2DeltaTime = _phase2Time - _phase1Time, _phase2to3DeltaTime = _phase3Time - _phase2Time;
/// The whole drift is the direction times the speed, in UI units.
constexpr float _phase3MoveSpeed = 40, _directionX = 5, _directionY = 5;

}  // namespace

void UIHeadFlyText::ShowFlyText(SceneObject& go, int64_t unit, bool isHeal) {
  gameObject = &go;
  _transform = RectTransform::Of(go);
  _canvasRendererList = go.GetComponentsInChildren<Graphic>();
  // Drift is computed from this position each time instead of being added up, so frame rate does
  // not change the path.
  _originLocalPosition = go.GetTransform()->LocalPosition();
  _startTime = Time::Now();
  // Animations are reused from the pool, so the marks of the last flight must be reset here.
  IsDead = false;
  unitID = unit;
  _isHeal = isHeal;
}

void UIHeadFlyText::Tick() {
  if (!_transform) IsDead = true;
  if (IsDead) return;
  const float age = Time::Now() - _startTime;
  // At age 0.1 the share is (0.1 - 0.05) / 0.1 = 0.5, which gives a size of 1.3.
  if (age < _phase2Time)
    return _transform->SetLocalScale(Vec3(Lerp(_phase1Size, _phase2Size, (age - _phase1Time) / _phase1to2DeltaTime)));
  // At age 0.375 this is 0.225 / 0.45 = 0.5: size 1.3, half transparent and half of the drift
  // done.
  const float share = Clamp01((age - _phase2Time) / _phase2to3DeltaTime);
  IsDead = age >= _phase3Time;
  // The last step leaves it at its peak size, faded out.
  _transform->SetLocalScale(Vec3(IsDead ? _phase2Size : Lerp(_phase2Size, _phase3Size, share)));
  Drift(share);
}

void UIHeadFlyText::Drift(float share) {
  for (const Handle<Graphic>& graphic : _canvasRendererList) {
    if (graphic) graphic->SetTint(graphic->Tint().WithAlpha(1 - share));
  }
  // Healing texts drift towards positive x, others towards negative x; both rise. The full drift
  // is 5 * 40 = 200 units on each axis.
  const Vec2 direction(_isHeal ? _directionX : -_directionX, _directionY);
  _transform->SetLocalPosition({Vec2(_originLocalPosition) + direction * (share * _phase3MoveSpeed), 0});
}

Handle<Camera> UIHeadFlyText::UICamera() {
  if (!_uiCamera) _uiCamera = UIManager::FindUICamera();
  return _uiCamera;
}

void UIHeadFlyText::Release() {
  _transform = nullptr;
  _canvasRendererList.clear();
}

UIHeadFlyTextManager::UIHeadFlyTextManager()
    : _pool([] { return MakeRef<UIHeadFlyText>(); }, &UIHeadFlyText::Release, nullptr, nullptr,
            ResourcePoolSetting::PoolProxy_MaxCacheSize) {}

Ref<UIHeadFlyText> UIHeadFlyTextManager::CreateHeadFlyText(SceneObject& go, int64_t unitID, bool isHeal) {
  const Ref<UIHeadFlyText> flying = _pool.Reuse();
  flying->ShowFlyText(go, unitID, isHeal);
  return headTextDict.emplace_back(flying);
}

void UIHeadFlyTextManager::ClearFlyTextList() {
  // From the last, so that the pool hands out the first one again first.
  const std::vector<Ref<UIHeadFlyText>> flyingTexts = std::exchange(headTextDict, {});
  for (auto flying = flyingTexts.rbegin(); flying != flyingTexts.rend(); ++flying) {
    (*flying)->IsDead = true;
    _pool.Recycle(*flying);
  }
}

void UIHeadFlyTextManager::OnFrame() {
  // The scripts' function may start texts or clear the list.
  for (size_t place = headTextDict.size(); place > 0; place = std::min(place - 1, headTextDict.size())) {
    // Going from the back, an erase shifts just the texts already visited. This copy keeps the
    // animation alive after it has left the list.
    const Ref<UIHeadFlyText> flying = headTextDict[place - 1];
    if (!flying->IsDead) {
      flying->Tick();
      continue;
    }
    // It leaves the list before the callback, so that a ClearFlyTextList called from there cannot
    // recycle it a second time.
    headTextDict.erase(headTextDict.begin() + (place - 1));
    // The animation of a destroyed object is dropped without going back to the pool.
    if (!flying->gameObject) continue;
    if (onFlyTextDead) onFlyTextDead(flying->unitID, flying->gameObject->InstanceId());
    _pool.Recycle(flying);
  }
}

void DescribeHeadFlyText(reflect::Registry& types) {
  types.Class<UIHeadFlyText>("UIHeadFlyText")
      .Field("IsDead", &UIHeadFlyText::IsDead)
      .Field("unitID", &UIHeadFlyText::unitID)
      .Field("gameObject", &UIHeadFlyText::gameObject)
      .Property("UICamera", &UIHeadFlyText::UICamera);
  types.Class<UIHeadFlyTextManager, Component>("UIHeadFlyTextManager")
      .StaticProperty("Instance", &UIHeadFlyTextManager::Instance)
      .Field("onFlyTextDead", &UIHeadFlyTextManager::onFlyTextDead)
      .Method("CreateHeadFlyText", &UIHeadFlyTextManager::CreateHeadFlyText)
      .Method("ClearFlyTextList", &UIHeadFlyTextManager::ClearFlyTextList);
}

}  // namespace quorvel
