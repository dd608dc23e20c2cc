/*
 * Registers the settings and services of rendering that are not components: atmosphere, quality,
 * screen, frame statistics, immediate drawing and gizmos. DescribeRenderServices passes the
 * registry through three helpers. Services are exposed as static members, while Atmosphere and
 * QualityStore are structs with instance fields, reached through a static Current. Nearly
 * everything forwards straight to the C++ member; saving a screenshot is the exception, as it
 * resolves its path first.
 */
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/describe/describe.h"
#include "engine/render/draw.h"
#include "engine/render/gizmos.h"
#include "engine/render/quality.h"
#include "engine/render/rendering.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/light.h"
#include "engine/render/screen.h"

namespace quorvel {
namespace {

void DescribeSettings(reflect::Registry& types) {
  types.Enum<FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared>("FogMode");
  types.Enum<AmbientMode::Skybox, AmbientMode::Trilight, AmbientMode::Flat, AmbientMode::Custom>("AmbientMode");
  // The values are instance fields, so a caller gets an Atmosphere from Current and then reads or
  // writes them on it. SetFlatAmbient is the one method; the rest bypasses any code of Atmosphere.
  types.Struct<Atmosphere>("Atmosphere")
      .StaticProperty("Current", &Atmosphere::Current)
      .Field("fog", &Atmosphere::fog)
      .Field("fogMode", &Atmosphere::fogMode)
      .Field("fogColor", &Atmosphere::fogColor)
      .Field("fogDensity", &Atmosphere::fogDensity)
      .Field("fogStart", &Atmosphere::fogStart)
      .Field("fogEnd", &Atmosphere::fogEnd)
      .Field("ambientMode", &Atmosphere::ambientMode)
      .Field("ambientSky", &Atmosphere::ambientSky)
      .Field("ambientEquator", &Atmosphere::ambientEquator)
      .Field("ambientGround", &Atmosphere::ambientGround)
      .Field("ambientIntensity", &Atmosphere::ambientIntensity)
      .Field("sky", &Atmosphere::sky)
      .Field("reflection", &Atmosphere::reflection)
      .Field("reflectionIntensity", &Atmosphere::reflectionIntensity)
      .Field("sun", &Atmosphere::sun)
      .Field("lightmaps", &Atmosphere::lightmaps)
      .Method("SetFlatAmbient", &Atmosphere::SetFlatAmbient);

  types.Enum<ShadowQuality::Off, ShadowQuality::HardOnly, ShadowQuality::All>("ShadowQuality");
  types.Enum<ShadowResolution::Low, ShadowResolution::Medium, ShadowResolution::High, ShadowResolution::VeryHigh>(
      "ShadowResolution");
  types.Enum<ShadowProjection::CloseFit, ShadowProjection::StableFit>("ShadowProjection");
  // The registered name differs from the C++ one: callers see QualitySettings, while the switches
  // are static members of QualitySwitches. They are shared by the whole process and do not belong
  // to any QualityStore.
  types.StaticClass("QualitySettings")
      .StaticField("enableSkipAnimationFrame", &QualitySwitches::enableSkipAnimationFrame)
      .StaticField("disableParticleSystemUpdate", &QualitySwitches::disableParticleSystemUpdate)
      .StaticField("disableParticleSystemRender", &QualitySwitches::disableParticleSystemRender)
      .StaticField("skipTransparentRender", &QualitySwitches::skipTransparentRender);
  // Assigning Level runs SetLevel, whereas assigning a field such as shadowDistance changes that
  // one member and nothing more.
  types.Struct<QualityStore>("QualityStore")
      .StaticProperty("Current", &QualityStore::Current)
      .Property("Level", &QualityStore::Level, &QualityStore::SetLevel)
      .Field("pixelLightCount", &QualityStore::pixelLightCount)
      .Field("masterTextureLimit", &QualityStore::masterTextureLimit)
      .Field("anisotropicFiltering", &QualityStore::anisotropicFiltering)
      .Field("antiAliasing", &QualityStore::antiAliasing)
      .Field("shadows", &QualityStore::shadows)
      .Field("shadowResolution", &QualityStore::shadowResolution)
      .Field("shadowDistance", &QualityStore::shadowDistance)
      .Field("vSyncCount", &QualityStore::vSyncCount)
      .Field("skipAllImageProcess", &QualityStore::skipAllImageProcess);
}

void DescribeScreen(reflect::Registry& types) {
  using Turn = ScreenOrientation;
  types.Enum<Turn::Unknown, Turn::Portrait, Turn::PortraitUpsideDown, Turn::LandscapeLeft, Turn::LandscapeRight,
             Turn::Automatic>("ScreenOrientation");
  // Orientation and IsRasterizing are the two properties with setters. Width and Height can only
  // be read; a new size is asked for through SetResolution, whose last argument is false when left
  // out.
  types.Class<Screen>("Screen")
      .StaticProperty("Width", &Screen::Width)
      .StaticProperty("Height", &Screen::Height)
      .StaticProperty("SafeArea", &Screen::SafeArea)
      .StaticProperty("Dpi", &Screen::Dpi)
      .StaticProperty("DeviceName", &Screen::DeviceName)
      .StaticProperty("IsFullScreen", &Screen::IsFullScreen)
      .StaticProperty("Orientation", &Screen::Orientation, &Screen::SetOrientation)
      .StaticProperty("IsRasterizing", &Screen::IsRasterizing, &Screen::SetRasterizing)
      .StaticProperty("Resized", &Screen::Resized)
      .StaticMethod("SetResolution", &Screen::SetResolution, Defaults(false))
      .StaticMethod("SaveScreenshot", [](std::string_view file) {
        // The path is resolved for writing before anything is saved. If OwnedPath yields no value,
        // nothing is written, and the caller is not told, since the lambda returns nothing.
        if (std::optional<std::string> owned = Folders::OwnedPath(file, PathUse::Write)) {
          Screen::SaveScreenshot(std::move(*owned));
        }
      });

  types.Struct<RenderStats>("RenderStats")
      .Field("cameras", &RenderStats::cameras)
      .Field("visibleRenderers", &RenderStats::visibleRenderers)
      .Field("drawCalls", &RenderStats::drawCalls)
      .Field("triangles", &RenderStats::triangles);
  // A lambda without a stated return type returns by value, so a reader gets its own copy of the
  // result, even if LastFrame returns a reference.
  types.Class<Rendering>("Rendering").StaticProperty("LastFrame", [] { return Rendering::LastFrame(); });
  // Target has no setter because SetTarget also takes a second texture, null by default. With both
  // defaults, Blit(source, destination) passes no material and -1 as the pass; Draw::Blit then
  // uses its own copying material and pass 0. Clear(color) clears the depth as well.
  types.Class<Draw>("Draw")
      .StaticProperty("Target", &Draw::Target)
      .StaticMethod("SetTarget", &Draw::SetTarget, Defaults(nullptr))
      .StaticMethod("Clear", &Draw::Clear, Defaults(true))
      .StaticMethod("Blit", &Draw::Blit, Defaults(nullptr, kAllPasses));
}

void DescribeGizmos(reflect::Registry& types) {
  // The last two arguments of DebugLine may be left out. DebugLine(from, to) then records a white
  // line with 0 seconds, which is gone after the next EndFrame.
  types.Class<Gizmos>("Gizmos")
      .StaticProperty("CurrentColor", &Gizmos::CurrentColor, &Gizmos::SetCurrentColor)
      .StaticProperty("CurrentMatrix", &Gizmos::CurrentMatrix, &Gizmos::SetCurrentMatrix)
      .StaticProperty("Collecting", &Gizmos::Collecting)
      .StaticMethod("Line", &Gizmos::Line)
      .StaticMethod("WireCube", &Gizmos::WireCube)
      .StaticMethod("Cube", &Gizmos::Cube)
      .StaticMethod("WireSphere", &Gizmos::WireSphere)
      .StaticMethod("Sphere", &Gizmos::Sphere)
      .StaticMethod("DebugLine", &Gizmos::DebugLine, Defaults(kWhite, 0.0f));
}

}  // namespace

void DescribeRenderServices(reflect::Registry& types) {
  DescribeSettings(types);
  DescribeScreen(types);
  DescribeGizmos(types);
}

}  // namespace quorvel
