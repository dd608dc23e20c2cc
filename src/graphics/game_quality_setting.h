#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/reflect/forward.h"

namespace quorvel {

class NodeManifest;

/// The game's graphics quality. The client sets the defaults; the scripts raise and lower the values from then on.
/// Scripts also reach the engine's, the scene's and the light manager's settings through this class; the scene
/// describes its own.
class GameQualitySetting {
 public:
  using LayerDistances = std::array<float, 32>;

  /// The frame time, in milliseconds, that dynamic resolution aims for.
  static inline float DestRenderCost = 40;
  static inline float deviationThreshold = 0.1f;
  /// Has the next scene camera that draws take the resolution's limits again.
  static inline bool ResolutionDirty = false;
  static inline float PlaneShadowDis = 20;
  /// The most pixels that the scene's target is high.
  static inline float MAX_SCREEN_H = 1080;
  static inline bool MoveEventEnable = true;
  // Kept for the scripts.
  static inline int ShadowLevel = 0;
  static inline bool WeatherStageMat = true;
  static inline int ScreenScaleLevel = 4;

  static void SetDefault();

  static int profileLevel() { return _profileLevel; }
  static void SetProfileLevel(int level);

  /// An effect is drawn when this level is at least its quality.
  static int PostEffect() { return _postEffect; }
  static void SetPostEffect(int level);
  /// The scale of post-effect targets at the present level.
  static float ScreenScale();

  static float FarClip() { return _farClip; }
  static void SetFarClip(float distance);
  /// 0 leaves a layer to the far clip.
  static LayerDistances& LayerCullDis();
  /// Touches no camera. Throws for a layer outside 0..31.
  static void SetLayerDis(int layer, float dis);
  /// Derives the distances of the entity and effect layers from how far actors are seen.
  static void FitLayersToActors();

  static float MaxResolution() { return maxResolution; }
  /// Clamped to 0.7..1.
  static void SetMaxResolution(float scale);
  static float MinResolution() { return minResolution; }
  /// Clamped to 0.5..1.
  static void SetMinResolution(float scale);
  static float FullScreenScale() { return fullScreenScale; }
  static void SetFullScreenScale(float scale);
  static void GetScenetRTSize(int& w, int& h);

  /// Forwarded to the stage manager (`GraphicsHooks`): true when the count of actors near the player that are made in
  /// full changed; false while nothing answers.
  static bool SetSightCount(int count);
  static bool SetSightCountMax(int max);

  /// Chooses the quality nodes that templates keep from now on: 0..2 from low to high, -1 for extra low.
  static void SetNodeManifest(int qualityNodeManifest);
  static const std::string& NodeQualityType();
  static void NodeAwake(NodeManifest& manifest);
  /// Switches on the nodes of `type` and of the levels below it, and the others off.
  static void ChangeQuality(NodeManifest* manifest, std::string type);

 private:
  static inline float maxResolution = 1;
  static inline float minResolution = 0.5f;
  static inline float fullScreenScale = 1;
  static inline float _farClip = 350;
  static inline int _postEffect = -1;
  static inline int _profileLevel = 1;
};

void DescribeGameQualitySetting(reflect::Registry& types);
/// The switches that scripts set and this engine has nothing behind. Scripts list them after the scene's settings,
/// which the scene adds to this class (`DescribeSceneQualitySettings`), so they are described after those.
void DescribeGameQualitySwitches(reflect::Registry& types);

}  // namespace quorvel
