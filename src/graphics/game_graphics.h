#pragma once

#include <vector>

#include "core/singleton_component.h"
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

  static inline bool DYNAMIC_RESOLUTION_ENABLE = true;
  /// Kept for the scripts.
  static inline bool MSAA_ENABLE = true;
  static inline bool MainCameraInWater = false;
  static inline int DISTORTION_ENABLE_PROFILE_LEVEL = 4;
  /// From the host player.
  static inline float DISTORTION_DISTANCE = 20;

  GameGraphics();
  ~GameGraphics() override;

  /// Never on the foldable phone.
  static bool TAA_ENABLE();
  static void SetTaaEnable(bool enable) { _taa_enable = enable; }
  static bool DistortionEnable();
  static void SetDistortionEnable(bool enable) { _distortionEnabel = enable; }

  // Cameras

  Handle<SceneCamera> MainCamCtrl() const { return _mainCamCtrl; }
  /// In drawing order. It may hold dead entries.
  const std::vector<Handle<CameraControl>>& CameraQueue() const { return _cameraQueue; }
  void InitMainCamera(Handle<Camera> cam);
  void ReleaseMainCamera();
  /// Without a camera it makes a copy of the main one, and throws when there is none.
  Handle<SceneCamera> CopyCreateCamera(Handle<Camera> camera, bool taa, bool dynamicR);
  /// Destroys the main camera's control, or any other camera's whole object.
  void ReleaseCamera(Handle<SceneCamera> cameraCtrl);
  void ReleaseAllCameras();
  void SetMainCameraRenderEnable(bool enable);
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
  static Handle<Camera> AddCamera(SceneObject& object);

  // Post effects

  /// The main camera's chain, which alone is ticked. Never none.
  const Ref<PostEffectQueue2>& PostEffectQueue() const { return _postEffectQueue; }
  void InitMainCameraPostEffect();
  void AddPostEffect(Handle<SceneCamera> camera);
  void RemovePostEffect(Handle<SceneCamera> camera);
  Ref<PostEffect> PlayPostEffect(Handle<SceneCamera> camera, const std::string& name, const std::string& type);

  // Roots and lights, each made on first use

  Handle<Transform> GraphicsRoot() { return Root(_graphicsRoot, GRAPHICS); }
  /// Its rotation is the main light's.
  Handle<Transform> LightRoot() { return Root(_lightRoot, LIGHT_ROOT); }
  /// Has the pose of the scene camera that was culled last.
  Handle<Transform> CamFollowNode() { return Root(_cameraFollowNode, CAMERA_FOLLOW); }
  Quat MainLightRot();
  void SetMainLightRot(Quat rotation);
  Handle<Light> SceneLight();
  /// On only while a render-target camera draws.
  Handle<Light> UILight();
  static Handle<Light> CreateLight(std::string_view name, Transform& parent, int cullingMask);
  static Handle<Transform> GetOrCreateChild(Handle<Transform> parent, std::string_view name);
  ShaderGlobalProperty& ShaderProperty() const { return *_shaderGlobalProperty; }

  // Distortion and water

  void AddDistortion(DistortionObj& object);
  void AddDistortion(DistortionContorl& control);
  void RemoveDistortion(DistortionObj& object);
  void RemoveDistortion(DistortionContorl& control);
  /// Records the copy of the scene and the near, visible distortions. A failure switches distortion off.
  void SetUpDistortionCommandBuffer(CommandBuffer& cmd);
  static bool CanDistortionControlRender(const DistortionContorl& control);
  void ReleaseDistortion();
  void CheckCameraInWater();
  void OnCameraInWaterNotify(bool inWater);

  SceneCameras CameraList;
  /// A slot for the scripts.
  Handle<SceneCamera> currentActiveCam;
  bool GridFadeEnable = true;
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
