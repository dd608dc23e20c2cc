#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class CommandBuffer;
class Material;
class RenderTexture;
class Shader;

enum class ClearMode { Sky = 1, Color, Depth, Nothing };
enum class CameraStage { BeforeDepth, AfterDepth, BeforeOpaque, AfterOpaque, BeforeTransparent, AfterTransparent };

/// An enabled component on a camera's object hears these, in this order, each time the camera renders.
class CameraListener {
 public:
  virtual void OnBeforeCull() {}
  /// After culling; the viewport and the target may still be changed.
  virtual void OnBeforeDraw() {}
  /// After the image steps.
  virtual void OnAfterDraw() {}

 protected:
  ~CameraListener() = default;
};

/// An enabled component on a camera's object that turns its picture into another; several run in component order.
class ImageStep {
 public:
  /// Both are as large as the camera's whole target. No `destination` means the screen.
  virtual void OnImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) = 0;

 protected:
  ~ImageStep() = default;
};

/// What `Camera::CopyFrom` copies.
struct CameraSettings {
  /// Bits of `extraTextures`: "q_CameraDepth" and "q_CameraMotion".
  static constexpr int kDepthTexture = 1;
  static constexpr int kMotionTexture = 4;

  /// Vertical, in degrees.
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  bool orthographic = false;
  /// Half the height that is seen.
  float orthographicSize = 5;
  /// Lower ones draw first.
  float depth = 0;
  int cullingMask = -1;
  /// For each layer, the distance beyond which it is not drawn; 0 is the far plane.
  std::array<float, 32> cullDistances{};
  /// Measures those distances from the camera instead of along its axis.
  bool cullsSpherically = false;
  /// Leaves out the transparent queue, as the quality switch of that name does for every camera.
  bool skipTransparentRender = false;
  ClearMode clearMode = ClearMode::Sky;
  Color backgroundColor{0.192f, 0.302f, 0.475f, 0};
  /// Replaces the atmosphere's sky for this camera.
  Ref<Material> sky;
  /// In fractions of the target, from its lower left.
  Rect viewport{0, 0, 1, 1};
  /// None is the screen.
  Ref<RenderTexture> target;
  /// There is one display: a camera for another draws only into a target.
  int display = 0;
  int extraTextures = 0;
  /// Image steps get a half-float picture.
  bool allowsHdr = false;
  bool showsGizmos = false;
  /// Kept for the game; the renderer does not act on them.
  bool allowsMultisampling = true;
  bool usesOcclusionCulling = true;
};

/// Draws the scene as seen along its object's +z. View space looks down -z; clip z runs from -1 to 1.
class Camera : public Component, public CameraSettings {
 public:
  /// The first enabled camera whose object has the tag "MainCamera", or none.
  static Handle<Camera> Main();
  /// The one that is rendering, or none.
  static Handle<Camera> Current();
  /// In the order they were enabled.
  static std::span<const Handle<Camera>> AllEnabled();

  /// Renders at once, enabled or not. A camera that is already rendering is left alone.
  void Render();
  /// Takes the settings, the custom matrices, the layer and the pose.
  void CopyFrom(const Camera& other);

  /// The viewport in pixels of the target.
  Rect PixelRect() const;
  void SetPixelRect(Rect pixels);
  int PixelWidth() const { return ToInt(PixelRect().width); }
  int PixelHeight() const { return ToInt(PixelRect().height); }
  /// Each of these follows the settings until it is set, and again after its reset.
  float Aspect() const;
  void SetAspect(float aspect) { _custom.aspect = aspect; }
  void ResetAspect() { _custom.aspect.reset(); }
  Mat4 ViewMatrix() const;
  void SetViewMatrix(const Mat4& view) { _custom.view = view; }
  void ResetViewMatrix() { _custom.view.reset(); }
  Mat4 Projection() const;
  void SetProjection(const Mat4& projection) { _custom.projection = projection; }
  void ResetProjection();
  /// What motion is measured with.
  Mat4 UnjitteredProjection() const { return _custom.unjittered.value_or(Projection()); }
  void SetUnjitteredProjection(const Mat4& projection) { _custom.unjittered = projection; }
  /// The projection with `clipPlane`, given in view space, as its near plane.
  Mat4 ObliqueProjection(Vec4 clipPlane) const;
  Mat4 ViewProjection() const { return Projection() * ViewMatrix(); }
  std::array<Plane, 6> Frustum() const { return FrustumPlanes(ViewProjection()); }

  /// Viewport points run from 0 to 1 and screen points count pixels, from the lower left; z is the depth in units.
  Vec3 WorldToViewport(Vec3 world) const;
  Vec3 ViewportToWorld(Vec3 point) const;
  Vec3 WorldToScreen(Vec3 world) const { return ViewportToScreen(WorldToViewport(world)); }
  Vec3 ScreenToWorld(Vec3 point) const { return ViewportToWorld(ScreenToViewport(point)); }
  Vec3 ViewportToScreen(Vec3 point) const;
  Vec3 ScreenToViewport(Vec3 point) const;
  /// From the near plane.
  Ray ViewportRay(Vec2 point) const;
  Ray ScreenRay(Vec2 point) const { return ViewportRay(ScreenToViewport({point, 0})); }

  void AddCommands(CameraStage stage, Ref<CommandBuffer> commands);
  void RemoveCommands(CameraStage stage, const Ref<CommandBuffer>& commands);
  void RemoveAllCommands() { _commands.clear(); }
  int CommandBufferCount() const { return static_cast<int>(_commands.size()); }

  /// Draws with `shader` in place of each material's own; none ends that. With a `tag`, only materials whose shader
  /// has the same value for it are drawn.
  void SetReplacementShader(Ref<Shader> shader, std::string tag = {});

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CameraPass;

  struct Custom {
    std::optional<float> aspect;
    std::optional<Mat4> view, projection, unjittered;
  };

  Custom _custom;
  std::vector<std::pair<CameraStage, Ref<CommandBuffer>>> _commands;
  Ref<Shader> _replacement;
  std::string _replacementTag;
  std::optional<Mat4> _previousViewProjection;
  bool _isRendering = false;
};

/// Projections for a view that looks down -z.
Mat4 PerspectiveProjection(float fieldOfView, float aspect, float nearClip, float farClip);
Mat4 OrthographicProjection(float left, float right, float bottom, float top, float nearClip, float farClip);
/// The view of an eye that looks along its +z.
Mat4 ViewFrom(Vec3 position, Quat rotation);

void DescribeCamera(reflect::Registry& types);

}  // namespace quorvel
