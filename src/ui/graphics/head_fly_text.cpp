#include "ui/graphics/head_fly_text.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/graphics/graphic.h"
#include "resources/pools/resource_pool_setting.h"

namespace quorvel {
namespace {

constexpr float kGrowTime = 0.05f, kFadeTime = 0.15f, kEndTime = 0.6f;
constexpr float kPeakSize = 1.6f;
constexpr float kDriftDistance = 200;

}  // namespace

void UIHeadFlyText::ShowFlyText(SceneObject& go, int64_t unit, bool isHeal) {
  gameObject = &go;
  _transform = RectTransform::Of(go);
  _canvasRendererList = go.GetComponentsInChildren<Graphic>();
  _originLocalPosition = go.GetTransform()->LocalPosition();
  _startTime = Time::Now();
  IsDead = false;
  unitID = unit;
  _isHeal = isHeal;
}

void UIHeadFlyText::Tick() {
  if (!_transform) IsDead = true;
  if (IsDead) return;
  const float age = Time::Now() - _startTime;
  if (age < kFadeTime)
    return _transform->SetLocalScale(Vec3(Lerp(1.0f, kPeakSize, InverseLerp(kGrowTime, kFadeTime, age))));
  const float share = InverseLerp(kFadeTime, kEndTime, age);
  IsDead = age >= kEndTime;
  _transform->SetLocalScale(Vec3(IsDead ? kPeakSize : Lerp(kPeakSize, 1.0f, share)));
  Drift(share);
}

void UIHeadFlyText::Drift(float share) {
  for (const Handle<Graphic>& graphic : _canvasRendererList) {
    if (graphic) graphic->SetTint(graphic->Tint().WithAlpha(1 - share));
  }
  _transform->SetLocalPosition({Vec2(_originLocalPosition) + Vec2(_isHeal ? 1 : -1, 1) * (share * kDriftDistance), 0});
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
    const Ref<UIHeadFlyText> flying = headTextDict[place - 1];
    if (!flying->IsDead) {
      flying->Tick();
      continue;
    }
    headTextDict.erase(headTextDict.begin() + (place - 1));
    if (!flying->gameObject) continue;
    if (onFlyTextDead) onFlyTextDead(flying->unitID, flying->gameObject->InstanceId());
    _pool.Recycle(flying);
  }
}

}  // namespace quorvel
