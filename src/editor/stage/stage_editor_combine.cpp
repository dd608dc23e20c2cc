// The stage editor's small-mesh placements: adding, removing, re-levelling and replacing them, and the whole-stage
// passes over their quality levels.
#include <algorithm>
#include <cmath>
#include <set>

#include "editor/stage/stage_editor.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/math/math.h"
#include "engine/base/math/random.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "scene/game_scene.h"
#include "scene/grass/burn_grass.h"
#include "scene/scene_obj.h"
#include "stage/export/combine_mesh_util.h"
#include "stage/export/grid_export.h"
#include "stage/scene_data.h"

namespace quorvel {

namespace {

using Placements = std::vector<CombinePosData*>;

/// Rebuilds the record's object, or takes the record out of the scene once it holds nothing.
void RefreshRecord(const Ref<CombineData>& record) {
  // An emptied record leaves the scene but stays in the asset until DropEmpty takes it out. A
  // record whose node is not live has no object, so there is nothing to rebuild.
  GameScene& scene = GameScene::Instance();
  if (!record->posDatas.empty()) {
    if (const Handle<SceneObj> obj = scene.GetObjByEditData(record)) obj->NeedRebuild();
  } else {
    scene.RemoveEditData(record);
  }
}

/// Whether the scene lists the record under its node, live or not.
bool Listed(const Ref<CombineData>& record) {
  const auto* list = GameScene::Instance().ObjDatas().Find(record->nodeID());
  return list && std::ranges::find(*list, Ref<EditorData>(record)) != list->end();
}

bool SameMainTexture(const Ref<Material>& a, const Ref<Material>& b) {
  // Two missing materials count as the same, one missing does not. Different materials that share
  // a main texture match.
  if (!a || !b) return a == b;
  return a->MainTexture() == b->MainTexture();
}

/// The combine records of the nodes that the square around `brushPos` touches.
std::vector<Ref<CombineData>> RecordsUnder(const SceneData& data, Vec3 brushPos, float radius) {
  std::vector<Ref<CombineData>> records;
  // The two corners of the square give the range of nodes to visit. The result covers whole nodes,
  // so callers still test each placement against the brush. It holds its own references, which
  // lets callers change the scene's lists while they walk it.
  const NodePlace a = data.IDToXZD(data.GetOwnerID(brushPos.x - radius, brushPos.z - radius));
  const NodePlace b = data.IDToXZD(data.GetOwnerID(brushPos.x + radius, brushPos.z + radius));
  const auto& lists = GameScene::Instance().ObjDatas();
  for (int z = a.z; z <= b.z; ++z) {
    for (int x = a.x; x <= b.x; ++x) {
      const auto* list = lists.Find(StageUnits::XZDToID(x, z, b.depth));
      if (!list) continue;
      for (const Ref<EditorData>& record : *list) {
        if (Ref<CombineData> combine = record.As<CombineData>()) records.push_back(std::move(combine));
      }
    }
  }
  return records;
}

// Height is ignored and the edge belongs to the circle: offsets 3 and 4 lie within radius 5.
bool InCircle(Vec3 p, Vec3 center, float radius) {
  const float dx = p.x - center.x, dz = p.z - center.z;
  return dx * dx + dz * dz <= radius * radius;
}

/// Removes, last first, the placements that `hit` chooses; true when any went.
template <class Hit>
bool RemoveWhere(CombineData& record, Hit hit) {
  bool removed = false;
  // Going backwards keeps the indexes still to come valid after an erase. The hit function sees
  // each placement before it goes, so callers can copy it out, but they receive them in reverse
  // order.
  for (size_t i = record.posDatas.size(); i-- > 0;) {
    if (hit(record.posDatas[i])) {
      record.posDatas.erase(record.posDatas.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
  }
  return removed;
}

/// The placements of each node, in the order of the records and of their placements. They point at the stored ones.
std::vector<Placements> GroupByNode(const CombineAsset& asset) {
  // The two lists run in parallel: the node at an index owns the group at the same index.
  std::vector<int> nodes;
  std::vector<Placements> groups;
  for (const Ref<CombineData>& record : asset.datas) {
    if (!record) continue;
    const auto at = std::find(nodes.begin(), nodes.end(), record->nodeID());
    Placements* group = nullptr;
    if (at == nodes.end()) {
      nodes.push_back(record->nodeID());
      group = &groups.emplace_back();
    } else {
      group = &groups[static_cast<size_t>(at - nodes.begin())];
    }
    // The pointers stay valid only while no record gains or loses placements. Callers that remove
    // some must group again.
    for (CombinePosData& placement : record->posDatas) group->push_back(&placement);
  }
  return groups;
}

/// Drops the records without placements, from the asset and from the scene; answers how many went.
int DropEmpty(CombineAsset& asset) {
  // Without a scene the asset can still be tidied. Null entries are dropped and counted too.
  const bool hasScene = GameScene::HasInstance();
  return static_cast<int>(std::erase_if(asset.datas, [&](const Ref<CombineData>& record) {
    if (record && !record->posDatas.empty()) return false;
    // The scene would otherwise keep handing the record to later painting, which would then never be saved.
    if (record && hasScene && Listed(record)) GameScene::Instance().RemoveEditData(record);
    return true;
  }));
}

Placements Sorted(const Placements& group) {
  // Only the pointers are copied and reordered. A level set through the copy still reaches the
  // stored placement, and erasing from the copy removes nothing from the record.
  Placements copy = group;
  std::stable_sort(copy.begin(), copy.end(), [](const CombinePosData* a, const CombinePosData* b) {
    return CombineMeshUtil::SortList(*a, *b) < 0;
  });
  return copy;
}

/// Takes an entry at random; the last one only when it is the only one left.
CombinePosData* PickRandom(Placements& list) {
  // The list must not be empty. The entry is also taken out of it, so no placement is drawn twice.
  const int index = RandomSource::Shared().Range(0, static_cast<int>(list.size()) - 1);
  CombinePosData* picked = list[static_cast<size_t>(index)];
  list.erase(list.begin() + index);
  return picked;
}

// A placement without a mesh counts as 0 and does not use up any budget.
int VertexCount(const CombinePosData& placement) { return placement.mesh ? placement.mesh->VertexCount() : 0; }

/// Turns unassigned placements into `level` at random until `sum` reaches `budget`.
void FillBudget(Placements& copy, int sum, int budget, int level) {
  // A drawn placement that already has a level is dropped from the copy and left unchanged. The
  // last one taken may overshoot: with budget 100 and meshes of 40 vertices, three are taken and
  // the sum ends at 120. If the copy runs out first, the budget stays partly unused.
  while (sum < budget && !copy.empty()) {
    CombinePosData* picked = PickRandom(copy);
    if (picked->qualityLevel == CombineMeshUtil::DEFAULT_QUALITYLEVEL) {
      picked->qualityLevel = level;
      sum += VertexCount(*picked);
    }
  }
}

void MiddleBudget(const Placements& group) {
  Placements copy = Sorted(group);
  int sum = 0;
  for (size_t i = copy.size(); i-- > 0;) {
    const int level = copy[i]->qualityLevel;
    // High placements are no candidates and cost nothing here. Low and middle ones are no
    // candidates either, but their vertices count: with 30 low and 20 middle already assigned, a
    // budget of 100 has 50 left to hand out.
    if (level == CombineMeshUtil::HIGH_QUALITYLEVEL) {
      copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (level == CombineMeshUtil::MIDDLE_QUALITYLEVEL || level == CombineMeshUtil::LOW_QUALITYLEVEL) {
      sum += VertexCount(*copy[i]);
      copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  FillBudget(copy, sum, StageEditor::MID_COMBINE_VERTEX, CombineMeshUtil::MIDDLE_QUALITYLEVEL);
}

void RestHigh(const std::vector<Placements>& groups) {
  for (const Placements& group : groups) {
    for (CombinePosData* placement : group) {
      const int level = placement->qualityLevel;
      // Levels 3, 4 and 5 stay as they are. Whatever else the budgets left over becomes high, so
      // this has to run after them.
      if (level != 3 && level != 4 && level != 5) placement->qualityLevel = CombineMeshUtil::HIGH_QUALITYLEVEL;
    }
  }
}

/// The template information of the combine brush; null after logging when it is not there.
const combine_info_template* QualityRows() {
  // There are two separate failures, each with its own message: no source has been set, or the
  // source has no data.
  if (!StageEditor::combine_info_source) {
    Log::Error("草笔刷错误请重新加载地形");
    return nullptr;
  }
  const combine_info_template* rows = StageEditor::combine_info_source();
  if (!rows) Log::Error("缺少草配置数据");
  return rows;
}

// Rows are matched by mesh name and the first match counts. Null means no mesh or no row, and the
// quality rules must cope with it.
const combine_info_template::Data* RowOf(const combine_info_template& rows, const Ref<Mesh>& mesh) {
  if (!mesh) return nullptr;
  for (const combine_info_template::Data& row : rows.data) {
    if (row.name == mesh->Name()) return &row;
  }
  return nullptr;
}

/// A placement's new level from its old one and its template row, which may be none.
using QualityRule = int (*)(int level, const combine_info_template::Data* row);

/// Sets every placement's level by `rule`, then hands out the low and the middle budget of each node anew and makes
/// the rest high. Nodes share no placement, so one node's budget can be filled before the next node is levelled.
void RebuildQuality(const Ref<CombineAsset>& asset, QualityRule rule) {
  const combine_info_template* rows = QualityRows();
  if (!asset || !rows) return;
  // These groups are used for all the steps below, which is sound because only levels change and
  // no placement is added or removed.
  const std::vector<Placements> groups = GroupByNode(*asset);
  for (const Placements& group : groups) {
    for (CombinePosData* placement : group) {
      placement->qualityLevel = rule(placement->qualityLevel, RowOf(*rows, placement->mesh));
    }
    Placements copy = Sorted(group);
    // The count starts at 0, so placements that the rule left at the low level are not charged to
    // this budget.
    FillBudget(copy, 0, StageEditor::LOW_COMBINE_VERTEX, CombineMeshUtil::LOW_QUALITYLEVEL);
  }
  // The middle budget counts the low placements too, so it can only be filled once the node's low
  // ones have been handed out.
  for (const Placements& group : groups) MiddleBudget(group);
  RestHigh(groups);
}

}  // namespace

Ref<CombineAsset> StageEditor::combine_asset() const { return _sceneData ? _sceneData->GetCombineAsset() : nullptr; }

Ref<CombineAsset> StageEditor::SaveCombine(std::string_view savePath) {
  // An asset already at the path is reused and overwritten in place; a new one is made only when
  // nothing loads.
  Ref<CombineAsset> asset =
      EditorAdapter::LoadAssetAtPath(savePath, reflect::TypeOf<CombineAsset>()).Cast<CombineAsset>();
  if (!asset) {
    asset = MakeRef<CombineAsset>();
    asset->SetName(files::Stem(savePath));
    EditorAdapter::CreateAsset(asset, savePath);
  }
  // When the path is that of the working asset, the load may return the same object, which must
  // not be copied onto itself.
  if (const Ref<CombineAsset> working = combine_asset(); working && working != asset) asset->CopyFrom(working);
  EditorAdapter::SetDirty(asset);
  EditorAdapter::SaveAssets();
  return asset;
}

bool StageEditor::CheckMeshCanCombine(const Ref<Mesh>& mesh) {
  if (!mesh) return false;
  // Readability is tested before the coordinates are asked for.
  if (!mesh->IsReadable()) {
    Log::Warning("{0} 无法合并， mesh不可读", mesh->Name());
    return false;
  }
  for (const Vec2& uv : mesh->Uvs<2>(0)) {
    // Exactly 0 and exactly 1 are accepted. The first coordinate outside ends the check, so a mesh
    // gives at most one warning.
    if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) {
      Log::Warning("{0} 无法合并， uv含有<0或者>1的值", mesh->Name());
      return false;
    }
  }
  return true;
}

bool StageEditor::AddCombineMesh(const Ref<Mesh>& mesh, const Ref<Material>& material,
                                 std::span<const CombineMeshPosData> posList, Vec3 brushPos,
                                 bool useDefaultQualityLevel) {
  // Works in two passes. The first finds or makes a record for each position and only collects the
  // placements; the second stores them and brings the records into the scene. The result is true
  // when at least one position lay in the stage.
  if (posList.empty() || !_sceneData || !mesh || !material) return false;
  const Ref<CombineAsset> asset = combine_asset();
  if (!asset) return false;
  int level = CombineMeshUtil::DEFAULT_QUALITYLEVEL;
  if (useDefaultQualityLevel) {
    const combine_info_template* rows = combine_info_source ? combine_info_source() : nullptr;
    if (!rows) return false;
    // With the default level asked for, the row named like the mesh decides. No row leaves
    // DEFAULT_QUALITYLEVEL, and several rows are reported and fall back to it as well.
    int found = 0;
    for (const combine_info_template::Data& row : rows->data) {
      if (row.name != mesh->Name()) continue;
      ++found;
      level = row.qualityLevel;
    }
    if (found > 1) {
      Log::Error("{0}:该种类型草在配置文件中存在多个信息", mesh->Name());
      level = CombineMeshUtil::DEFAULT_QUALITYLEVEL;
    }
  }
  GameScene& scene = GameScene::Instance();
  std::vector<Ref<CombineData>> chosen;
  std::vector<std::pair<Ref<CombineData>, CombinePosData>> added;
  for (const CombineMeshPosData& entry : posList) {
    // Entry positions are relative to the brush. The replacing methods pass kZero because theirs
    // are already stage positions.
    const Vec3 p = entry.pos + brushPos;
    if (!_sceneData->PosInScene(p)) continue;
    const int node = _sceneData->GetOwnerID(p.x, p.z);
    const auto matches = [&](const Ref<CombineData>& record) {
      return record && record->nodeID() == node && _sceneData->GetCombineMaterial(*record) == material;
    };
    Ref<CombineData> record;
    // Records picked earlier in this call are searched first. A new record reaches the scene only
    // in the second pass, so without this, three positions in an empty node would make three
    // records instead of one.
    if (const auto at = std::find_if(chosen.begin(), chosen.end(), matches); at != chosen.end()) record = *at;
    if (!record) {
      if (const auto* list = scene.ObjDatas().Find(node)) {
        for (const Ref<EditorData>& data : *list) {
          Ref<CombineData> combine = data.As<CombineData>();
          // Here the material itself must be the same, not just its main texture, because the
          // record's placements share one material.
          if (combine && _sceneData->GetCombineMaterial(*combine) == material) {
            record = std::move(combine);
            break;
          }
        }
      }
    }
    if (!record) {
      record = CombineData::CreateTarget();
      // The node has to be set before the next position is handled, since the lookup above
      // compares it.
      record->SetNodeID(node);
      record->material = material;
      record->canBurn = BurnGrass::CheckMaterial(material);
      asset->datas.push_back(record);
    }
    if (std::find(chosen.begin(), chosen.end(), record) == chosen.end()) chosen.push_back(record);
    // Rotations arrive as Euler angles and are stored converted; ToEuler turns them back when a
    // placement is replaced.
    added.emplace_back(record, CombinePosData{.pos = p,
                                              .rot = FromEuler(entry.rot),
                                              .scale = entry.scale,
                                              .mesh = mesh,
                                              .qualityLevel = useDefaultQualityLevel ? level : entry.qualityLevel});
  }
  for (auto& [record, placement] : added) {
    Handle<SceneObj> obj = scene.GetObjByEditData(record);
    // A record listed under a node that is not live gets its object when the node is; listing it again would show it
    // twice.
    if (!obj && !Listed(record)) obj = scene.AddEditData(record, true);
    record->posDatas.push_back(std::move(placement));
    // The rebuild is asked for after the placement is stored. A record that is not live has no
    // object and is skipped.
    if (obj) obj->NeedRebuild();
    EditorAdapter::SetDirty(asset);
  }
  return !added.empty();
}

bool StageEditor::RemoveCombineMesh(const Ref<Mesh>& mesh, Vec3 brushPos, float radius, bool checkMesh) {
  if (!_sceneData) return false;
  bool any = false;
  for (const Ref<CombineData>& record : RecordsUnder(*_sceneData, brushPos, radius)) {
    if (RemoveWhere(*record, [&](const CombinePosData& p) {
          // Without checkMesh the mesh is ignored and whatever stands in the circle goes.
          return (!checkMesh || p.mesh == mesh) && InCircle(p.pos, brushPos, radius);
        })) {
      RefreshRecord(record);
      any = true;
    }
  }
  return any;
}

bool StageEditor::RemoveCombineMeshByIndex(const Ref<Mesh>& mesh, Vec3 brushPos, float radius, bool checkMesh) {
  if (!_sceneData) return false;
  bool any = false;
  for (const Ref<CombineData>& record : RecordsUnder(*_sceneData, brushPos, radius)) {
    if (RemoveWhere(*record, [&](const CombinePosData& p) {
          // This variant covers a square and excludes its edge: a placement exactly one radius
          // away stays here, while the circle of RemoveCombineMesh would take it.
          return (!checkMesh || p.mesh == mesh) && std::abs(p.pos.x - brushPos.x) < radius &&
                 std::abs(p.pos.z - brushPos.z) < radius;
        })) {
      RefreshRecord(record);
      any = true;
    }
  }
  return any;
}

bool StageEditor::QualityCombineMesh(const Ref<Mesh>&, Vec3 brushPos, float radius, int qualityLevel) {
  if (!_sceneData) return false;
  bool any = false;
  for (const Ref<CombineData>& record : RecordsUnder(*_sceneData, brushPos, radius)) {
    bool changed = false;
    for (size_t i = record->posDatas.size(); i-- > 0;) {
      CombinePosData& placement = record->posDatas[i];
      if (!InCircle(placement.pos, brushPos, radius)) continue;
      // The level goes to each placement in the circle, whatever its mesh.
      placement.qualityLevel = qualityLevel;
      changed = true;
    }
    // No placement was removed, so this always leads to a rebuild and never takes the record out
    // of the scene.
    if (changed) RefreshRecord(record);
    any |= changed;
  }
  return any;
}

bool StageEditor::ReplaceCombineObj(const Ref<Mesh>& beforeMesh, const Ref<Material>& beforeMaterial,
                                    const Ref<Mesh>& afterMesh, const Ref<Material>& afterMaterial, Vec3 brushPos,
                                    float radius) {
  // Without a replacement the placements would only be taken away.
  if (!_sceneData || !afterMesh || !afterMaterial) return false;
  bool any = false;
  // A snapshot: the additions below may list new records under these nodes.
  for (const Ref<CombineData>& record : RecordsUnder(*_sceneData, brushPos, radius)) {
    std::vector<CombineMeshPosData> moved;
    // Records are matched by main texture and placements by the mesh itself.
    if (SameMainTexture(_sceneData->GetCombineMaterial(*record), beforeMaterial)) {
      RemoveWhere(*record, [&](const CombinePosData& p) {
        if (p.mesh != beforeMesh || !InCircle(p.pos, brushPos, radius)) return false;
        // Position, rotation, scale and level are carried over, so only the mesh and the material
        // change.
        moved.push_back({.pos = p.pos, .rot = ToEuler(p.rot), .scale = p.scale, .qualityLevel = p.qualityLevel});
        return true;
      });
      // They were collected last first.
      std::reverse(moved.begin(), moved.end());
    }
    if (!moved.empty()) any |= AddCombineMesh(afterMesh, afterMaterial, moved, kZero, false);
    // Refreshing comes after the addition. If the old record was emptied and removed first,
    // AddCombineMesh could no longer find it in the scene and would make a second one when the
    // material stays the same.
    RefreshRecord(record);
  }
  return any;
}

bool StageEditor::CheckTemplateCanCombine(const Handle<SceneObject>& template_obj, Ref<Mesh>& mesh,
                                          Ref<Material>& material, bool outLog) {
  // Both results are cleared first and set only after all tests have passed, so a caller never
  // sees half a result.
  mesh = nullptr;
  material = nullptr;
  if (!template_obj) return false;
  const std::vector<Handle<Renderer>> renderers = template_obj->GetComponentsInChildren<Renderer>(true);
  const char* fault = nullptr;
  Ref<Mesh> shared;
  // The order of the tests matters: the count makes element 0 valid, and the exact type, which
  // refuses derived classes as well, makes the cast to MeshRenderer below sound.
  if (renderers.size() != 1) {
    fault = "渲染器数量错误，只能有一个渲染器，并且是MeshRenderer";
  } else if (typeid(*renderers[0].Get()) != typeid(MeshRenderer)) {
    fault = "渲染器类型错误，只有MeshRenderer可以合并";
  } else if (!(shared = static_cast<MeshRenderer*>(renderers[0].Get())->SharedMesh())) {
    // The mesh renderer holds its mesh itself; without one it has nothing to filter.
    fault = "没有找到MeshFilter";
  } else if (!CheckMeshCanCombine(shared)) {
    // The mesh check writes its own warnings, even when outLog is false.
    fault = "无法合并。Mesh错误";
  }
  if (fault) {
    if (outLog) Log::Write(LogKind::Error, fault);
    return false;
  }
  mesh = shared;
  material = renderers[0]->SharedMaterial();
  return true;
}

void StageEditor::ReplaceCombineObj(const Handle<SceneObject>& beforeTemplate,
                                    const Handle<SceneObject>& afterTemplate) {
  if (!beforeTemplate) {
    Log::Error("没有选择被替换草");
    return;
  }
  if (!afterTemplate) {
    Log::Error("没有选择替换草");
    return;
  }
  Ref<Mesh> beforeMesh, afterMesh;
  Ref<Material> beforeMaterial, afterMaterial;
  if (!CheckTemplateCanCombine(beforeTemplate, beforeMesh, beforeMaterial) ||
      !CheckTemplateCanCombine(afterTemplate, afterMesh, afterMaterial)) {
    Log::Error("数据错误");
    return;
  }
  const Ref<CombineAsset> asset = combine_asset();
  if (!asset || !_sceneData) return;
  // By index: the additions append records, which have nothing to match.
  for (size_t i = 0; i < asset->datas.size(); ++i) {
    // The reference is copied because AddCombineMesh may append to this list and move its elements
    // in memory.
    const Ref<CombineData> record = asset->datas[i];
    if (!record) continue;
    std::vector<CombineMeshPosData> moved;
    if (SameMainTexture(_sceneData->GetCombineMaterial(*record), beforeMaterial)) {
      RemoveWhere(*record, [&](const CombinePosData& p) {
        // Unlike the brush version there is no circle, so the whole stage is covered, including
        // nodes that are not live.
        if (p.mesh != beforeMesh) return false;
        moved.push_back({.pos = p.pos, .rot = ToEuler(p.rot), .scale = p.scale, .qualityLevel = p.qualityLevel});
        return true;
      });
      // Removal collected the placements last first; this restores their stored order.
      std::reverse(moved.begin(), moved.end());
    }
    if (!moved.empty()) AddCombineMesh(afterMesh, afterMaterial, moved, kZero, false);
    RefreshRecord(record);
  }
}

void StageEditor::RemoveCombineObj(const Handle<SceneObject>& template_obj) {
  if (!template_obj) {
    Log::Error("没有选择删除草");
    return;
  }
  Ref<Mesh> mesh;
  Ref<Material> material;
  if (!CheckTemplateCanCombine(template_obj, mesh, material)) {
    Log::Error("数据错误");
    return;
  }
  const Ref<CombineAsset> asset = combine_asset();
  if (!asset) return;
  for (const Ref<CombineData>& record : asset->datas) {
    if (!record) continue;
    // Only the mesh decides here; the template's material is not compared.
    RemoveWhere(*record, [&](const CombinePosData& p) { return p.mesh == mesh; });
    RefreshRecord(record);
  }
}

void StageEditor::PerRebuildAllQuality() {
  // Starts again from the table: a mesh without a row or with a low one becomes unassigned and
  // competes for the budgets, while any other level in its row is fixed.
  RebuildQuality(combine_asset(), [](int, const combine_info_template::Data* row) {
    return !row || row->qualityLevel == CombineMeshUtil::LOW_QUALITYLEVEL ? CombineMeshUtil::DEFAULT_QUALITYLEVEL
                                                                          : row->qualityLevel;
  });
}

void StageEditor::PerRebuildCurrQuality() {
  // Keeps the present levels. Only meshes whose row says DEFAULT_QUALITYLEVEL are released and
  // handed out anew; a mesh without a row keeps what it has.
  RebuildQuality(combine_asset(), [](int level, const combine_info_template::Data* row) {
    return row && row->qualityLevel == CombineMeshUtil::DEFAULT_QUALITYLEVEL ? CombineMeshUtil::DEFAULT_QUALITYLEVEL
                                                                             : level;
  });
}

// Thins out the stage in two rounds. Placements to be removed are first marked with a null mesh,
// because erasing them at once would invalidate the pointers in the groups.
void StageEditor::PerRemoveCombine() {
  const Ref<CombineAsset> asset = combine_asset();
  if (!asset || !_sceneData) return;
  const auto large = [](const CombinePosData& p) {
    // All three axes must exceed 0.75; one smaller axis makes the placement small.
    return p.scale.x > 0.75f && p.scale.y > 0.75f && p.scale.z > 0.75f;
  };
  for (const Placements& group : GroupByNode(*asset)) {
    for (size_t i = 0; i < group.size(); ++i) {
      if (!large(*group[i])) continue;
      for (size_t j = i + 1; j < group.size(); ++j) {
        // The earlier of two close placements goes and the later stays. With large ones at x 0,
        // 0.3 and 0.6, the first falls to the second, the second to the third, and the third
        // remains. Only the first of a pair has to be large.
        if (Length(group[i]->pos - group[j]->pos) < 0.5f) {
          group[i]->mesh = nullptr;
          break;
        }
      }
    }
  }
  // This erases the marked placements, so the pointers gathered above are no longer valid and the
  // second round groups again.
  RemoveCombineMesh();
  RandomSource& random = RandomSource::Shared();
  for (const Placements& group : GroupByNode(*asset)) {
    // Parallel lists again: the cell index at a position belongs to the placements at the same
    // position in byCell.
    std::vector<int> cells;
    std::vector<Placements> byCell;
    for (CombinePosData* placement : group) {
      const int cell = _sceneData->PosToIndex(placement->pos);
      const auto at = std::find(cells.begin(), cells.end(), cell);
      if (at == cells.end()) {
        cells.push_back(cell);
        byCell.push_back({placement});
      } else {
        byCell[static_cast<size_t>(at - cells.begin())].push_back(placement);
      }
    }
    for (const Placements& cell : byCell) {
      // The first placement of a cell is never marked, so thinning does not empty a cell.
      for (size_t k = 1; k < cell.size(); ++k) {
        const int r = random.Range(0, 100);
        // The fuller the cell, the likelier a large placement is to go: the second one goes when
        // the draw exceeds 25, the sixth already when it exceeds 5. A small one goes above 75,
        // wherever it stands in the cell.
        const bool marked = large(*cell[k]) ? 25.0 / static_cast<double>(k) < r : r > 75;
        if (marked) cell[k]->mesh = nullptr;
      }
    }
  }
  RemoveCombineMesh();
  DropEmpty(*asset);
}

void StageEditor::RemoveCombineMesh() {
  const Ref<CombineAsset> asset = combine_asset();
  if (!asset) return;
  for (const Ref<CombineData>& record : asset->datas) {
    // Sweeps out whatever has no mesh, both marked placements and those that never had one.
    // Emptied records stay in the asset; PerRemoveCombine drops them afterwards.
    if (record) RemoveWhere(*record, [](const CombinePosData& p) { return !p.mesh; });
  }
}

void StageEditor::RemoveEmpty() {
  const Ref<CombineAsset> asset = combine_asset();
  if (!asset) return;
  // The removal itself happens in the argument of this call, so it would be lost along with the
  // message.
  Log::Error("删除空节点  {0}", DropEmpty(*asset));
}

std::vector<Ref<CombineData>> StageEditor::CombineRecordsUnder(Vec3 brushPos, float radius) const {
  // The scene is tested first because RecordsUnder reads its lists through the instance.
  if (!_sceneData || !GameScene::HasInstance()) return {};
  return RecordsUnder(*_sceneData, brushPos, radius);
}

// True means that a mesh failed, not that all is well; without an asset the answer is false.
bool StageEditor::CheckCombineMesh() const {
  const Ref<CombineAsset> asset = combine_asset();
  if (!asset) return false;
  std::set<std::string> seen;
  bool failed = false;
  for (const Ref<CombineData>& record : asset->datas) {
    if (!record) continue;
    for (const CombinePosData& placement : record->posDatas) {
      // Meshes are told apart by name, so each name is checked and warned about once, however many
      // placements use it. The walk does not stop at a failure, so one run reports them all.
      if (!placement.mesh || !seen.insert(placement.mesh->Name()).second) continue;
      if (!CheckMeshCanCombine(placement.mesh)) failed = true;
    }
  }
  return failed;
}

}  // namespace quorvel
