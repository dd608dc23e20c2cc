#pragma once

#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/scene/camera.h"
#include "foundation/singleton_component.h"

namespace quorvel {

class SceneCamera;

/// Hands out the textures and cameras of views that scripts draw off screen.
class RenderTargetManager final : public SingletonComponent<RenderTargetManager> {
 public:
  /// The field of view (degrees) and clip planes (world units) of new render-target cameras.
  static inline float CAMERA_DEFAULT_FOV = 50, CAMERA_DEFAULT_NEAR_CLIP_PLANE = 0.2f,
                      CAMERA_DEFAULT_FAR_CLIP_PLANE = 500;
  /// Larger textures are never cached.
  static inline int DESTROY_RT_SIZE = 1024;

  /// None for a side below 1. An unknown depth or format becomes 0.
  Ref<RenderTexture> CreateRenderTexture(int width, int height, int depth, int format, std::string_view name);
  /// Copies `tex` over `rt`; nothing unless both exist.
  void ClearRenderTexture(Ref<RenderTexture> rt, Ref<Texture> tex);
  /// False for a texture that is not handed out.
  bool DestroyRenderTexture(Ref<RenderTexture> rt, bool cached);
  /// Whether `RT_MAX_COUNT` textures are handed out.
  bool IsRTMax() const { return std::ssize(_usingList) >= RT_MAX_COUNT; }
  /// Destroys the kept textures at once.
  void ReleaseCache();
  /// Destroys the kept and the handed-out textures at once.
  void DestroyRenderTextures();
  /// It draws under the UI's light. The caller sets its target.
  Handle<Camera> CreateRTCamera(std::string_view name, bool useCamEffect);
  /// Releases its post effects and destroys its object; nothing for none.
  void DestroyRTCamera(Handle<Camera> cam);
  /// A mirror beside `camera`, which it reflects; none when its template can not be loaded.
  Handle<Transform> CreateMirrorReflect(Camera& camera);

  /// Only advice: more can be made.
  int RT_MAX_COUNT = 8;

 private:
  void OnSingletonRelease() override { DestroyRenderTextures(); }

  std::vector<Ref<RenderTexture>> _unuseList, _usingList;
  // Each camera with effects keeps its own control, so destroying one camera never takes another's object along.
  std::vector<Handle<SceneCamera>> _effectControls;
};

/// Draws what the listed cameras see mirrored in its object's plane into "_ReflectionTex" of its materials.
class MirrorReflection final : public Component {
 public:
  /// The object is active while it has a camera.
  void AddCameraToReflect(Handle<Camera> camera);
  void RemoveCameraToReflect(Handle<Camera> camera);
  void ClearCameraToReflect() { _camerasToReflect.clear(); }
  /// 1 above 0, -1 below it, else 0.
  static float sgn(float value) { return value > 0 ? 1.0f : value < 0 ? -1.0f : 0.0f; }

  bool disablePixelLights = true;
  int textureSize = 1024;
  int reflectLayers = -1;
  Ref<RenderTexture> reflectionTexture;

 private:
  void OnBeforeDrawn(Camera& camera) override;
  bool HearsBeforeDrawn() const override { return true; }
  void OnDisable() override;
  Camera& CreateMirrorObjects(Camera& camera);
  void Aim(Camera& mirrored, const Camera& camera) const;

  std::vector<Handle<Camera>> _camerasToReflect;
  OrderedMap<Handle<Camera>, Handle<Camera>> _reflectionCameras;
};

void DescribeRenderTargets(reflect::Registry& types);

}  // namespace quorvel
