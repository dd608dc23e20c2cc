#pragma once

#include "engine/base/lifetime/event.h"
#include "engine/base/math/geometry.h"
#include "engine/render/assets/render_texture.h"
#include "foundation/helpers/camera_control.h"

namespace quorvel {

class Mesh;
class Renderer;

/// Has the renderer on its object drawn once the scene is complete, with a copy of the scene in "_G_SceneCopy".
class Distortion : public Component {
 public:
  enum class Type { Mesh, SkinneMesh, ParticalSystem };

  /// Always false: this engine's renderers have no "alwaysUpdate" switch.
  static bool SetRendererUpdateEnabelByReflection(Handle<Renderer> /*renderer*/, bool /*enable*/) { return false; }

  /// Whether the renderer shows and the scene's frustum holds it.
  bool IsInView() const;

  /// Templates store these three; nothing reads them.
  Type ObjectType = Type::Mesh;
  Ref<Mesh> meshDis;
  Bounds _aabbCache;
  Handle<Renderer> rendererDis;
  Ref<Material> materialDis;

 protected:
  void OnCreate() override;
  bool IsShown() const;
};

/// Registered from its creation to its destruction.
class DistortionObj final : public Distortion {
 public:
  bool CanRender() const { return IsInView(); }

 private:
  void OnCreate() override;
  void OnDestroy() override;
};

/// Registered while it is enabled. One that is created before the graphics must be enabled anew.
class DistortionContorl final : public Distortion {
 public:
  struct Hooks {
    Callback<void(DistortionContorl&)> FunOnAwake;
    Callback<void(DistortionContorl&)> FunOnDestroy;
    /// Nothing fills it, so a control's own `CanRender` is false; the graphics test controls through
    /// `GraphicsHooks::testVisible`.
    Callback<bool(const Bounds&)> TestVisible;
  };

  static Hooks& GetHooks();
  /// False without the hook `TestVisible`.
  bool CanRender() const;

 private:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { Report(false); }
  void Report(bool isListed);

  bool addInList = true;
};

/// A second camera that copies the previous one's target and draws the distortion layer over it.
class DistortionCamera final : public CameraControl {
 public:
  static constexpr std::string_view SCENE_COPY_RT = "@SceneCopy";
  static constexpr std::string_view PARAM_SCENE_COPY = "_G_SceneCopy";

  bool DistortionEnable() const { return _distortionEnable; }
  /// A change calls `OnEnableChanged`.
  void SetDistortionEnable(bool enable);
  /// Switched off, the scene copy goes back to the temporary pool.
  void OnEnableChanged();
  /// Keeps a scene copy of that size and format, and publishes it as "_G_SceneCopy" when it is made anew.
  void CheckSceneCopyRT(int w, int h, TargetFormat format);

 private:
  void DoInit() override;
  void DoRelease() override { SetDistortionEnable(false); }
  void DoOnPreRender() override;
  void OnDestroy() override { DoRelease(); }

  Ref<RenderTexture> _sceneCopyRT;
  bool _distortionEnable = true;
};

void DescribeDistortion(reflect::Registry& types);

}  // namespace quorvel
