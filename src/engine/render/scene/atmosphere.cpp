/*
 * Holds the one shared set of fog, ambient light and sky settings and describes it for reflection.
 * The fields are plain data without setters, so a write has no effect of its own until a camera
 * reads the values for its drawing.
 */
#include "engine/render/scene/atmosphere.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"

namespace quorvel {

Atmosphere& Atmosphere::Current() { return Global<Atmosphere>(); }

void DescribeAtmosphere(reflect::Registry& types) {
  types.Enum<FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared>("FogMode");
  // The numbers are not positions in this list: `Flat` is listed third but is 3, as there is no 2,
  // and `FogMode` starts at 1.
  types.Enum<AmbientMode::Skybox, AmbientMode::Trilight, AmbientMode::Flat, AmbientMode::Custom>("AmbientMode");
  // `SetFlatAmbient` changes the three colours and leaves `ambientMode` as it is.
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
}

}  // namespace quorvel
