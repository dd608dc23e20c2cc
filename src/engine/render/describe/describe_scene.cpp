/*
 * Registers the rendering types that live in a scene with the reflection registry: renderers,
 * ribbons, the light, the camera and the command buffer. DescribeRenderScene is the way in; it
 * hands one registry to five helpers in turn, and they keep no state of their own. A helper
 * registers its enums first, then its classes, with a base ahead of the classes that name it.
 * Members are chained onto the class call under string names, as data member pointers, accessor
 * pairs or functions.
 */
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/assets/shader.h"
#include "engine/render/describe/describe.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/command_buffer.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"

namespace quorvel {
namespace {

using reflect::kStored;

// Renderer goes first because MeshRenderer and SkinnedRenderer name it as their base, as
// RibbonRenderer does in the next helper. What is registered on Renderer is therefore not repeated
// on them.
void DescribeRenderers(reflect::Registry& types) {
  // The enumerators are template arguments, so the list is fixed at compile time. A new
  // ShadowCasting value does not reach the registry until it is added here too.
  types.Enum<ShadowCasting::Off, ShadowCasting::On, ShadowCasting::TwoSided, ShadowCasting::ShadowsOnly>(
      "ShadowCasting");
  // Of the four material properties, the SharedMaterials list alone carries kStored. WorldBounds
  // and IsVisible are given a getter and no setter, so they can be read through the registry but
  // not assigned.
  types.Class<Renderer, Component>("Renderer")
      .Property("SharedMaterials", &Renderer::SharedMaterials, &Renderer::SetSharedMaterials, kStored)
      .Property("SharedMaterial", &Renderer::SharedMaterial, &Renderer::SetSharedMaterial)
      .Property("OwnMaterials", &Renderer::OwnMaterials, &Renderer::SetOwnMaterials)
      .Property("OwnMaterial", &Renderer::OwnMaterial, &Renderer::SetOwnMaterial)
      .Property("WorldBounds", &Renderer::WorldBounds)
      .Property("IsVisible", &Renderer::IsVisible)
      .Field("shadowCasting", &Renderer::shadowCasting)
      .Field("receivesShadows", &Renderer::receivesShadows)
      .Field("sortingOrder", &Renderer::sortingOrder)
      .Field("lightmapIndex", &Renderer::lightmapIndex)
      .Field("lightmapTiling", &Renderer::lightmapTiling)
      .Method("GetPropertyBlock", &Renderer::GetPropertyBlock)
      .Method("SetPropertyBlock", &Renderer::SetPropertyBlock);
  // SharedMesh is registered here and again on SkinnedRenderer, not on Renderer, since the two
  // classes have accessors of their own for it. OwnMesh has no setter.
  types.Class<MeshRenderer, Renderer>("MeshRenderer")
      .Property("SharedMesh", &MeshRenderer::SharedMesh, &MeshRenderer::SetSharedMesh, kStored)
      .Property("OwnMesh", &MeshRenderer::OwnMesh);
  // LocalBounds goes through its getter and setter, while fixedBounds and boundsFollowBones are
  // bare member pointers, so a write to those two runs no code of SkinnedRenderer.
  types.Class<SkinnedRenderer, Renderer>("SkinnedRenderer")
      .Property("SharedMesh", &SkinnedRenderer::SharedMesh, &SkinnedRenderer::SetSharedMesh, kStored)
      .Property("LocalBounds", &SkinnedRenderer::LocalBounds, &SkinnedRenderer::SetLocalBounds)
      .Field("fixedBounds", &SkinnedRenderer::fixedBounds)
      .Field("bones", &SkinnedRenderer::bones)
      .Field("rootBone", &SkinnedRenderer::rootBone)
      .Field("boundsFollowBones", &SkinnedRenderer::boundsFollowBones)
      .Method("Bake", &SkinnedRenderer::Bake);
}

// Needs Renderer to be described before it, and builds a second level on top: RibbonRenderer holds
// what lines and trails share, so widths, colours and texturing are listed once for both.
void DescribeRibbons(reflect::Registry& types) {
  types.Enum<RibbonAlignment::View, RibbonAlignment::Local>("RibbonAlignment");
  types.Enum<RibbonTexturing::Stretch, RibbonTexturing::Tile>("RibbonTexturing");
  types.Class<RibbonRenderer, Renderer>("RibbonRenderer")
      .Field("startWidth", &RibbonRenderer::startWidth)
      .Field("endWidth", &RibbonRenderer::endWidth)
      .Field("widthMultiplier", &RibbonRenderer::widthMultiplier)
      .Field("widthCurve", &RibbonRenderer::widthCurve)
      .Field("startColor", &RibbonRenderer::startColor)
      .Field("endColor", &RibbonRenderer::endColor)
      .Field("colorGradient", &RibbonRenderer::colorGradient)
      .Field("capVertices", &RibbonRenderer::capVertices)
      .Field("alignment", &RibbonRenderer::alignment)
      .Field("texturing", &RibbonRenderer::texturing);
  // PointCount has a setter here, unlike on TrailRenderer, so a line's number of points can be
  // changed through the registry.
  types.Class<LineRenderer, RibbonRenderer>("LineRenderer")
      .Field("points", &LineRenderer::points)
      .Field("inWorldSpace", &LineRenderer::inWorldSpace)
      .Field("loops", &LineRenderer::loops)
      .Property("PointCount", &LineRenderer::PointCount, &LineRenderer::SetPointCount)
      .Method("PointAt", &LineRenderer::PointAt)
      .Method("SetPointAt", &LineRenderer::SetPointAt);
  // A trail's PointCount can be read but not set; the one registered call that acts on its points
  // is Clear.
  types.Class<TrailRenderer, RibbonRenderer>("TrailRenderer")
      .Field("lifetime", &TrailRenderer::lifetime)
      .Field("minPointDistance", &TrailRenderer::minPointDistance)
      .Field("emitting", &TrailRenderer::emitting)
      .Property("PointCount", &TrailRenderer::PointCount)
      .Method("Clear", &TrailRenderer::Clear);
}

// Light is described by fields alone. A write through the registry changes the member and triggers
// nothing else, so code that depends on a light has to read the values again when it needs them.
void DescribeLight(reflect::Registry& types) {
  types.Enum<LightKind::Directional, LightKind::Point>("LightKind");
  types.Enum<LightShadows::None, LightShadows::Hard, LightShadows::Soft>("LightShadows");
  types.Enum<LightDetail::Automatic, LightDetail::PerPixel, LightDetail::PerVertex>("LightDetail");
  types.Class<Light, Component>("Light")
      .Field("kind", &Light::kind)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("cullingMask", &Light::cullingMask)
      .Field("detail", &Light::detail)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowBias", &Light::shadowBias)
      .Field("shadowNormalBias", &Light::shadowNormalBias)
      .Field("shadowNearPlane", &Light::shadowNearPlane);
}

// Turns a pointer to a member of CameraSettings into a pointer to a member of Camera. For a member
// inherited from CameraSettings, `&Camera::fieldOfView` has the type `T CameraSettings::*`, with
// the base as its class, and template deduction would see that base instead of Camera. T is
// deduced from the argument, so one helper serves fields of different types.
template <class T>
constexpr T Camera::*OfCamera(T CameraSettings::*setting) {
  // The conversion is implicit and happens in this return. It compiles as long as CameraSettings
  // is an accessible, unambiguous and non-virtual base of Camera.
  return setting;
}

void DescribeCamera(reflect::Registry& types) {
  types.Enum<ClearMode::Sky, ClearMode::Color, ClearMode::Depth, ClearMode::Nothing>("ClearMode");
  using Stage = CameraStage;
  // As with the other enums, a stage missing from this list has no entry in the registry, even if
  // C++ code can use it.
  types.Enum<Stage::BeforeDepth, Stage::AfterDepth, Stage::BeforeOpaque, Stage::AfterOpaque, Stage::BeforeTransparent,
             Stage::AfterTransparent>("CameraStage");
  // The fields belong to CameraSettings and pass through OfCamera; a new setting needs the same
  // wrapper. cullDistances and skipTransparentRender are marked kUnstored, unlike the other
  // fields. Aspect, ViewMatrix and Projection can be assigned, and each has a matching Reset
  // method beside it. Main and Current have no setter.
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

void DescribeCommandBuffer(reflect::Registry& types) {
  // Taking a function's address loses its default arguments, so Defaults states them again for the
  // last parameters: Blit gets nullptr and kAllPasses, which is -1, for its final two. The three
  // SetGlobal lambdas fix the signature that the registry sees, an int id and a value, and leave
  // any conversion to the call inside.
  types.Class<CommandBuffer>("CommandBuffer")
      .Constructor<std::string>(Defaults(""))
      .Field("name", &CommandBuffer::name)
      .Property("CommandCount", &CommandBuffer::CommandCount)
      .Method("Clear", &CommandBuffer::Clear)
      .Method("SetGlobalFloat", [](CommandBuffer& self, int id, float value) { self.SetGlobalFloat(id, value); })
      .Method("SetGlobalVector", [](CommandBuffer& self, int id, Vec4 value) { self.SetGlobalVector(id, value); })
      .Method("SetGlobalTexture",
              [](CommandBuffer& self, int id, Ref<Texture> value) { self.SetGlobalTexture(id, value); })
      .Method("SetTarget", &CommandBuffer::SetTarget)
      .Method("ClearTarget", &CommandBuffer::ClearTarget)
      .Method("CopyTarget", &CommandBuffer::CopyTarget)
      .Method("Blit", &CommandBuffer::Blit, Defaults(nullptr, kAllPasses))
      .Method("DrawRenderer", &CommandBuffer::DrawRenderer, Defaults(0, kAllPasses))
      .Method("DrawMesh", &CommandBuffer::DrawMesh, Defaults(0, kAllPasses))
      .Method("Execute", &CommandBuffer::Execute);
}

}  // namespace

void DescribeRenderScene(reflect::Registry& types) {
  // Has to stay ahead of DescribeRibbons, whose RibbonRenderer names Renderer as its base.
  DescribeRenderers(types);
  DescribeRibbons(types);
  DescribeLight(types);
  DescribeCamera(types);
  DescribeCommandBuffer(types);
}

}  // namespace quorvel
