/*
 * Hands out render textures and cameras for drawing off screen, and renders planar mirror
 * reflections. A texture moves from the in-use list to the idle list or is destroyed, and a later
 * request of the same size, depth and format takes it from the idle list again. Cameras made here
 * carry a component that switches the ambient colours and lights around their drawing. A mirror
 * keeps one hidden camera for each camera it has reflected, and renders through it just before
 * that camera draws the mirror; these hidden cameras share one texture.
 */
#include "graphics/targets/render_target_manager.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/draw.h"
#include "engine/render/quality.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/engine.h"
#include "foundation/instance_creator.h"
#include "graphics/cameras/scene_camera.h"
#include "graphics/game_graphics.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

/// Swaps the scene's light for the UI's while its camera draws.
struct RTRenderContorl final : Component, CameraListener {
  // Shared by all cameras with this component. They are copied before each draw, so a change shows
  // from the next one.
  static inline Color UISkyColor = kGray, UIEquatorColor = kGray, UIGroundColor = kGray;

  void OnBeforeCull() override {
    _ambient = {UISkyColor, UIEquatorColor, UIGroundColor};
    Swap(true);
  }
  void OnAfterDraw() override { Swap(false); }

  // Swapping the colours twice restores the scene's, so the calls must come in pairs. The lights
  // are set outright instead: after drawing, the scene's is on and the UI's is off.
  void Swap(bool toUi) {
    Atmosphere& air = Atmosphere::Current();
    std::swap(air.ambientSky, _ambient[0]);
    std::swap(air.ambientEquator, _ambient[1]);
    std::swap(air.ambientGround, _ambient[2]);
    GameGraphics::Instance().SceneLight()->SetEnabled(!toUi);
    GameGraphics::Instance().UILight()->SetEnabled(toUi);
  }

  /// The UI's colours while the camera draws, and the scene's that they replaced.
  std::array<Color, 3> _ambient;
};

// Subtracts twice the signed distance to the plane along `normal`, which must have unit length.
// With normal (0, 1, 0) and point (0, 2, 0), the position (3, 5, 1) lies 3 above the plane and
// maps to (3, -1, 1).
Mat4 CalculateReflectionMatrix(Vec3 normal, Vec3 point) {
  return Mat4(1) - 2.0f * glm::outerProduct(Vec4(normal, 0), Vec4(normal, -Dot(normal, point)));
}

/// The plane through `point` with `normal`, in the space that `view` maps the world to.
Vec4 CameraSpacePlane(const Mat4& view, Vec3 point, Vec3 normal) {
  // The normal is turned as a direction, without the view's translation, while the point below
  // takes the full transform. With an identity view, point (0, 2, 0) and normal (0, 1, 0) give the
  // plane (0, 1, 0, -2).
  const Vec3 viewNormal = Normalized(MultiplyVector(view, normal));
  return Vec4(viewNormal, -Dot(MultiplyPoint(view, point), viewNormal));
}

}  // namespace

Ref<RenderTexture> RenderTargetManager::CreateRenderTexture(int width, int height, int depth, int format,
                                                            std::string_view name) {
  if (width < 1 || height < 1) {
    Log::Warning("RenderTargetManager::GetRenderTarget size is not large than 0!");
    return nullptr;
  }
  // Reaching the limit is reported in the editor but does not stop the request; the texture is
  // still handed out.
  if (Engine::IsEditor() && IsRTMax()) {
    std::string names;
    for (const Ref<RenderTexture>& used : _usingList) names += (used ? used->Name() : "null") + ",";
    Log::Error("CreateRenderTexture {0}， RenderTargetManager::GetRenderTarget over max rt used!\n{1}", name, names);
  }
  // Unsupported arguments are replaced, not refused: a depth of 32 becomes 0, and so does a format
  // of 26 or -1. This happens before the search, so that idle textures are compared with the
  // values really used.
  if (depth != 16 && depth != 24) depth = 0;
  const auto pixels = static_cast<TargetFormat>(format < 0 || format > 25 ? 0 : format);
  return GuardedOr(nullptr, [&] {
    const auto cached = std::ranges::find_if(_unuseList, [&](const Ref<RenderTexture>& idle) {
      return idle && SizeOf(*idle) == Vec2i(width, height) && idle->DepthBits() == depth && idle->Format() == pixels;
    });
    // Holds its own reference before the erase below invalidates the iterator and drops the list's
    // entry. For a new texture that erase finds nothing.
    Ref<RenderTexture> texture =
        cached != _unuseList.end() ? *cached : MakeRef<RenderTexture>(width, height, depth, pixels);
    std::erase(_unuseList, texture);
    texture->SetName(fmt::format("RT_{0}_{1}_{2}", width, height, name));
    _usingList.push_back(texture);
    return texture;
  });
}

// Overwrites `rt` with a copy of `tex`; without a `tex` the old contents stay.
void RenderTargetManager::ClearRenderTexture(Ref<RenderTexture> rt, Ref<Texture> tex) {
  if (rt && tex) Draw::Blit(tex, rt);
}

bool RenderTargetManager::DestroyRenderTexture(Ref<RenderTexture> rt, bool cached) {
  if (!rt) Log::Warning("@ param rt is empty!");
  // Only textures on the in-use list are accepted, so a second call for the same one returns false
  // and cannot put it on the idle list twice.
  if (!rt || std::erase(_usingList, rt) == 0) return false;
  // The longer side decides, and a side of exactly `DESTROY_RT_SIZE` may still be cached. Callers
  // must ask for caching; otherwise the texture is destroyed at once.
  if (cached && std::max(rt->Width(), rt->Height()) <= DESTROY_RT_SIZE) {
    _unuseList.push_back(rt);
  } else {
    DestroyNow(rt);
  }
  return true;
}

void RenderTargetManager::ReleaseCache() {
  // The member list is emptied before the first texture is destroyed, so it never holds destroyed
  // ones.
  for (const Ref<RenderTexture>& texture : std::exchange(_unuseList, {})) DestroyNow(texture);
}

// Unlike `ReleaseCache`, this also destroys textures that callers still hold, so they must have
// stopped using them.
void RenderTargetManager::DestroyRenderTextures() {
  ReleaseCache();
  for (const Ref<RenderTexture>& texture : std::exchange(_usingList, {})) DestroyNow(texture);
}

Handle<Camera> RenderTargetManager::CreateRTCamera(std::string_view name, bool useCamEffect) {
  const Handle<Camera> camera = InstanceCreator::New(name)->AddComponent<Camera>();
  if (useCamEffect) {
    GameGraphics& graphics = GameGraphics::Instance();
    // The control is remembered so that `DestroyRTCamera` can find it by its camera and release
    // it.
    graphics.AddPostEffect(_effectControls.emplace_back(graphics.CopyCreateCamera(camera, false, false)));
  }
  // These settings come after the effect set-up, so they hold whether or not effects were asked
  // for. The mask of -1 has all bits set and thus includes every layer.
  camera->fieldOfView = CAMERA_DEFAULT_FOV;
  camera->nearClip = CAMERA_DEFAULT_NEAR_CLIP_PLANE;
  camera->farClip = CAMERA_DEFAULT_FAR_CLIP_PLANE;
  camera->cullingMask = -1;
  CameraControl::UsePlainRendering(*camera);
  camera->GetSceneObject()->AddComponent<RTRenderContorl>();
  return camera;
}

void RenderTargetManager::DestroyRTCamera(Handle<Camera> cam) {
  // The control is released while its camera still exists; the camera's object goes last. The
  // erase in between drops handles that have become null, even when `cam` itself is null.
  for (const Handle<SceneCamera>& control : _effectControls) {
    if (cam && control && control->Cam() == cam) GameGraphics::Instance().ReleaseCamera(control);
  }
  std::erase(_effectControls, nullptr);
  if (cam) InstanceCreator::Destroy(cam->GetSceneObject());
}

Handle<Transform> RenderTargetManager::CreateMirrorReflect(Camera& camera) {
  constexpr std::string_view kTemplate = "prefab/temp/mirror_reflection.prefab";
  const Ref<AnyAsset> asset = ResourceManager2::Instance().LoadResourceSync(kTemplate);
  const Handle<SceneObject> original = asset ? asset->instance() : nullptr;
  if (!original) {
    Log::Error("RenderTargetManager::CreateMirrorReflect can not load {}", kTemplate);
    return nullptr;
  }
  const Handle<SceneObject> mirror = InstanceCreator::Instantiate(*original);
  // The mirror becomes a sibling of the camera, not a child, so it does not follow the camera's
  // own movement.
  mirror->GetTransform()->SetParent(camera.GetTransform()->Parent());
  // It stays inactive until `AddCameraToReflect` turns it on. If the prefab lacks the component,
  // the inactive object is still returned.
  mirror->SetActive(false);
  mirror->SetName("mirror_reflection");
  if (const Handle<MirrorReflection> reflection = mirror->GetComponent<MirrorReflection>()) {
    reflection->AddCameraToReflect(&camera);
  }
  return mirror->GetTransform();
}

void MirrorReflection::AddCameraToReflect(Handle<Camera> camera) {
  // A camera is listed once however often it is added, so a single removal is enough.
  if (std::ranges::count(_camerasToReflect, camera) == 0) _camerasToReflect.push_back(camera);
  GetSceneObject()->SetActive(true);
}

void MirrorReflection::RemoveCameraToReflect(Handle<Camera> camera) {
  // A camera that was never drawn with the mirror has no reflection camera yet, hence the null
  // fallback. Once the last camera is gone, the whole object is switched off.
  if (std::erase(_camerasToReflect, camera) > 0) {
    // The reflection camera's object is hidden and holds nothing else, so it goes with its camera.
    if (const Handle<Camera> mirrored = _reflectionCameras.Take(camera).value_or(nullptr))
      DestroyNow(mirrored->GetSceneObject());
  }
  if (_camerasToReflect.empty()) GetSceneObject()->SetActive(false);
}

// Frees the texture and the hidden cameras, and also forgets which cameras to reflect. They have
// to be added again before the mirror renders anything.
void MirrorReflection::OnDisable() {
  DestroyNow(std::exchange(reflectionTexture, nullptr));
  for (const auto& [camera, mirrored] : std::exchange(_reflectionCameras, {})) {
    if (mirrored) DestroyNow(mirrored->GetSceneObject());
  }
  _camerasToReflect.clear();
}

Camera& MirrorReflection::CreateMirrorObjects(Camera& camera) {
  // `textureSize` is read only here, so a new value has no effect until `OnDisable` has dropped
  // the old texture.
  if (!reflectionTexture) {
    reflectionTexture = MakeRef<RenderTexture>(textureSize, textureSize, 16);
    reflectionTexture->SetName(fmt::format("MirrorReflection RT{}", InstanceId()));
  }
  Handle<Camera>& mirrored = _reflectionCameras[&camera];
  // True for a camera seen for the first time, whose map entry was just made, and for one whose
  // reflection camera has since been destroyed.
  if (!mirrored) {
    mirrored = SceneObject::Create(fmt::format("Mirror Refl Camera id{} for {}", InstanceId(), camera.InstanceId()))
                   ->AddComponent<Camera>();
    // Disabled, so that it draws when `OnBeforeDrawn` calls `Render` and not by itself each frame.
    mirrored->SetEnabled(false);
  }
  return *mirrored;
}

void MirrorReflection::Aim(Camera& mirrored, const Camera& camera) const {
  constexpr int kWaterLayer = 4;
  const Vec3 point = GetTransform()->Position(), normal = GetTransform()->Up();
  const Mat4 reflection = CalculateReflectionMatrix(normal, point);
  // World positions are mirrored first and then viewed by the original camera.
  const Mat4 view = camera.ViewMatrix() * reflection;
  // The copy has to come first, since it would overwrite the settings below, including the target.
  mirrored.CopyFrom(camera);
  mirrored.viewport = {0, 0, 1, 1};
  mirrored.extraTextures = 0;
  // Clears bit 4 whatever `reflectLayers` says: a mask of 63 becomes 47.
  mirrored.cullingMask = reflectLayers & ~(1 << kWaterLayer);
  mirrored.target = reflectionTexture;
  mirrored.SetViewMatrix(view);
  // The near plane is tilted onto the mirror, so that geometry behind the mirror does not appear
  // in the reflection.
  mirrored.SetProjection(camera.ObliqueProjection(CameraSpacePlane(view, point, normal)));
  mirrored.GetTransform()->SetPosition(MultiplyPoint(reflection, camera.GetTransform()->Position()));
  const Vec3 angles = camera.GetTransform()->EulerAngles();
  mirrored.GetTransform()->SetRotation(FromEuler({0, angles.y, angles.z}));
}

void MirrorReflection::OnBeforeDrawn(Camera& camera) {
  const Handle<Renderer> renderer = GetComponent<Renderer>();
  if (!Enabled() || !renderer || !renderer->Enabled() || !renderer->SharedMaterial()) return;
  // This also ends recursion: rendering the hidden camera may bring the call back here, but that
  // camera is not on the list.
  if (std::ranges::count(_camerasToReflect, Handle(&camera)) == 0) return;
  Camera& mirrored = CreateMirrorObjects(camera);
  Aim(mirrored, camera);
  // Saves the settings before they are changed and restores them on leaving the scope, even by an
  // exception.
  const ScopeExit restore([lights = QualityStore::Current().pixelLightCount, inverted = Draw::IsCullingInverted()] {
    QualityStore::Current().pixelLightCount = lights;
    Draw::SetCullingInverted(inverted);
  });
  if (disablePixelLights) QualityStore::Current().pixelLightCount = 0;
  // Mirroring reverses the winding of triangles. The flag is flipped rather than set, so a camera
  // that already draws inverted ends up with normal culling.
  Draw::SetCullingInverted(!Draw::IsCullingInverted());
  mirrored.Render();
  mirrored.GetTransform()->SetPosition(camera.GetTransform()->Position());
  // The texture is assigned anew for each camera, after its reflection has been rendered.
  // Materials without the property are left alone.
  for (const Ref<Material>& material : renderer->SharedMaterials()) {
    if (material && material->HasProperty("_ReflectionTex")) material->SetTexture("_ReflectionTex", reflectionTexture);
  }
}

// The strings are the names that reflection users see, so renaming a C++ member need not change
// them. The defaults fill the last parameters: for `CreateRenderTexture`, format 0 and an empty
// name.
void DescribeRenderTargets(reflect::Registry& types) {
  using Self = RenderTargetManager;
  using Mirror = MirrorReflection;
  types.Class<Self, Component>("RenderTargetManager")
      .StaticProperty("Instance", [] { return &Self::Instance(); })
      .StaticProperty("HasInstance", &Self::HasInstance)
      .StaticProperty("InstanceName", &Self::InstanceName)
      .Property("IsRelease", &Self::IsRelease)
      .StaticField("CAMERA_DEFAULT_FOV", &Self::CAMERA_DEFAULT_FOV)
      .StaticField("CAMERA_DEFAULT_NEAR_CLIP_PLANE", &Self::CAMERA_DEFAULT_NEAR_CLIP_PLANE)
      .StaticField("CAMERA_DEFAULT_FAR_CLIP_PLANE", &Self::CAMERA_DEFAULT_FAR_CLIP_PLANE)
      .StaticField("DESTROY_RT_SIZE", &Self::DESTROY_RT_SIZE)
      .Field("RT_MAX_COUNT", &Self::RT_MAX_COUNT)
      .Method("CreateRenderTexture", &Self::CreateRenderTexture, reflect::Defaults(0, std::string()))
      .Method("ClearRenderTexture", &Self::ClearRenderTexture)
      .Method("DestroyRenderTexture", &Self::DestroyRenderTexture, reflect::Defaults(false))
      .Method("IsRTMax", &Self::IsRTMax)
      .Method("ReleaseCache", &Self::ReleaseCache)
      .Method("CreateRTCamera", &Self::CreateRTCamera, reflect::Defaults(false))
      .Method("DestroyRTCamera", &Self::DestroyRTCamera)
      .Method("CreateMirrorReflect", &Self::CreateMirrorReflect);
  types.Class<RTRenderContorl, Component>("RTRenderContorl");
  types.Class<Mirror, Component>("MirrorReflection")
      .Field("disablePixelLights", &Mirror::disablePixelLights)
      .Field("textureSize", &Mirror::textureSize)
      .Field("reflectLayers", &Mirror::reflectLayers)
      .Method("AddCameraToReflect", &Mirror::AddCameraToReflect)
      .Method("RemoveCameraToReflect", &Mirror::RemoveCameraToReflect)
      .Method("ClearCameraToReflect", &Mirror::ClearCameraToReflect)
      .StaticMethod("sgn", &Mirror::sgn);
}

}  // namespace quorvel
