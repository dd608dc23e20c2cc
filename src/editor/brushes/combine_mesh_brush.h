#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/brushes/placement_brush.h"
#include "editor/stage/stage_editor.h"

namespace quorvel {

class Material;
class Mesh;
class SceneObject;

/// Paints small mesh placements (grass tufts, pebbles) and edits those under the brush: removes them, sets them onto
/// the ground, has their combined meshes rebuilt, gives them a quality level, or swaps one template for another. The
/// stage editor's combine operations do the record work; a stroke is one undo step under "Stage_Combine_Mesh_Undo".
class CombineMeshBrush : public PlacementBrush {
 public:
  using PosData = CombineMeshPosData;
  /// The values of `OperType`.
  enum class EOperationType : int {
    CombineAdd,
    CombineRemove,
    CombineClear,
    CombineAutoHeight,
    CombineRebuild,
    CombineHeightQuality,
    CombineMiddleQuality,
    CombineLowQuality,
    CombineReplace,
  };

  CombineMeshBrush();

  /// The mesh that an add stroke places.
  const Ref<Mesh>& PaintMesh() const { return _mesh; }
  const Ref<Material>& MeshMat() const { return _meshMat; }
  /// Kept for the host.
  const std::string& ResName() const { return _resName; }
  void SetMeshAndMat(const Ref<Mesh>& mesh, const Ref<Material>& material, std::string resName);

  using PlacementBrush::SetRandomCount;
  Vec3 ScaleMin() const { return _scaleMin; }
  Vec3 ScaleMax() const { return _scaleMax; }
  void SetScaleMin(Vec3 value) { Reshape(_scaleMin, value); }
  void SetScaleMax(Vec3 value) { Reshape(_scaleMax, value); }
  /// One uniform factor per sample, from 1 to `AxisScale`.
  bool Equiaxed() const { return _equiaxed; }
  void SetEquiaxed(bool value) { Reshape(_equiaxed, value); }
  float AxisScale() const { return _axisScale; }
  void SetAxisScale(float value) { Reshape(_axisScale, value); }
  const std::vector<PosData>& randomList() const { return _randomList; }

  void RebuildBrush() override;
  bool BrushBegin(StageEditor* stageEditor) override;
  void DrawGizmos(StageEditor* stageEditor) override;

  /// The edit of the current operation; true collapses the stroke into one undo step.
  bool Modify(StageEditor* stageEditor);
  /// Places the pattern around `brushPos` at the terrain's height.
  bool AddCombineMesh(StageEditor* stageEditor, const Ref<Mesh>& mesh, const Ref<Material>& material, Vec3 brushPos);
  bool RemoveCombineMesh(StageEditor* stageEditor, Vec3 brushPos, float radius, bool checkMesh);
  bool QualityCombineMesh(StageEditor* stageEditor, Vec3 brushPos, float radius, int qualityLevel);
  bool ReplaceCombineObj(StageEditor* stageEditor, const Ref<Mesh>& beforeMesh, const Ref<Material>& beforeMat,
                         const Ref<Mesh>& afterMesh, const Ref<Material>& afterMat, Vec3 brushPos, float radius);
  /// Sets the placements within the circle (rim included) onto the terrain.
  bool CombineAutoHeight(StageEditor* stageEditor, Vec3 brushPos, float radius);
  /// Marks the combined meshes of the node under `brushPos` for rebuild; true when it holds combine records.
  bool CombineRebuild(StageEditor* stageEditor, Vec3 brushPos);

  // The swap's templates, set by the host.
  Handle<SceneObject> beforeGo, afterGo;
  Ref<Mesh> beforeGoMesh, afterGoMesh;
  Ref<Material> beforeGoMat, afterGoMat;
  /// The quality level of each mesh name, which new placements take; set by the host. Without it nothing is added.
  std::shared_ptr<combine_info_template> combine_info_list;

 private:
  Ref<Mesh> _mesh;
  Ref<Material> _meshMat;
  std::string _resName;
  Vec3 _scaleMin = kOne, _scaleMax = kOne;
  bool _equiaxed = true;
  float _axisScale = 1;
  std::vector<PosData> _randomList;
};

}  // namespace quorvel
