#pragma once

#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class CubeTexture;
class Light;
class Material;
class Texture;

enum class FogMode { Linear = 1, Exponential, ExponentialSquared };
/// Flat lights everything with the sky colour; the others blend the sky, equator and ground colours by the normal.
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };

/// The fog, ambient light and sky of the scene. Each camera reads them after its `OnBeforeDraw` listeners.
struct Atmosphere {
  static Atmosphere& Current();

  /// Gives all three ambient colours one value.
  void SetFlatAmbient(Color color) { ambientSky = ambientEquator = ambientGround = color; }

  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor = kGray;
  float fogDensity = 0.01f;
  float fogStart = 0;
  float fogEnd = 300;

  AmbientMode ambientMode = AmbientMode::Trilight;
  Color ambientSky{0.212f, 0.227f, 0.259f};
  Color ambientEquator{0.114f, 0.125f, 0.133f};
  Color ambientGround{0.047f, 0.043f, 0.035f};
  float ambientIntensity = 1;

  /// Drawn on a cube around the camera; without one the camera's background colour shows.
  Ref<Material> sky;
  Ref<CubeTexture> reflection;
  float reflectionIntensity = 1;
  /// While it is enabled it is the main light, whether or not it is the brightest.
  Handle<Light> sun;
  std::vector<Ref<Texture>> lightmaps;
};

void DescribeAtmosphere(reflect::Registry& types);

}  // namespace quorvel
