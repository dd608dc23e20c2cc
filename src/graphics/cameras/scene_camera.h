#pragma once

#include "foundation/helpers/camera_control.h"
#include "graphics/targets/borrowed_target.h"

namespace quorvel {

class DynamicResolution;
class Mesh;
class PostEffectQueue2;
class SceneCamera;
class TemporalAntiAliasing;

/// Hands the camera's picture to its `SceneCamera`. It is off while there is no image work, which saves a copy.
class SceneCameraPostEffect final : public Component, public ImageStep {
  void OnImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) override;

  Handle<SceneCamera> _sceneCamera;
};

/// The control of a camera that draws the scene: grid fade and distortion while it draws; then dynamic resolution,
/// temporal anti-aliasing and the post effects.
class SceneCamera final : public CameraControl {
 public:
  /// The shader global that is 1 while depth and opaque geometry are drawn with grid fade.
  static inline std::string GRID_FADE_ENABLE = "_G_GridEnable";
  static inline int gridFadeID = 0;
  /// The depth bits of screenshot textures.
  static inline int DEPTH_FORMAT = 0;
  /// Kept for the scripts.
  static inline bool RT_RECYFCLE = true;

  SceneCamera();
  ~SceneCamera() override;

  /// Switches the camera and this component.
  void SetRenderEnable(bool enable) override;
  /// No `destination` is the screen.
  void DoRenderImage(Ref<RenderTexture> source, const Ref<RenderTexture>& destination);
  /// Starts afresh when the screen's size has changed.
  void CheckRTSize();
  Handle<Camera> GetCamera() const { return _cam; }
  /// Draws `setMesh` into `target` now.
  void DrawMeshDis(const Ref<RenderTexture>& target);
  void SetDebugModel() { debugModel = true; }

  /// These two are added on first use.
  Handle<TemporalAntiAliasing> taa();
  Handle<DynamicResolution> dynamicResolution();
  /// Whether the global switch, the engine's quality level and the camera's own flag all allow it.
  bool DYNAMIC_RESOLUTION_ENABLE() const;

  Ref<PostEffectQueue2> ScreenEffectQueue;
  bool distortionEnable = false;
  bool gridFadeEnable = true;
  bool taaEnable = true;
  bool dynamicResolutionEnable = true;
  bool needUpdateCamFollow = true;
  Ref<Material> setMaterial;
  Ref<Mesh> setMesh;
  Handle<Transform> setTransform;
  /// Kept for the scripts.
  Vec4 lastScreenSize;
  float debugValueDesaturateEffect = 0;
  bool debugModel = false;

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;
  void OnBeforeCull() override;
  void DoInit() override;
  void DoRelease() override;
  void DoOnPreRender() override;

  std::array<std::pair<CameraStage, Ref<CommandBuffer>>, 5> Attachments() const;
  void RecordGridFade();
  void SetResolutionLimits(float scale);
  Ref<RenderTexture> AntiAliased(const Ref<RenderTexture>& source);

  Ref<CommandBuffer> _enableGridFade, _disableGridFade, _distortionCommand;
  Ref<RenderTexture> _sceneRT;
  Handle<DynamicResolution> _dynamicResolution;
  Handle<TemporalAntiAliasing> _taa;
  Handle<SceneCameraPostEffect> _postEffectShell;
  int lastWidth = 0;
  int lastHeight = 0;
};

void DescribeCameraControls(reflect::Registry& types);

}  // namespace quorvel
