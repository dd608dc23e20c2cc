#pragma once

#include <vector>

#include "foundation/singleton_component.h"
#include "graphics/shader_globals.h"

namespace quorvel {

class Camera;
class CameraControl;
class CommandBuffer;
class DistortionContorl;
class DistortionObj;
class Light;
class PostEffect;
class PostEffectQueue2;
class RenderTexture;
class SceneCamera;

/// Owns the scene cameras, the main camera's post effects, the directional lights and the shaders' global values.
/// It takes the engine's main camera as it is made.
class GameGraphics final : public SingletonComponent<GameGraphics>, public ShaderPropertyIds {
 public:
  using SceneCameras = std::vector<Handle<SceneCamera>>;

  /// The bits of `SetAAEnable`.
  static constexpr int AAType_MSAA = 1;
  static constexpr int AAType_TAA = 2;

  /// The switch of dynamic resolution for every scene camera.
  static inline bool DYNAMIC_RESOLUTION_ENABLE = true;
  /// Kept for the scripts.
  static inline bool MSAA_ENABLE = true;
  /// As the last `CheckCameraInWater` found it.
  static inline bool MainCameraInWater = false;
  /// The lowest profile level that draws distortion.
  static inline int DISTORTION_ENABLE_PROFILE_LEVEL = 4;
  /// From the host player.
  static inline float DISTORTION_DISTANCE = 20;

  GameGraphics();
  ~GameGraphics() override;

  /// Never on the foldable phone.
  static bool TAA_ENABLE();
  static void SetTaaEnable(bool enable) { _taa_enable = enable; }
  /// At `DISTORTION_ENABLE_PROFILE_LEVEL` or above, while the switch is on; a failure to record it switches it off.
  static bool DistortionEnable();
  static void SetDistortionEnable(bool enable) { _distortionEnabel = enable; }

  // Cameras

  /// None before `InitMainCamera`.
  Handle<SceneCamera> MainCamCtrl() const { return _mainCamCtrl; }
  /// In drawing order. It may hold dead entries.
  const std::vector<Handle<CameraControl>>& CameraQueue() const { return _cameraQueue; }
  /// Makes this camera the main scene camera, first in the queue, with dynamic resolution and distortion and without
  /// temporal anti-aliasing. None, or a failure, is logged.
  void InitMainCamera(Handle<Camera> cam);
  void ReleaseMainCamera();
  /// Without a camera it makes a copy of the main one, and throws when there is none.
  Handle<SceneCamera> CopyCreateCamera(Handle<Camera> camera, bool taa, bool dynamicR);
  /// Destroys the main camera's control, or any other camera's whole object.
  void ReleaseCamera(Handle<SceneCamera> cameraCtrl);
  /// Releases and destroys every listed scene camera, from the last.
  void ReleaseAllCameras();
  /// Nothing without a main camera.
  void SetMainCameraRenderEnable(bool enable);
  /// These four log a camera that is none and do nothing.
  void SetCameraActive(Handle<SceneCamera> camera, bool active);
  void SetCameraTaaEnable(Handle<SceneCamera> camera, bool enable);
  void SetCameraDynamicResolutionEnable(Handle<SceneCamera> camera, bool enable);
  void SetCameraDistortionEnable(Handle<SceneCamera> camera, bool enable);
  /// None is the main camera. Multisampling goes off whatever the mask.
  void SetAAEnable(Handle<SceneCamera> camera, int aaMask, bool enable);
  /// Writes `enable` into every camera's flag, and answers all of them or none.
  const SceneCameras& GetRenderEnableCameraList(bool enable);
  /// Renders the queue's cameras now.
  void Render();
  /// The object's camera, made if need be, without occlusion culling, high dynamic range or multisampling.
  static Handle<Camera> AddCamera(SceneObject& object);

  // Post effects

  /// The main camera's chain, which alone is ticked. Never none.
  const Ref<PostEffectQueue2>& PostEffectQueue() const { return _postEffectQueue; }
  /// Gives the main camera a fresh chain with the day-time vignetting begun; logged and nothing without a main camera.
  void InitMainCameraPostEffect();
  /// Gives the camera a chain if it has none, and initialises it; `RemovePostEffect` releases it. Both log a camera
  /// that is none.
  void AddPostEffect(Handle<SceneCamera> camera);
  void RemovePostEffect(Handle<SceneCamera> camera);
  /// Begins the effect on the camera's chain; none, logged, without a chain.
  Ref<PostEffect> PlayPostEffect(Handle<SceneCamera> camera, const std::string& name, const std::string& type);

  // Roots and lights, each made on first use

  Handle<Transform> GraphicsRoot() { return Root(_graphicsRoot, GRAPHICS); }
  /// Its rotation is the main light's.
  Handle<Transform> LightRoot() { return Root(_lightRoot, LIGHT_ROOT); }
  /// Has the pose of the scene camera that was culled last.
  Handle<Transform> CamFollowNode() { return Root(_cameraFollowNode, CAMERA_FOLLOW); }
  /// The light root's rotation; no rotation before there is one.
  Quat MainLightRot();
  void SetMainLightRot(Quat rotation);
  /// The scene's directional light under the light root, with hard shadows.
  Handle<Light> SceneLight();
  /// On only while a render-target camera draws.
  Handle<Light> UILight();
  /// The parent's child of that name, activated, or a new one at the parent's pose; a directional light without
  /// shadows.
  static Handle<Light> CreateLight(std::string_view name, Transform& parent, int cullingMask);
  /// The parent's child of that name, or a new one at its origin.
  static Handle<Transform> GetOrCreateChild(Handle<Transform> parent, std::string_view name);
  /// The values that every shader gets each frame: loop times, screen size, host and light.
  ShaderGlobalProperty& ShaderProperty() const { return *_shaderGlobalProperty; }

  // Distortion and water

  /// These two add an object unless it is listed already; the two `RemoveDistortion` take it out.
  void AddDistortion(DistortionObj& object);
  void AddDistortion(DistortionContorl& control);
  void RemoveDistortion(DistortionObj& object);
  void RemoveDistortion(DistortionContorl& control);
  /// Records the copy of the scene and the near, visible distortions. A failure switches distortion off.
  void SetUpDistortionCommandBuffer(CommandBuffer& cmd);
  /// Whether the control is active, its renderer is enabled and the scene's frustum holds its bounds.
  static bool CanDistortionControlRender(const DistortionContorl& control);
  /// Gives the copy of the scene back.
  void ReleaseDistortion();
  /// Compares the main camera's height with the water's; a change is stored and told to `OnCameraInWaterNotify`.
  void CheckCameraInWater();
  /// Entering the water begins the screen disturbance on the main chain; leaving ends it.
  void OnCameraInWaterNotify(bool inWater);

  /// Every scene camera that `InitMainCamera` or `CopyCreateCamera` made; empty after `ReleaseAllCameras`.
  SceneCameras CameraList;
  /// A slot for the scripts.
  Handle<SceneCamera> currentActiveCam;
  /// Whether the scene cameras switch the grid fade on.
  bool GridFadeEnable = true;
  /// The copy of the camera's picture that the distortion shaders sample, or none.
  Ref<RenderTexture> distortionRT;
  std::vector<Handle<DistortionObj>> distortionObjList;
  std::vector<Handle<DistortionContorl>> distortionContorlList;

 private:
  static constexpr std::string_view GRAPHICS = "Graphics";
  static constexpr std::string_view LIGHT_ROOT = "LightRoot";
  static constexpr std::string_view CAMERA_FOLLOW = "CameraFollowRoot";

  void OnSingletonInit() override;
  void OnSingletonRelease() override;
  void OnDestroy() override;
  void OnFrame() override;
  void DistortionInit();
  void RecordDistortion(CommandBuffer& cmd);
  Handle<Transform> Root(Handle<Transform>& slot, std::string_view name);

  static inline bool _taa_enable = true;
  static inline bool _distortionEnabel = true;

  std::vector<Handle<CameraControl>> _cameraQueue;
  SceneCameras activeList;
  Handle<SceneCamera> _mainCamCtrl;
  Handle<Transform> _graphicsRoot, _lightRoot, _cameraFollowNode;
  Handle<Light> _sceneLight, _uiLight;
  Ref<PostEffectQueue2> _postEffectQueue;
  Ref<ShaderGlobalProperty> _shaderGlobalProperty;
  int _id = 0;
  bool _ownsBatches = false;
};

void DescribeGameGraphics(reflect::Registry& types);

}  // namespace quorvel
