/*
 * Keeps the list of enabled cameras and does the geometry of a camera: its matrices, its pixel
 * area and the conversions between world, viewport and screen points. Matrices are computed on
 * each call from the settings and the transform unless a custom one is set, so there is no cached
 * value to refresh. The conversions build on `ViewMatrix`, `Projection` and `PixelRect`, and a
 * custom matrix therefore reaches them too. Rendering itself is handed to `CameraPass`, with a
 * flag against re-entry.
 */
#include "engine/render/scene/camera.h"

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/pipeline/camera_pass.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

struct Cameras {
  std::vector<Handle<Camera>> enabled;
};

Vec2 TargetSize(const Camera& camera) {
  return camera.target ? Vec2(camera.target->Width(), camera.target->Height()) : Screen::Size();
}

}  // namespace

Mat4 PerspectiveProjection(float fieldOfView, float aspect, float nearClip, float farClip) {
  // The clamp keeps the tangent finite and above zero. 60 degrees with a near plane of 0.3 gives a
  // top of 0.3 * tan(30°), about 0.173.
  const float top = nearClip * std::tan(Clamp(fieldOfView, 1e-3f, 179.0f) * kDegToRad / 2);
  return glm::frustumRH_NO(-top * aspect, top * aspect, -top, top, nearClip, farClip);
}

Mat4 OrthographicProjection(float left, float right, float bottom, float top, float nearClip, float farClip) {
  return glm::orthoRH_NO(left, right, bottom, top, nearClip, farClip);
}

Mat4 ViewFrom(Vec3 position, Quat rotation) {
  const Quat back = Inverse(rotation);
  Mat4 view = ComposeMatrix(back * -position, back, kOne);
  // Negates the z row of the matrix, since objects face +z but view space looks down -z: for an
  // unturned eye at the origin, (0, 0, 5) becomes (0, 0, -5). This mirrors the space.
  for (int column = 0; column < 4; ++column) view[column].z = -view[column].z;
  return view;
}

// When several cameras carry the tag, the one enabled earliest wins.
Handle<Camera> Camera::Main() {
  for (const Handle<Camera>& camera : AllEnabled()) {
    if (camera->GetSceneObject()->Tag() == kMainCameraTag) return camera;
  }
  return nullptr;
}

Handle<Camera> Camera::Current() { return CameraPass::CurrentCamera(); }
std::span<const Handle<Camera>> Camera::AllEnabled() { return Global<Cameras>().enabled; }
void Camera::OnEnable() { Global<Cameras>().enabled.emplace_back(this); }
// Erasing keeps the order of the rest, on which `Main` and the drawing order of cameras with equal
// depth rely.
void Camera::OnDisable() { std::erase(Global<Cameras>().enabled, this); }

void Camera::Render() {
  // A listener may call `Render` on the camera that is calling it. The guard that clears the flag
  // is made only after this test, so such a nested call cannot clear the flag of the outer one.
  if (std::exchange(_isRendering, true)) return;
  const ScopeExit done([this] { _isRendering = false; });
  CameraPass::Run(*this);
}

void Camera::CopyFrom(const Camera& other) {
  // Assigns just the settings part. Command buffers, the replacement shader and the previous
  // view-projection stay this camera's own.
  static_cast<CameraSettings&>(*this) = other;
  _custom = other._custom;
  GetSceneObject()->SetLayer(other.GetSceneObject()->Layer());
  GetTransform()->SetPosition(other.GetTransform()->Position());
  GetTransform()->SetRotation(other.GetTransform()->Rotation());
}

Rect Camera::PixelRect() const {
  const Vec2 size = TargetSize(*this);
  // Rounds the edges, not the size, so viewports that share an edge meet without a gap: thirds of
  // 1000 pixels have edges at 333 and 667 and widths of 333, 334 and 333.
  const auto toPixels = [size](Vec2 corner) { return glm::round(glm::clamp(corner, 0.0f, 1.0f) * size); };
  return Rect::FromMinMax(toPixels(viewport.Min()), toPixels(viewport.Max()));
}

void Camera::SetPixelRect(Rect pixels) {
  // Stored as fractions, so the pixel area follows a later change of the target's size. Values
  // outside the target are kept, and `PixelRect` clamps them when it reads.
  viewport = Rect::FromMinMax(pixels.Min() / TargetSize(*this), pixels.Max() / TargetSize(*this));
}

float Camera::Aspect() const {
  // At least one pixel each way, so an empty viewport does not divide by zero.
  const Vec2 size = glm::max(PixelRect().Size(), 1.0f);
  return _custom.aspect.value_or(size.x / size.y);
}

Mat4 Camera::ViewMatrix() const {
  return _custom.view ? *_custom.view : ViewFrom(GetTransform()->Position(), GetTransform()->Rotation());
}

Mat4 Camera::Projection() const {
  // A custom projection is used whole: the field of view, the aspect and the clip planes then have
  // no say in it.
  if (_custom.projection) return *_custom.projection;
  if (!orthographic) return PerspectiveProjection(fieldOfView, Aspect(), nearClip, farClip);
  const float halfWidth = orthographicSize * Aspect();
  return OrthographicProjection(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClip, farClip);
}

void Camera::ResetProjection() {
  _custom.projection.reset();
  // Drops the unjittered matrix as well, or motion would still be measured with one that belonged
  // to the projection just removed.
  _custom.unjittered.reset();
}

Mat4 Camera::ObliqueProjection(Vec4 clipPlane) const {
  Mat4 projection = Projection();
  // The view-space point that projects to the far corner on the side the plane faces, with a clip
  // w of 1.
  const Vec4 farCorner = Inverse(projection) * Vec4(Sign(clipPlane.x), Sign(clipPlane.y), 1, 1);
  const Vec4 scaled = clipPlane * (2 / Dot(clipPlane, farCorner));
  // Makes clip z + w equal to the scaled plane's dot product with the point. On the plane that is
  // 0, so z = -w, the near limit. At the far corner it is 2, so z = 1, the far limit. The plane
  // must not pass through that corner, as the scale would divide by zero.
  for (int column = 0; column < 4; ++column) projection[column].z = scaled[column] - projection[column].w;
  return projection;
}

Vec3 Camera::WorldToViewport(Vec3 world) const {
  const Vec3 inView = MultiplyPoint(ViewMatrix(), world);
  const Vec4 clip = Projection() * Vec4(inView, 1);
  // With a perspective projection w is 0 for points level with the eye, which cannot be divided.
  // The z given back is the distance along the view axis and is negative behind the camera.
  return {clip.w == 0 ? Vec2() : Vec2(clip) / clip.w * 0.5f + 0.5f, -inView.z};
}

Vec3 Camera::ViewportToWorld(Vec3 point) const {
  // At a known depth the projection is linear in x and y; solving that avoids the poor precision of clip z.
  const Mat4 projection = Projection();
  // The point on the view axis at this depth supplies w and any off-centre shift. With a 90 degree
  // view, an aspect of 1 and a depth of 10, w is 10: a viewport x of 0.75 is 0.5 in clip terms, so
  // 5 is wanted and x comes out as 5.
  const Vec4 onAxis = projection * Vec4(0, 0, -point.z, 1);
  const Vec2 wanted = (Vec2(point) * 2.0f - 1.0f) * onAxis.w - Vec2(onAxis);
  const Vec2 across = glm::inverse(glm::mat2(projection)) * wanted;
  return MultiplyPoint(Inverse(ViewMatrix()), {across, -point.z});
}

Vec3 Camera::ViewportToScreen(Vec3 point) const {
  const Rect area = PixelRect();
  // Includes the viewport's offset: in the right half of an 800 pixel wide target, x 0.5 is 400 +
  // 0.5 * 400 = 600.
  return {area.Min() + Vec2(point) * area.Size(), point.z};
}

Vec3 Camera::ScreenToViewport(Vec3 point) const {
  const Rect area = PixelRect();
  return {(Vec2(point) - area.Min()) / glm::max(area.Size(), 1.0f), point.z};
}

Ray Camera::ViewportRay(Vec2 point) const {
  constexpr float kAimDistance = 100;
  const Vec3 start = ViewportToWorld({point, nearClip});
  // Taking the direction from two depths serves both projections: rays spread out in perspective
  // and run parallel in orthographic.
  return {start, ViewportToWorld({point, nearClip + kAimDistance}) - start};
}

void Camera::AddCommands(CameraStage stage, Ref<CommandBuffer> commands) {
  if (!commands) FailNull();
  // Appends without looking for duplicates, so a buffer added twice is listed twice.
  _commands.emplace_back(stage, std::move(commands));
}

void Camera::RemoveCommands(CameraStage stage, const Ref<CommandBuffer>& commands) {
  // Removes every entry with both this stage and this buffer. The same buffer at another stage
  // stays.
  std::erase_if(_commands, [&](const auto& added) { return added.first == stage && added.second == commands; });
}

void Camera::SetReplacementShader(Ref<Shader> shader, std::string tag) {
  _replacement = std::move(shader);
  _replacementTag = std::move(tag);
}

namespace {

// `&Camera::depth` has the type of a member of `CameraSettings`, where the field is declared.
// Converting it lets the registration below see a member of `Camera`.
template <class T>
constexpr T Camera::*OfCamera(T CameraSettings::*setting) {
  return setting;
}

}  // namespace

void DescribeCamera(reflect::Registry& types) {
  types.Enum<ClearMode::Sky, ClearMode::Color, ClearMode::Depth, ClearMode::Nothing>("ClearMode");
  using Stage = CameraStage;
  types.Enum<Stage::BeforeDepth, Stage::AfterDepth, Stage::BeforeOpaque, Stage::AfterOpaque, Stage::BeforeTransparent,
             Stage::AfterTransparent>("CameraStage");
  // Setting `Aspect`, `ViewMatrix` or `Projection` stores an override, which is why the reset
  // methods are described with them. `PixelWidth` and `PixelHeight` come from `PixelRect` and have
  // no setter.
  types.Class<Camera, Component>("Camera")
      .StaticProperty("Main", &Camera::Main)
      .StaticProperty("Current", &Camera::Current)
      .Field("fieldOfView", OfCamera(&Camera::fieldOfView))
      .Field("nearClip", OfCamera(&Camera::nearClip))
      .Field("farClip", OfCamera(&Camera::farClip))
      .Field("orthographic", OfCamera(&Camera::orthographic))
      .Field("orthographicSize", OfCamera(&Camera::orthographicSize))
      .Field("depth", OfCamera(&Camera::depth))
      .Field("cullingMask", OfCamera(&Camera::cullingMask))
      .Field("cullDistances", OfCamera(&Camera::cullDistances), reflect::kUnstored)
      .Field("cullsSpherically", OfCamera(&Camera::cullsSpherically))
      .Field("skipTransparentRender", OfCamera(&Camera::skipTransparentRender), reflect::kUnstored)
      .Field("clearMode", OfCamera(&Camera::clearMode))
      .Field("backgroundColor", OfCamera(&Camera::backgroundColor))
      .Field("sky", OfCamera(&Camera::sky))
      .Field("viewport", OfCamera(&Camera::viewport))
      .Field("target", OfCamera(&Camera::target))
      .Field("display", OfCamera(&Camera::display))
      .Field("extraTextures", OfCamera(&Camera::extraTextures))
      .Field("allowsHdr", OfCamera(&Camera::allowsHdr))
      .Field("showsGizmos", OfCamera(&Camera::showsGizmos))
      .Field("allowsMultisampling", OfCamera(&Camera::allowsMultisampling))
      .Field("usesOcclusionCulling", OfCamera(&Camera::usesOcclusionCulling))
      .Property("PixelRect", &Camera::PixelRect, &Camera::SetPixelRect)
      .Property("PixelWidth", &Camera::PixelWidth)
      .Property("PixelHeight", &Camera::PixelHeight)
      .Property("Aspect", &Camera::Aspect, &Camera::SetAspect)
      .Property("ViewMatrix", &Camera::ViewMatrix, &Camera::SetViewMatrix)
      .Property("Projection", &Camera::Projection, &Camera::SetProjection)
      .Method("ResetAspect", &Camera::ResetAspect)
      .Method("ResetViewMatrix", &Camera::ResetViewMatrix)
      .Method("ResetProjection", &Camera::ResetProjection)
      .Method("Render", &Camera::Render)
      .Method("CopyFrom", &Camera::CopyFrom)
      .Method("WorldToViewport", &Camera::WorldToViewport)
      .Method("ViewportToWorld", &Camera::ViewportToWorld)
      .Method("WorldToScreen", &Camera::WorldToScreen)
      .Method("ScreenToWorld", &Camera::ScreenToWorld)
      .Method("ViewportRay", &Camera::ViewportRay)
      .Method("ScreenRay", &Camera::ScreenRay)
      .Method("AddCommands", &Camera::AddCommands)
      .Method("RemoveCommands", &Camera::RemoveCommands)
      .Method("RemoveAllCommands", &Camera::RemoveAllCommands)
      .Method("SetReplacementShader", &Camera::SetReplacementShader, Defaults(""));
}

}  // namespace quorvel
