/*
 * Finds the canvas that governs a transform, and fits root canvases to the screen or to a camera's
 * view. A setter that changes a value calls Fit, which asks an enabled CanvasScaler for the
 * factor, sizes the rectangle in canvas units and then scales and places it. World canvases and
 * those inside another canvas are not fitted. Drawing is left to CanvasContent, which is cleared
 * when the canvas is disabled.
 */
#include "engine/widgets/canvas/canvas.h"

#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/widgets/canvas/canvas_content.h"
#include "engine/widgets/canvas/widget_system.h"

namespace quorvel {
namespace {

constexpr float kSmallestScaleFactor = 0.01f;

// Fit divides by the factor, so zero and negative values become 0.01, while NaN and infinity
// become 1.
float UsableFactor(float factor) { return std::isfinite(factor) ? std::max(factor, kSmallestScaleFactor) : 1; }

}  // namespace

Canvas::Canvas(CanvasMode mode) : _mode(mode), _content(std::make_unique<CanvasContent>(*this)) {}

Canvas::~Canvas() = default;

Handle<Canvas> Canvas::Around(const Handle<Transform>& transform) {
  for (Handle<Transform> node = transform; node; node = node->Parent()) {
    const Handle<RectTransform> rect = node.As<RectTransform>();
    if (rect && rect->parts.canvas && rect->parts.canvas->Enabled()) return rect->parts.canvas;
  }
  return nullptr;
}

Handle<Canvas> Canvas::RootCanvas() {
  const Handle<Canvas> outer = Around(GetTransform()->Parent());
  return outer ? outer->RootCanvas() : Handle(this);
}

void Canvas::SetMode(CanvasMode mode) {
  if (Assign(_mode, mode)) Fit();
}

void Canvas::SetCamera(Handle<Camera> camera) {
  if (Assign(_camera, camera)) Fit();
}

void Canvas::SetPlaneDistance(float distance) {
  if (Assign(_planeDistance, distance)) Fit();
}

void Canvas::SetScaleFactor(float factor) {
  if (Assign(_scaleFactor, UsableFactor(factor))) Fit();
}

Handle<Camera> Canvas::PointerCamera() {
  const Canvas& root = *RootCanvas();
  if (root.IsOverlay()) return nullptr;
  return root._camera ? root._camera : Camera::Main();
}

void Canvas::Fit() {
  if (!IsLive() || _mode == CanvasMode::World || RootCanvas() != this) return;
  // A root that is neither an overlay nor in the world has a camera, by the definition of
  // IsOverlay.
  const Vec2 pixels = IsOverlay() ? Screen::Size() : _camera->PixelRect().Size();
  if (pixels.x < 1 || pixels.y < 1) return;
  if (const Handle<CanvasScaler> scaler = GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) {
    // Set directly, since SetScaleFactor would call Fit again.
    _scaleFactor = UsableFactor(scaler->FactorFor(pixels));
  }
  RectTransform& rect = *GetRectTransform();
  rect.SetPivot(Vec2(0.5f));
  // A screen of 1920 by 1080 at factor 1.5 gives 1280 by 720 units, which an overlay's local scale
  // turns back into pixels.
  rect.SetSize(pixels / _scaleFactor);
  if (!IsOverlay()) return PlaceBeforeCamera(rect);
  rect.SetLocalScale(Vec3(_scaleFactor));
  rect.SetRotation(kNoRotation);
  rect.SetPosition({pixels * 0.5f, 0});
}

void Canvas::PlaceBeforeCamera(RectTransform& rect) const {
  const Transform& eye = *_camera->GetTransform();
  const float halfHeight = _camera->orthographic ? _camera->orthographicSize
                                                 : _planeDistance * std::tan(_camera->fieldOfView * kDegToRad / 2);
  // The parent's scale multiplies the local one, so it is divided out. At 60 degrees and distance
  // 100 the view is about 115.5 high, which scales a canvas of 720 units by about 0.16.
  const float outerScale = rect.Parent() ? rect.Parent()->LossyScale().y : 1;
  if (outerScale != 0) rect.SetLocalScale(Vec3(2 * halfHeight / rect.Size().y / outerScale));
  rect.SetRotation(eye.Rotation());
  rect.SetPosition(eye.Position() + eye.Forward() * _planeDistance);
}

// Set at creation and kept while disabled, because CanvasContent must still find a disabled canvas
// to hide what is below it.
void Canvas::OnCreate() { GetRectTransform()->parts.canvas = this; }

void Canvas::OnEnable() {
  WidgetSystem::Add(*this);
  Fit();
}

void Canvas::OnDisable() {
  WidgetSystem::Remove(*this);
  _content->Clear();
}

float CanvasScaler::FactorFor(Vec2 screenSize) const {
  // For 2560 by 720 against 1280 by 720 the ratios are 2 and 1: Expand takes 1, Shrink 2, and
  // Match at one half about 1.41. The lower bound of 1 prevents a division by a zero reference
  // size.
  const Vec2 ratio = screenSize / glm::max(referenceSize, Vec2(1));
  if (rule == Rule::Expand) return std::min(ratio.x, ratio.y);
  if (rule == Rule::Shrink) return std::max(ratio.x, ratio.y);
  // Blended as logarithms, so that twice the width and half the height cancel out.
  const float share = Clamp01(matchHeight);
  return std::pow(ratio.x, 1 - share) * std::pow(ratio.y, share);
}

void DescribeCanvasKinds(reflect::Registry& types) {
  types.Enum<CanvasMode::Overlay, CanvasMode::Camera, CanvasMode::World>("CanvasMode");
  types.Enum<CanvasScaler::Rule::Match, CanvasScaler::Rule::Expand, CanvasScaler::Rule::Shrink>("CanvasScaleRule");
}

void DescribeCanvas(reflect::Registry& types) {
  // Properties with a setter go through it, so a changed value also refits the canvas; the plain
  // fields are read when the canvas is next collected or submitted.
  types.Class<Canvas, Widget>("Canvas")
      .Property("Mode", &Canvas::Mode, &Canvas::SetMode, reflect::kStored)
      .Property("Camera", &Canvas::GetCamera, &Canvas::SetCamera, reflect::kStored)
      .Property("PlaneDistance", &Canvas::PlaneDistance, &Canvas::SetPlaneDistance, reflect::kStored)
      .Property("ScaleFactor", &Canvas::ScaleFactor, &Canvas::SetScaleFactor, reflect::kStored)
      .Property("RootCanvas", &Canvas::RootCanvas)
      .Property("PointerCamera", &Canvas::PointerCamera)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("sortsItself", &Canvas::sortsItself)
      .Field("takesPointers", &Canvas::takesPointers)
      .Field("hasExtraChannels", &Canvas::hasExtraChannels);
  types.Class<CanvasScaler, Widget>("CanvasScaler")
      .Field("referenceSize", &CanvasScaler::referenceSize)
      .Field("rule", &CanvasScaler::rule)
      .Field("matchHeight", &CanvasScaler::matchHeight);
}

}  // namespace quorvel
