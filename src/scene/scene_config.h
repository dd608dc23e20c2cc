#pragma once

#include <algorithm>
#include <deque>
#include <string_view>
#include <vector>

#include "engine/reflect/forward.h"

namespace quorvel {

enum class CellHeightType;

/// The settings of streaming and of the scene's content. The scene reads them in every step.
///
/// A node's lod counts up from 0 for the leaves. Scripts use the misspelt names.
class SceneConfig {
 public:
  using CellHeightType = quorvel::CellHeightType;

  /// What the stage editor shows.
  enum class EVisibleMask {
    NodeBox = 1 << 0,
    Monster_None = 1 << 1,
    Static_None = 1 << 2,
    Monster_All = 1 << 3,
    Static_All = 1 << 4,
    SizeBox = 1 << 5,
    StaticBlock = 1 << 6,
    WaterBlock = 1 << 7,
    Water = 1 << 8,
    Combine = 1 << 9,
    LodMesh = 1 << 10,
    Monster_Cell = 1 << 11,
    Monster_Point = 1 << 12,
    Monster_Area = 1 << 13,
    Monster_Task = 1 << 14,
    Item_Normal = 1 << 15,
    Item_Monster = 1 << 16,
    Monster_Mob = 1 << 17,
    Monster_Relice = 1 << 18,
    Monster_StrongHold = 1 << 19,
    Monster_Copy = 1 << 20,
    Error = 1 << 21,
    Monster_Rare = 1 << 22,
  };

  static constexpr std::string_view UNUSED = "Unused", VISIBLE_NODE = "VisibleNode", INVISIBLE_NODE = "InvisibleNode";
  /// How far the camera moves along an axis, or turns in degrees, before visibility is worked out again.
  static constexpr float CAMERA_UPDATE_DIS = 0.2f, CAMERA_UPDATE_ROT = 5;
  static constexpr int ERROR_NODE_ID = -1;
  static constexpr int CHILD_COUNT = 4;

  /// Seconds for which an unseen leaf stays; coarser nodes stay up to `visibleLod` times as long.
  static inline float unuseTime = 20;
  /// In one step: the nodes that expire, and the pooled nodes that are destroyed.
  static inline int frameDestory = 2, destoryFrame = 2;
  /// The nodes that the pool keeps.
  static inline int unusedCount = 40;
  /// How far from the camera each lod reaches, and how much further for a node that is in use.
  static inline std::vector<float> nodeLod{64, 128, 259, 512};
  static inline float lodOutOffset = 10;
  /// The lods below this have terrain and water.
  static inline int visibleLod = 3;
  /// How far the view is widened for the visibility tests.
  static inline float frustumScaleOffset = 4;
  /// The first load waits for the items this near to the player, for at most this many seconds.
  static inline int FIRST_LOAD_DIS = 64, FIRST_LOAD_OUTTIME = 5;
  /// A lower item quality takes the stage's low terrain materials.
  static inline int UseLowMaterialQuality = 2;
  /// Added to a node's lod, it gives its terrain level; zero or negative.
  static inline int terrainLodBias = -1;
  /// By a node's lod, of any length; a lod past either end takes the nearest entry.
  static inline std::deque<bool> terrainCastShadow{true, true, false}, terrainReceiveShadow{true, true, false};
  /// The finest terrain has its full shaders when the first is above the second.
  static inline int terrainMaterialQuality = 0, terrainMaterialQualityHigh = 3;
  static inline uint32_t editorVisisbleMask = 792;
  /// Writing it directly drops no objects.
  static inline bool _lodMeshEnable = true;

  /// The view distance; it grows with `GameScene::CameraDisFactor`.
  static float visisbleDis();
  static void SetVisisbleDis(float base) { _visisbleDis = base; }

  // A change of these reaches the live scene at once.
  static bool combineEnable() { return _combineEnable; }
  static void SetCombineEnable(bool enable);
  static int combineQuality() { return _combineQuality; }
  /// Ignored while combined grass is off.
  static void SetCombineQuality(int quality);
  static int itemQuality() { return _itemQuality; }
  static void SetItemQuality(int quality);
  static bool lodMeshEnable() { return _lodMeshEnable; }
  static void SetLodMeshEnable(bool enable);
  static bool SceneCinemaEnable() { return sceneCinemaEnable; }
  static void SetSceneCinemaEnable(bool enable);

  static bool IsVisible(EVisibleMask mask) { return editorVisisbleMask & static_cast<uint32_t>(mask); }
  /// Without entries, only the finest lod casts, or receives.
  static bool IsTerrainCast(int lod) { return ByLod(terrainCastShadow, lod); }
  static bool IsTerrainReceive(int lod) { return ByLod(terrainReceiveShadow, lod); }
  static bool HasTerrain(int lod, int treeDepth) {
    return treeDepth == 0 || (lod + terrainLodBias >= 0 && lod < visibleLod);
  }

 private:
  static bool ByLod(const std::deque<bool>& entries, int lod) {
    if (entries.empty()) return lod < 1;
    return entries[std::clamp(lod, 0, static_cast<int>(entries.size()) - 1)];
  }

  static inline float _visisbleDis = 300;
  static inline bool _combineEnable = true;
  static inline int _combineQuality = 5;
  static inline int _itemQuality = 3;
  static inline bool sceneCinemaEnable = true;
};

void DescribeSceneConfig(reflect::Registry& types);
/// The settings that scripts reach as the quality setting's (`GameQualitySetting.ItemQuality`), and the terrain
/// materials' quality level, which `SetTerrainMaterial` applies to the loaded stage. Described once the graphics
/// have described that class.
void DescribeSceneQualitySettings(reflect::Registry& types);

}  // namespace quorvel
