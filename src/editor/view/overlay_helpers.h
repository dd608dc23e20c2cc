#pragma once

#include <span>
#include <string_view>

#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class SceneData;
struct CopyStageAsset;
struct CopyStageTarget;

/// Shows where a block brush lands: a box on each cell under its object, and an arrow along the chosen rotation.
/// The host places and configures it.
class SceneBrushHelper : public Component {
 public:
  /// The arrow's colour.
  static constexpr Color COL_ERR{1, 0, 0, 1};

  /// The half extents along x and z are in world units; no stage draws the arrow alone.
  void init(int countX, int countZ, const Ref<SceneData>& sceneData);
  /// 0 points the arrow along +z, 1 along +x, 2 along -z, 3 along -x; any other value as 0.
  void ChangeRot(int rot) { rotType = rot; }
  /// The boxes of the cells under the object.
  void DrawBrushGizmos() const;
  /// `rotPos` turned about `centerPos` by `angle` degrees in the horizontal plane, its height kept.
  static Vec3 rotPos(Vec3 rotPos, Vec3 centerPos, float angle);

  int countX = 0, countZ = 0;
  Ref<SceneData> sceneData;
  int rotType = 0;

 private:
  void OnDrawGizmos() override;
};

/// Outlines every copy stage of the loaded stage: a square of the copied map's size, red for the selected one, and an
/// icon above each. It reads the copy-stage records where they live, and draws nothing once they are gone.
class StrongholdHelper : public Component {
 public:
  static constexpr std::string_view ICON_NAME = "ItemTool.png";
  /// Where the icon sits, from the copy stage's position.
  static constexpr Vec3 HANDLE_OFFSET{0, 3, 0};

  /// Both start drawing the copy stages of `asset`.
  void Init(const Ref<CopyStageAsset>& asset) { _asset = asset; }
  void OndataChange(const Ref<CopyStageAsset>& asset) { _asset = asset; }
  void OnSelectChange(const Ref<CopyStageTarget>& target) { sel_copy_target = target; }
  /// Forgets the records and the selection; the records themselves stay as they are.
  void Clear();
  /// What it draws: empty before `Init` and after `Clear`.
  std::span<const Ref<CopyStageTarget>> copy_stage_list() const;

  Ref<CopyStageTarget> sel_copy_target;

 private:
  void OnDrawGizmos() override;

  Weak<CopyStageAsset> _asset;
};

void DescribeOverlayHelpers(reflect::Registry& types);

}  // namespace quorvel
