#include "camera/close_model_hider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/numeric.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace quorvel {

float CloseModelHider::NearPlaneReach(const Camera& camera) {
  const float halfHeight =
      camera.orthographic ? camera.orthographicSize : camera.nearClip * std::tan(camera.fieldOfView * 0.5f * kDegToRad);
  const float halfWidth = halfHeight * camera.Aspect();
  return std::sqrt(camera.nearClip * camera.nearClip + halfHeight * halfHeight + halfWidth * halfWidth);
}

bool CloseModelHider::IsHidden(const Renderer& renderer) const {
  return std::ranges::any_of(_hidden, [&](const Hidden& hidden) { return hidden.renderer.Get() == &renderer; });
}

bool CloseModelHider::Touches(Vec3 eye, float reach, Renderer& part) {
  // Only the model's own surfaces count: the box of an effect, a trail or a line on it, such as a spark in the hand or
  // a bolt's flight, may reach far from the model, and they are seen from inside as from outside.
  auto* const bent = dynamic_cast<SkinnedRenderer*>(&part);
  if (!bent && !dynamic_cast<MeshRenderer*>(&part)) return false;
  if (!Touches(eye, reach, part.WorldBounds())) return false;
  if (!bent || !bent->SharedMesh()) return true;
  if (!_pose) _pose = MakeRef<Mesh>();
  bent->Bake(*_pose);
  return Touches(eye, reach, Bounds::Around(_pose->Positions()).Transformed(bent->GetTransform()->LocalToWorld()));
}

void CloseModelHider::Update(const Camera& camera, const Handle<Transform>& followed) {
  if (followed != _followed) {
    Release();
    _followed = followed;
  }
  const Handle<SceneObject> model = followed ? followed->GetSceneObject() : nullptr;
  if (!model) return Release();
  // A part that has left the model since, such as a skin put back in its pool or a dropped sword, is shown at once.
  std::erase_if(_hidden, [&](const Hidden& hidden) {
    if (hidden.renderer && hidden.renderer->GetTransform()->IsChildOf(*followed)) return false;
    Show(hidden);
    return true;
  });
  // A part that is switched off, inactive or cast only as a shadow is not seen, unless this hider made it so.
  const std::vector<Handle<Renderer>> parts = model->GetComponentsInChildren<Renderer>(true);
  const auto isDrawn = [&](Renderer& part) {
    if (IsHidden(part)) return true;
    return part.IsLive() && part.shadowCasting != ShadowCasting::ShadowsOnly && !part.DrawsNothing();
  };
  const Vec3 eye = camera.GetTransform()->Position();
  const float reach = NearPlaneReach(camera);
  const bool isClose = std::ranges::any_of(
      parts, [&](const Handle<Renderer>& part) { return part && isDrawn(*part) && Touches(eye, reach, *part); });
  if (!isClose) return Release();
  for (const Handle<Renderer>& part : parts) {
    if (!part || IsHidden(*part) || !isDrawn(*part)) continue;
    _hidden.push_back({part, part->shadowCasting});
    if (part->shadowCasting == ShadowCasting::Off) {
      part->SetEnabled(false);
    } else {
      part->shadowCasting = ShadowCasting::ShadowsOnly;
    }
  }
}

void CloseModelHider::Show(const Hidden& hidden) {
  if (!hidden.renderer) return;
  if (hidden.casting == ShadowCasting::Off) {
    hidden.renderer->SetEnabled(true);
  } else {
    hidden.renderer->shadowCasting = hidden.casting;
  }
}

void CloseModelHider::Release() {
  for (const Hidden& hidden : std::exchange(_hidden, {})) Show(hidden);
}

}  // namespace quorvel
