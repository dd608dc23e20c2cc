/*
 * Keeps a random pattern of mesh placements and applies the current operation around the brush
 * position when a stroke begins. RebuildBrush builds the pattern relative to the brush; an add
 * stroke moves a copy of it onto the terrain, and DrawGizmos previews the same samples. Modify
 * checks that the operation can run, records the combine asset and then dispatches, either to the
 * stage editor or to the edits made here. The asset is marked dirty and the undo group collapsed
 * only if the operation reports a change. The operations that take a radius get _sizeX, as does
 * the preview ring.
 */
#include "editor/brushes/combine_mesh_brush.h"

#include "engine/base/math/math.h"
#include "engine/base/math/random.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/gizmos.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/game_scene.h"
#include "scene/scene_node.h"
#include "scene/scene_obj.h"
#include "stage/export/combine_mesh_util.h"
#include "stage/export/grid_export.h"
#include "stage/scene_data.h"

namespace quorvel {

// Builds the pattern at once, so that the list holds a sample before any setting is changed.
CombineMeshBrush::CombineMeshBrush() : PlacementBrush("小模型刷", "DefaultIcon") { RebuildBrush(); }

// Needs no rebuild, because the pattern does not depend on the mesh or the material.
void CombineMeshBrush::SetMeshAndMat(const Ref<Mesh>& mesh, const Ref<Material>& material, std::string resName) {
  _mesh = mesh;
  _meshMat = material;
  _resName = std::move(resName);
}

void CombineMeshBrush::RebuildBrush() {
  RandomSource& random = RandomSource::Shared();
  // Seeding here makes the pattern repeatable: the same seed and settings give the same samples.
  // The source is shared, so this also restarts the sequence for its other users, such as the cube
  // brush. Going through 32 unsigned bits turns a seed of -1 into 4294967295.
  random.Seed(static_cast<uint64_t>(static_cast<uint32_t>(_randomSeed)));
  // A count of zero or less still yields one sample.
  _randomList.assign(static_cast<size_t>(std::max(_randomCount, 1)), PosData{});
  const float spread = Length(_scaleMax - _scaleMin);
  // Every sample draws from the same sequence, so adding, removing or reordering a draw changes
  // the patterns that existing seeds produce.
  for (PosData& sample : _randomList) {
    sample.qualityLevel = CombineMeshUtil::DEFAULT_QUALITYLEVEL;
    // A single sample keeps its default position and is not scattered.
    if (_randomCount > 1) {
      const Vec2 c = random.InCircle();
      // An ellipse: the rectangle's sides are its half-axes.
      sample.pos = {static_cast<float>(_sizeX) * c.x, 0, static_cast<float>(_sizeZ) * c.y};
    }
    if (_equiaxed) {
      sample.scale = Vec3(random.Range(1.0f, _axisScale));
    } else {
      // Equal minimum and maximum make the spread 0, so each sample then gets exactly the minimum
      // scale.
      sample.scale = _scaleMin + random.InSphere() * spread;
    }
    // Turns about the vertical axis only, so copies are not tilted.
    sample.rot = {0, static_cast<float>(random.Range(_rotMin, _rotMax)), 0};
  }
}

bool CombineMeshBrush::BrushBegin(StageEditor* stageEditor) {
  // Opened before Modify, so that what it records falls into this stroke's group. AfterStroke runs
  // whether or not anything changed.
  OpenGroup(StageEditor::STAGE_COMBINE_MESH_UNDO);
  const bool changed = Modify(stageEditor);
  AfterStroke();
  return changed;
}

bool CombineMeshBrush::Modify(StageEditor* stageEditor) {
  const Ref<CombineAsset> asset = stageEditor ? stageEditor->combine_asset() : nullptr;
  if (!asset) return false;
  // An add that the stage editor will refuse records nothing, so that it leaves no empty undo step.
  if (_operType == static_cast<int>(EOperationType::CombineAdd) && (!_mesh || !_meshMat || !combine_info_list))
    return false;
  // Rejects numbers outside the enumeration before anything is recorded.
  if (_operType < 0 || _operType > static_cast<int>(EOperationType::CombineReplace)) return false;
  // Has to come before the dispatch, because the operations change the asset's records directly.
  EditorAdapter::RecordObject(asset, StageEditor::STAGE_COMBINE_MESH_UNDO);
  const Vec3 p = _brushPos;
  const float r = static_cast<float>(_sizeX);
  bool changed = false;
  switch (static_cast<EOperationType>(_operType)) {
    case EOperationType::CombineAdd:
      changed = AddCombineMesh(stageEditor, _mesh, _meshMat, p);
      break;
    case EOperationType::CombineRemove:
      // The last argument is what separates removing from clearing: true limits the removal to the
      // paint mesh, false takes placements of any mesh. The preview below makes the same
      // distinction.
      changed = RemoveCombineMesh(stageEditor, p, r, true);
      break;
    case EOperationType::CombineClear:
      changed = RemoveCombineMesh(stageEditor, p, r, false);
      break;
    case EOperationType::CombineAutoHeight:
      changed = CombineAutoHeight(stageEditor, p, r);
      break;
    case EOperationType::CombineRebuild:
      changed = CombineRebuild(stageEditor, p);
      break;
    case EOperationType::CombineHeightQuality:
      changed = QualityCombineMesh(stageEditor, p, r, CombineMeshUtil::HIGH_QUALITYLEVEL);
      break;
    case EOperationType::CombineMiddleQuality:
      changed = QualityCombineMesh(stageEditor, p, r, CombineMeshUtil::MIDDLE_QUALITYLEVEL);
      break;
    case EOperationType::CombineLowQuality:
      changed = QualityCombineMesh(stageEditor, p, r, CombineMeshUtil::LOW_QUALITYLEVEL);
      break;
    case EOperationType::CombineReplace:
      changed = ReplaceCombineObj(stageEditor, beforeGoMesh, beforeGoMat, afterGoMesh, afterGoMat, p, r);
      break;
    default:
      break;
  }
  if (!changed) return false;
  EditorAdapter::SetDirty(asset);
  CollapseGroup();
  return true;
}

bool CombineMeshBrush::AddCombineMesh(StageEditor* stageEditor, const Ref<Mesh>& mesh, const Ref<Material>& material,
                                      Vec3 brushPos) {
  if (!stageEditor || !stageEditor->GetSceneData()) return false;
  const SceneData& data = *stageEditor->GetSceneData();
  // Works on a copy, since the pattern has to stay relative to the brush for the next stroke and
  // for the preview.
  std::vector<PosData> copies = _randomList;
  for (PosData& copy : copies) {
    copy.pos += brushPos;
    // Read after the move, so each copy stands on the ground at its own spot: with the brush at x
    // 10 and a sample at x 2, the height is taken at x 12.
    copy.pos.y = GroundAt(data, copy.pos.x, copy.pos.z);
  }
  return stageEditor->AddCombineMesh(mesh, material, copies, kZero, true);
}

// This and the next two methods only forward to the stage editor; without one they report no
// change.
bool CombineMeshBrush::RemoveCombineMesh(StageEditor* stageEditor, Vec3 brushPos, float radius, bool checkMesh) {
  return stageEditor && stageEditor->RemoveCombineMesh(_mesh, brushPos, radius, checkMesh);
}

bool CombineMeshBrush::QualityCombineMesh(StageEditor* stageEditor, Vec3 brushPos, float radius, int qualityLevel) {
  return stageEditor && stageEditor->QualityCombineMesh(_mesh, brushPos, radius, qualityLevel);
}

bool CombineMeshBrush::ReplaceCombineObj(StageEditor* stageEditor, const Ref<Mesh>& beforeMesh,
                                         const Ref<Material>& beforeMat, const Ref<Mesh>& afterMesh,
                                         const Ref<Material>& afterMat, Vec3 brushPos, float radius) {
  return stageEditor && stageEditor->ReplaceCombineObj(beforeMesh, beforeMat, afterMesh, afterMat, brushPos, radius);
}

// Edits the records in place. A placement inside the circle counts as changed even if it already
// stood at the right height.
bool CombineMeshBrush::CombineAutoHeight(StageEditor* stageEditor, Vec3 brushPos, float radius) {
  if (!stageEditor || !stageEditor->GetSceneData()) return false;
  const SceneData& data = *stageEditor->GetSceneData();
  bool any = false;
  for (const Ref<CombineData>& record : stageEditor->CombineRecordsUnder(brushPos, radius)) {
    bool changed = false;
    for (size_t i = record->posDatas.size(); i-- > 0;) {
      CombinePosData& placement = record->posDatas[i];
      const float dx = placement.pos.x - brushPos.x, dz = placement.pos.z - brushPos.z;
      // A record can also hold placements outside the circle, so each one is tested, in the ground
      // plane and with squared lengths. For radius 5, an offset of 3 and 4 gives 25 against 25 and
      // is still inside.
      if (dx * dx + dz * dz > radius * radius) continue;
      placement.pos.y = GroundAt(data, placement.pos.x, placement.pos.z);
      changed = true;
    }
    if (!changed) continue;
    // A record without a scene object keeps its new heights and still counts; there is just
    // nothing to rebuild.
    if (const Handle<SceneObj> obj = GameScene::Instance().GetObjByEditData(record)) obj->NeedRebuild();
    any = true;
  }
  return any;
}

bool CombineMeshBrush::CombineRebuild(StageEditor* stageEditor, Vec3 brushPos) {
  if (!stageEditor || !stageEditor->GetSceneData()) return false;
  GameScene& scene = GameScene::Instance();
  // The lookup goes by the node that owns the position, so the brush radius plays no part here.
  const auto* records = scene.ObjDatas().Find(stageEditor->GetSceneData()->GetOwnerID(brushPos.x, brushPos.z));
  if (!records) return false;
  bool any = false;
  for (const Ref<EditorData>& record : *records) {
    if (!record.As<CombineData>()) continue;
    // Set for any combine record, with or without a scene object. Modify therefore treats a
    // rebuild as a change, although no record data is altered.
    any = true;
    if (const Handle<SceneObj> obj = scene.GetObjByEditData(record)) obj->NeedRebuild();
  }
  return any;
}

void CombineMeshBrush::DrawGizmos(StageEditor* stageEditor) {
  if (!stageEditor || !stageEditor->GetSceneData()) return;
  const SceneData& data = *stageEditor->GetSceneData();
  const float r = static_cast<float>(_sizeX);
  {
    const GizmosColor ring(kYellow);
    DrawRing(data, r);
  }
  // A placement whose mesh is missing is drawn as a unit cube, so that it can still be seen.
  const auto placed = [&](const CombinePosData& p, Vec3 at) {
    if (p.mesh) {
      Gizmos::WireMesh(p.mesh, at, p.rot, p.scale);
    } else {
      Gizmos::Cube(at, kOne);
    }
  };
  // Narrows the records near the brush down to the single placements inside it, since a record may
  // reach beyond the circle.
  const auto eachInside = [&](auto&& visit) {
    for (const Ref<CombineData>& record : stageEditor->CombineRecordsUnder(_brushPos, r)) {
      for (const CombinePosData& p : record->posDatas) {
        if (Inside(p.pos, r, true)) visit(*record, p);
      }
    }
  };
  // The value is not range checked here: an unknown operation ends in the default case and shows
  // only the ring.
  switch (static_cast<EOperationType>(_operType)) {
    case EOperationType::CombineAdd: {
      if (!_mesh) break;
      for (const PosData& sample : _randomList) {
        // Repeats the placement done by AddCombineMesh. The two have to stay in step, or the
        // preview would show copies where none will be put.
        Vec3 at = _brushPos + sample.pos;
        at.y = GroundAt(data, at.x, at.z);
        const Quat rot = FromEuler(sample.rot);
        {
          const GizmosColor solid(Color{0, 1, 0, 0.5f});
          Gizmos::SolidMesh(_mesh, at, rot, sample.scale);
        }
        const GizmosColor wire(kGreen);
        Gizmos::WireMesh(_mesh, at, rot, sample.scale);
      }
      break;
    }
    case EOperationType::CombineRemove: {
      const GizmosColor red(kRed);
      eachInside([&](const CombineData&, const CombinePosData& p) {
        if (p.mesh == _mesh) placed(p, p.pos);
      });
      break;
    }
    case EOperationType::CombineClear:
    case EOperationType::CombineHeightQuality:
    case EOperationType::CombineMiddleQuality:
    case EOperationType::CombineLowQuality: {
      const GizmosColor red(kRed);
      eachInside([&](const CombineData&, const CombinePosData& p) { placed(p, p.pos); });
      break;
    }
    case EOperationType::CombineAutoHeight: {
      const GizmosColor yellow(kYellow);
      eachInside([&](const CombineData&, const CombinePosData& p) {
        // Drawn at the height the stroke would set, not at the current one.
        placed(p, {p.pos.x, GroundAt(data, p.pos.x, p.pos.z), p.pos.z});
      });
      break;
    }
    case EOperationType::CombineRebuild: {
      const Handle<SceneNode> node = GameScene::Instance().GetNode(data.GetOwnerID(_brushPos.x, _brushPos.z));
      if (!node) break;
      const GizmosColor yellow(kYellow);
      Gizmos::WireCube(node->AABB().center, node->AABB().Size());
      break;
    }
    case EOperationType::CombineReplace: {
      const GizmosColor blue(kBlue);
      // Compares main textures rather than the materials themselves, so two materials with the
      // same texture match. If either material is missing, they match only when both are.
      const auto sameTexture = [&](const CombineData& record) {
        const Ref<Material> material = data.GetCombineMaterial(record);
        if (!material || !beforeGoMat) return material == beforeGoMat;
        return material->MainTexture() == beforeGoMat->MainTexture();
      };
      eachInside([&](const CombineData& record, const CombinePosData& p) {
        if (p.mesh == beforeGoMesh && sameTexture(record)) placed(p, p.pos);
      });
      break;
    }
    default:
      break;
  }
}

}  // namespace quorvel
