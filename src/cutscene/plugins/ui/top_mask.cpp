/*
 * Keeps a tinted image stretched over the screen in step with three public fields, and separately
 * turns trigger shapes into regions for the regional cutscene data. Awake prepares the overlay
 * canvas, init finds or makes the image below it, each playing update copies the wanted state onto
 * it, and destroy removes it. The shape calculation is static and shares no state with the mask.
 */
#include "cutscene/plugins/ui/top_mask.h"

#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/graphics/images.h"
#include "foundation/instance_creator.h"

namespace quorvel::cinema::plugins {

void TopMaskController::_OnAwake() {
  Handle<Canvas> canvas = GetComponent<Canvas>();
  if (!canvas) canvas = GetSceneObject()->AddComponent<Canvas>();
  canvas->SetMode(CanvasMode::Overlay);
}

void TopMaskController::_OnInit() {
  // A mask given beforehand wins, then the first child of that name, then a new object. A child
  // without a SpriteImage leaves Mask empty, and the playing update then does nothing.
  if (!Mask) {
    Handle<Transform> child;
    for (Transform* each : GetTransform()->Children())
      if (each->Name() == _maskName) {
        child = each;
        break;
      }
    if (child) {
      Mask = child->GetComponent<SpriteImage>();
    } else {
      const Handle<SceneObject> made = InstanceCreator::New(_maskName, InstanceCreator::kNoCatalogue);
      Mask = made->AddComponent<SpriteImage>();
      const Handle<RectTransform> rect = made->GetComponent<RectTransform>();
      rect->SetParent(GetTransform(), false);
      // Anchors on opposite corners with a zero size delta make the image fill its parent,
      // whatever the parent's size.
      rect->SetAnchors({0, 0}, {1, 1});
      rect->SetSizeDelta({0, 0});
      rect->SetAnchoredPosition({0, 0});
      rect->SetLocalPosition({0, 0, 0});
      rect->SetPivot({0.5f, 0.5f});
    }
  }
  if (Mask) _maskGo = Mask->GetSceneObject();
}

void TopMaskController::_OnPlayingUpdate() {
  if (!Mask) return;
  // Each property is compared first, so an unchanged mask is not written to every frame.
  if (_maskGo->ActiveSelf() != Visible) _maskGo->SetActive(Visible);
  if (Mask->takesPointers != Raycast) Mask->takesPointers = Raycast;
  if (!Approximately(Mask->GetColor(), Color)) Mask->SetColor(Color);
}

void TopMaskController::_OnDestroy() {
  // The image goes with the controller, even when it was given or found rather than made here.
  if (Mask) DestroyNow(Mask->GetSceneObject());
  Mask = nullptr;
  _maskGo = nullptr;
}

std::optional<CinemaRegionalsData::RegionData> CinemaRegionalsTools::CalcRegionData(const Handle<Transform>& trans,
                                                                                    EShapeType shapeType,
                                                                                    Vec3 shapeSize, float specScale) {
  if (!trans) return std::nullopt;
  const Vec3 position = trans->Position();
  const Vec3 scale = trans->LossyScale();
  const Vec3 size = shapeSize * specScale;
  CinemaRegionalsData::RegionData region;
  if (shapeType == EShapeType::Sphere) {
    // Only the x axis counts: with scale (2, 1, 1), shape size x 0.5 and specScale 1 the radius is
    // 1.
    const float radius = scale.x * size.x;
    if (radius <= 0) return std::nullopt;
    region.pos_param_1 = position;
    region.pos_param_5 = radius;
    return region;
  }
  if (shapeType != EShapeType::Cube) return std::nullopt;
  const Vec3 box = scale * size;
  if (Dot(box, box) < 1e-10f) return std::nullopt;
  const Vec3 h = box / 2.0f;
  const Quat rotation = trans->Rotation();
  // The four corners of the box's upper face, in order round its edge. A box of (2, 1, 2) has half
  // size (1, 0.5, 1), so the first corner is (-1, 0.5, -1) from the centre before rotation.
  region.pos_param_1 = position + rotation * Vec3(-h.x, h.y, -h.z);
  region.pos_param_2 = position + rotation * Vec3(-h.x, h.y, h.z);
  region.pos_param_3 = position + rotation * Vec3(h.x, h.y, h.z);
  region.pos_param_4 = position + rotation * Vec3(h.x, h.y, -h.z);
  return region;
}

void DescribeTopMaskControllers(reflect::Registry& types) {
  types.Class<TopMaskController, MBCinemaEventBehaviour>("TopMaskController")
      .Field("Mask", &TopMaskController::Mask)
      .Field("Visible", &TopMaskController::Visible)
      .Field("Raycast", &TopMaskController::Raycast)
      .Field("Color", &TopMaskController::Color);
  types.Class<CinemaUII18NController, MBCinemaEventBehaviour>("CinemaUII18NController");
}

}  // namespace quorvel::cinema::plugins
