#pragma once

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {

enum class ShadowQuality { Off, HardOnly, All };
/// 512, 1024, 2048 and 4096 texels.
enum class ShadowResolution { Low, Medium, High, VeryHigh };
/// The values of `QualityStore::shadowProjection`.
enum class ShadowProjection { CloseFit = 0, StableFit = 1 };

/// Switches that take whole parts of the frame out, to show what they cost. Described as the static class
/// "QualitySettings".
struct QualitySwitches {
  /// Poses stay as they are: animators and clip players are not advanced.
  static inline bool enableSkipAnimationFrame = false;
  /// Particles are not emitted or moved.
  static inline bool disableParticleSystemUpdate = false;
  /// Particles are not drawn.
  static inline bool disableParticleSystemRender = false;
  /// No camera draws the transparent queue.
  static inline bool skipTransparentRender = false;

  /// Every part runs again: a run that ends takes with it what its scripts switched off.
  static void Reset() {
    enableSkipAnimationFrame = disableParticleSystemUpdate = disableParticleSystemRender = skipTransparentRender =
        false;
  }
};

/// The engine's quality settings.
struct QualityStore {
  static constexpr int kLevelCount = 6;

  static QualityStore& Current();

  int Level() const { return _level; }
  /// Clamps, and applies that level's light count and shadow settings.
  void SetLevel(int level);

  /// Lights beyond this many, the main one included, are lit per vertex.
  int pixelLightCount = 2;
  /// How many of the largest mipmaps are skipped. Like the next, it holds for textures that are first drawn from now
  /// on.
  int masterTextureLimit = 0;
  /// 0 is off.
  int anisotropicFiltering = 0;
  ShadowQuality shadows = ShadowQuality::All;
  ShadowResolution shadowResolution = ShadowResolution::Medium;
  float shadowDistance = 40;
  /// Display refreshes for each frame; 0 does not wait.
  int vSyncCount = 1;
  /// Leaves out the cameras' image steps.
  bool skipAllImageProcess = false;

  // Kept for the game, which reads them back; the renderer does not act on them.
  int antiAliasing = 0;
  bool softParticles = false;
  bool realtimeReflectionProbes = false;
  bool billboardsFaceCameraPosition = false;
  int shadowProjection = 1;
  float shadowNearPlaneOffset = 3;
  int shadowCascades = 1;
  float shadowCascade2Split = 1.0f / 3;
  Vec3 shadowCascade4Split{1.0f / 15, 0.2f, 7.0f / 15};
  int blendWeights = 4;
  float lodBias = 1;
  int maximumLODLevel = 0;
  int particleRaycastBudget = 256;
  int asyncUploadTimeSlice = 2;
  int asyncUploadBufferSize = 4;

 private:
  int _level = 3;
};

void DescribeQuality(reflect::Registry& types);

}  // namespace quorvel
