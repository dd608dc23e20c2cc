// The stage editor's monster groups, rare monsters and random spawn points.
#include "editor/stage/stage_editor.h"
#include "engine/base/log.h"
#include "engine/base/math/random.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/instance_creator.h"
#include "scene/game_scene.h"
#include "scene/scene_obj.h"
#include "stage/scene_data.h"
#include "stage/tick/area_manager.h"

namespace quorvel {

namespace {

/// A new spawn point of `group`, turned by `yaw` degrees about the vertical.
template <class Point, class Group>
Ref<Point> PlacedPoint(const Group& group, Vec3 pos, Vec3 scale, float yaw) {
  // The group's GUID becomes the point's parent GUID. RemoveMonsterPoint and
  // RemoveRareMonsterPoint later compare the two to tell whether a point belongs to the group.
  const Ref<Point> point = Point::CreateTarget(group.GUID(), 0);
  point->SetPos(pos);
  point->SetRot(Vec3(0, yaw, 0));
  point->SetScale(scale);
  return point;
}

}  // namespace

// Needs a monster group asset. The group is listed, given a count and level of 1, and made the
// selected monster, so callers such as CopyMonsterGroupTarget change the selection too.
Ref<MonsterGroupTarget> StageEditor::CreateMonsterGroupTarget(MonsterGroupTarget::EditorType type) {
  const Ref<MonsterGroupAsset> asset = monster_group_asset();
  Require(asset.Get());
  const Ref<MonsterGroupTarget> group = MonsterGroupTarget::CreateTarget(0, asset->editor_monster_id());
  group->SetData(MonsterGroupTarget::str_NAME, fmt::format("<NPC-{0}>", group->DataID()));
  asset->monster_list.push_back(group);
  group->editor_type = type;
  group->SetData(MonsterGroupTarget::str_NPCCOUNT, 1);
  group->SetData(MonsterGroupTarget::str_LEVEL, 1);
  sel_monster = group;
  return group;
}

Ref<RareMonsterGroupTarget> StageEditor::CreateRareMonsterGroupTarget() {
  const Ref<MonsterGroupAsset> asset = monster_group_asset();
  Require(asset.Get());
  // Rare groups take their ids from the same source as ordinary ones but live in a list of their
  // own, so a lookup by id has to go to the matching getter.
  const Ref<RareMonsterGroupTarget> group = RareMonsterGroupTarget::CreateTarget(0, asset->editor_monster_id());
  group->SetData(RareMonsterGroupTarget::str_NAME, fmt::format("<RARE-{0}>", group->DataID()));
  asset->rare_monster_list.push_back(group);
  group->SetData(RareMonsterGroupTarget::str_NPCCOUNT, 1);
  group->SetData(RareMonsterGroupTarget::str_LEVEL, 1);
  sel_rare_monster = group;
  return group;
}

Ref<MonsterGroupTarget> StageEditor::CopyMonsterGroupTarget(const Ref<MonsterGroupTarget>& copy_monster) {
  if (!copy_monster) return nullptr;
  // Going through the normal creation gives the copy its own id, a place in the list and the
  // selection. Count and level therefore start at 1 and are not taken from the source, and no
  // spawn points are copied.
  const Ref<MonsterGroupTarget> group = CreateMonsterGroupTarget(copy_monster->editor_type);
  // Replaces the name given at creation: group 12 made from group 5 is called "<NPC-12>copy5".
  group->SetData(MonsterGroupTarget::str_NAME,
                 fmt::format("<NPC-{0}>copy{1}", group->DataID(), copy_monster->DataID()));
  // The npc_tid is carried over for single-point groups only; for the other types it has to be set
  // anew.
  if (copy_monster->editor_type == MonsterGroupTarget::EditorType::Point) {
    group->SetData(MonsterGroupTarget::str_NPCTID, copy_monster->npc_tid);
  }
  for (const int id : copy_monster->add_areaid) group->AddToList(MonsterGroupTarget::str_ADDAREA, id);
  for (const int id : copy_monster->sub_areaid) group->AddToList(MonsterGroupTarget::str_SUBAREA, id);
  return group;
}

// Apart from a new name, only npc_tid is taken over. The copy starts without spawn points, and it
// becomes the selected rare monster.
Ref<RareMonsterGroupTarget> StageEditor::CopyRareMonsterGroupTarget(const Ref<RareMonsterGroupTarget>& copy_monster) {
  if (!copy_monster) return nullptr;
  const Ref<RareMonsterGroupTarget> group = CreateRareMonsterGroupTarget();
  group->SetData(RareMonsterGroupTarget::str_NAME,
                 fmt::format("<NPC-{0}>copy{1}", group->DataID(), copy_monster->DataID()));
  group->SetData(RareMonsterGroupTarget::str_NPCTID, copy_monster->npc_tid);
  return group;
}

// Searches ordinary groups only. Null entries are passed over, and null is returned when nothing
// matches or no asset is there.
Ref<MonsterGroupTarget> StageEditor::GetMonsterGroupTarget(int id) const {
  if (const Ref<MonsterGroupAsset> asset = monster_group_asset()) {
    for (const Ref<MonsterGroupTarget>& group : asset->monster_list) {
      if (group && group->DataID() == id) return group;
    }
  }
  return nullptr;
}

Ref<RareMonsterGroupTarget> StageEditor::GetRareMonsterGroupTarget(int id) const {
  if (const Ref<MonsterGroupAsset> asset = monster_group_asset()) {
    for (const Ref<RareMonsterGroupTarget>& group : asset->rare_monster_list) {
      if (group && group->DataID() == id) return group;
    }
  }
  return nullptr;
}

void StageEditor::RemoveMonster(const Ref<MonsterGroupTarget>& monster) {
  if (!monster) return;
  if (const Ref<MonsterGroupAsset> asset = monster_group_asset()) std::erase(asset->monster_list, monster);
  monster->OnDestory();
}

void StageEditor::RemoveRareMonster(const Ref<RareMonsterGroupTarget>& monster) {
  if (!monster) return;
  if (const Ref<MonsterGroupAsset> asset = monster_group_asset()) std::erase(asset->rare_monster_list, monster);
  monster->OnDestory();
}

// False for a null monster, so the answer alone does not tell a missing group from a missing area.
bool StageEditor::CheckAddAreaHas(const Ref<MonsterGroupTarget>& monster, int area_id) {
  return monster && std::ranges::find(monster->add_areaid, area_id) != monster->add_areaid.end();
}

bool StageEditor::CheckSubAreaHas(const Ref<MonsterGroupTarget>& monster, int area_id) {
  return monster && std::ranges::find(monster->sub_areaid, area_id) != monster->sub_areaid.end();
}

// Keeps each of the two lists free of repeats and returns false when the id is already there.
// `addOrSub` true means the added areas, false the excluded ones. The lists are checked apart, so
// one area may stand in both.
bool StageEditor::AddAreaToList(const Ref<MonsterGroupTarget>& monster, int areaID, bool addOrSub) {
  if (addOrSub ? CheckAddAreaHas(monster, areaID) : CheckSubAreaHas(monster, areaID)) return false;
  monster->AddToList(addOrSub ? MonsterGroupTarget::str_ADDAREA : MonsterGroupTarget::str_SUBAREA, areaID);
  return true;
}

// Spawn points

Ref<MonsterPointData> StageEditor::CreateMonsterPoint(Vec3 pos, Vec3 scale, float rot,
                                                      const Ref<MonsterGroupTarget>& monster) {
  // The point is neither in the group's list nor in the scene yet; AddMonsterPoint and
  // CreateEditorPointData do both.
  const Ref<MonsterPointData> point = PlacedPoint<MonsterPointData>(*monster, pos, scale, rot);
  point->SetData(MonsterPointData::str_MONSTERID, monster->DataID());
  return point;
}

bool StageEditor::AddMonsterPoint(Vec3 pos, Vec3 scale, float rot, const Ref<MonsterGroupTarget>& monster) {
  // A group of type Point holds a single spawn point. A second one is refused before anything is
  // created, so false means that nothing has changed.
  if (monster->editor_type == MonsterGroupTarget::EditorType::Point && !monster->point_list.empty()) {
    Log::Error("单点种怪只能种一个");
    return false;
  }
  const Ref<MonsterPointData> point = CreateMonsterPoint(pos, scale, rot, monster);
  monster->AddToList(MonsterGroupTarget::str_POINTLIST, point);
  GameScene::Instance().AddEditData(point, true);
  return true;
}

Ref<MonsterPointData> StageEditor::CreateEditorPointData(Vec3 pos, Vec3 rot, Vec3 scale,
                                                         const Ref<MonsterGroupTarget>& monster) {
  // Created with a turn of 0 and then given the full rotation, because CreateMonsterPoint takes
  // only a turn about the vertical. This happens before the scene gets the point. The one-point
  // limit of AddMonsterPoint is not applied here.
  const Ref<MonsterPointData> point = CreateMonsterPoint(pos, scale, 0, monster);
  point->SetRot(rot);
  monster->AddToList(MonsterGroupTarget::str_POINTLIST, point);
  GameScene::Instance().AddEditData(point, true);
  return point;
}

void StageEditor::RemoveMonsterPoint(const Ref<MonsterGroupTarget>& monster, const Ref<MonsterPointData>& point) {
  // A point can be removed only through the group it was created for; with any other group the
  // call does nothing.
  if (!monster || !point || point->ParentGUID() != monster->GUID()) return;
  RemoveFromScene(point);
  std::erase(monster->point_list, point);
  point->OnDestory();
}

Ref<RareMonsterPointData> StageEditor::CreateRareMonsterPoint(Vec3 pos, Vec3 scale, float rot,
                                                              const Ref<RareMonsterGroupTarget>& monster) {
  // Unlike an ordinary point, a rare one gets no monster id of its own; its parent GUID is the
  // link to the group.
  return PlacedPoint<RareMonsterPointData>(*monster, pos, scale, rot);
}

bool StageEditor::AddRareMonsterPoint(Vec3 pos, Vec3 scale, float rot, const Ref<RareMonsterGroupTarget>& monster) {
  const Ref<RareMonsterPointData> point = CreateRareMonsterPoint(pos, scale, rot, monster);
  // The number is the list's length before the point is added, so the first point of a group
  // "Wolf" is called "<0>Wolf".
  point->SetData(RareMonsterPointData::str_NAME, fmt::format("<{0}>{1}", monster->point_list.size(), monster->name));
  monster->AddToList(RareMonsterGroupTarget::str_POINTLIST, point);
  GameScene::Instance().AddEditData(point, true);
  sel_rare_monster_point = point;
  return true;
}

void StageEditor::RemoveRareMonsterPoint(const Ref<RareMonsterGroupTarget>& monster,
                                         const Ref<RareMonsterPointData>& point) {
  if (!monster || !point || point->ParentGUID() != monster->GUID()) return;
  RemoveFromScene(point);
  if (sel_rare_monster_point == point) sel_rare_monster_point = nullptr;
  std::erase(monster->point_list, point);
  point->OnDestory();
}

void StageEditor::RandomAllSacle(const Ref<MonsterGroupTarget>& monster) {
  for (const Ref<MonsterPointData>& point : monster->point_list) {
    // Drawn anew for each point, but once for all three axes, so the points differ in size and not
    // in proportion.
    const float s = RandomSource::Shared().Range(monster->min_scale, monster->max_scale);
    point->SetScale(Vec3(s, s, s));
  }
}

// Random scattering

void StageEditor::AddOrRemoveAreaCell(const Ref<StageAreaTarget>& area, bool AddOrRemove, std::set<int>& cells) const {
  // Fewer than three points enclose nothing, so such an area leaves `cells` as it was, as does a
  // null area.
  if (!area || area->PointCount() <= 2 || !_sceneData) return;
  const SceneData& data = *_sceneData;
  const float inv = data.Data().InvCellSize3d;
  // The limits start reversed, so the first point sets all four of them.
  int xMin = std::numeric_limits<int>::max(), zMin = xMin, xMax = std::numeric_limits<int>::min(), zMax = xMax;
  for (const Ref<AreaPointData>& point : *area->points) {
    // World positions become cell numbers by cutting off the fraction. With cells of 2 units,
    // points from x 3 to x 9 give 1.5 and 4.5, so columns 1 to 4 are searched, both ends included.
    const int x = static_cast<int>(point->pos().x * inv), z = static_cast<int>(point->pos().z * inv);
    xMin = std::min(xMin, x), xMax = std::max(xMax, x), zMin = std::min(zMin, z), zMax = std::max(zMax, z);
  }
  for (int z = zMin; z <= zMax; ++z) {
    for (int x = xMin; x <= xMax; ++x) {
      const std::optional<Vec3> center = data.GetPos(x, z);
      // The box is only a first choice; a cell counts when the position GetPos gives for it lies
      // inside the outline. Cells without a position are skipped, which keeps their indices out of
      // the set.
      if (!center || !StageAreaUtil::IsPointIn(area.Get(), *center)) continue;
      const int index = x + z * data.Data().xCount;
      if (AddOrRemove) {
        cells.insert(index);
      } else {
        cells.erase(index);
      }
    }
  }
}

OrderedMap<int, int> StageEditor::GetAreaSizes(std::span<const int> add_List, std::span<const int> sub_List) {
  OrderedMap<int, int> sizes;
  for (const int id : add_List) {
    // Each area starts with a fresh set, so a cell that two added areas share is counted for both.
    // GetAreaGroupSize uses one common set and counts it once.
    std::set<int> cells;
    AddOrRemoveAreaCell(GetArea(id), true, cells);
    for (const int sub : sub_List) AddOrRemoveAreaCell(GetArea(sub), false, cells);
    // An area that cannot be found still gets an entry, with size 0, so the result has a key for
    // every id in `add_List`.
    sizes.Set(id, static_cast<int>(cells.size()));
  }
  return sizes;
}

void StageEditor::GetAreaGroupSize() {
  if (!sel_monster) return;
  if (sel_monster->editor_type == MonsterGroupTarget::EditorType::Point) {
    // A single-point group takes one place whatever its areas are, so no cells are collected.
    AreaGroupSize = 1;
    return;
  }
  std::set<int> cells;
  for (const int id : sel_monster->add_areaid) AddOrRemoveAreaCell(GetArea(id), true, cells);
  // The excluded areas come after all the added ones. Mixed up, a later added area could put back
  // cells that had already been taken out.
  for (const int id : sel_monster->sub_areaid) AddOrRemoveAreaCell(GetArea(id), false, cells);
  AreaGroupSize = static_cast<int>(cells.size());
}

// Gives every area a starting count of 0. GetRandomPointList compares these counts with the quotas
// of InitAreanums, which are stored under the same ids.
OrderedMap<int, int> StageEditor::InitCurrNums(std::span<const int> add_List) {
  OrderedMap<int, int> counts;
  for (const int id : add_List) counts.Set(id, 0);
  return counts;
}

OrderedMap<int, int> StageEditor::InitAreanums(std::span<const int> add_List, std::span<const int> sub_List,
                                               int allnum) {
  const OrderedMap<int, int> sizes = GetAreaSizes(add_List, sub_List);
  int sum = 0;
  for (const int size : sizes.Values()) sum += size;
  OrderedMap<int, int> quotas;
  for (const int id : sizes.Keys()) {
    // An empty sum has no share to give: each area gets the fixed extra only.
    const float share = sum == 0 ? 0.0f : static_cast<float>(sizes.GetOr(id)) / static_cast<float>(sum);
    // The fraction is cut off and 2 is added. For sizes 30 and 10 and a total of 10 the shares are
    // 7.5 and 2.5, which give quotas of 9 and 4. With any cells at all the quotas add up to more
    // than the total, so rounding cannot leave too few places; the caller's own count sets the
    // end.
    quotas.Set(id, static_cast<int>(share * static_cast<float>(allnum)) + 2);
  }
  return quotas;
}

// One excluded area that contains the position is enough; an empty list excludes nothing.
bool StageEditor::CheckPointInSub(std::span<const Ref<StageAreaTarget>> sub_area, Vec3 pos) {
  for (const Ref<StageAreaTarget>& area : sub_area) {
    if (StageAreaUtil::IsPointIn(area.Get(), pos)) return true;
  }
  return false;
}

bool StageEditor::CheckPoint(const Ref<StageAreaTarget>& area, std::span<const Ref<StageAreaTarget>> sub_area,
                             Vec3 pos) const {
  const SceneData& data = Require(_sceneData.Get());
  const Vec2 xz(pos.x, pos.z);
  // The three ground tests come from the scene data and use x and z only. The position must also
  // lie in the chosen area and outside every excluded one, since areas may overlap.
  return data.CheckCanMonster(xz) && data.CheckRoom(xz) && data.CheckGuard(xz) &&
         StageAreaUtil::IsPointIn(area.Get(), pos) && !CheckPointInSub(sub_area, pos);
}

std::vector<Vec3> StageEditor::GetRandomPointList(const Ref<MonsterGroupTarget>& monster, int count) {
  const SceneData& data = Require(_sceneData.Get());
  const AssetDataBase& geometry = data.Data();
  std::vector<AreaInfo> candidates;
  int budget = 0;
  for (const int id : monster->add_areaid) {
    const Ref<StageAreaTarget> area = GetArea(id);
    // Areas that are missing or have fewer than three points never become candidates, though their
    // ids still get a count and a quota below.
    if (!area || area->PointCount() <= 2) continue;
    AreaInfo info{std::numeric_limits<int>::max(),
                  std::numeric_limits<int>::max(),
                  std::numeric_limits<int>::min(),
                  std::numeric_limits<int>::min(),
                  0,
                  area};
    for (const Ref<AreaPointData>& point : *area->points) {
      const int x = static_cast<int>(point->pos().x * geometry.InvCellSize3d);
      const int z = static_cast<int>(point->pos().z * geometry.InvCellSize3d);
      info.xMin = std::min(info.xMin, x), info.xMax = std::max(info.xMax, x);
      info.zMin = std::min(info.zMin, z), info.zMax = std::max(info.zMax, z);
    }
    info.cellSzie = info.xMax * info.zMax;
    budget += info.cellSzie;
    candidates.push_back(info);
  }
  std::vector<Ref<StageAreaTarget>> exclusions;
  for (const int id : monster->sub_areaid) {
    if (const Ref<StageAreaTarget> area = GetArea(id); area && area->PointCount() > 2) exclusions.push_back(area);
  }
  OrderedMap<int, int> counts = InitCurrNums(monster->add_areaid);
  // The quotas rest on the group's full PosNum and not on `count`, which may be just the number
  // still to be filled.
  const OrderedMap<int, int> quotas = InitAreanums(monster->add_areaid, monster->sub_areaid, monster->PosNum());

  std::vector<Vec3> found;
  RandomSource& random = RandomSource::Shared();
  int tries = 0;
  while (static_cast<int>(found.size()) < count) {
    // Areas that have reached their quota are dropped before each pick. This spreads the points
    // over the areas and saves tries on full ones; when no area is left, the search ends.
    std::erase_if(candidates, [&](const AreaInfo& info) {
      const int id = info.area->DataID();
      return counts.GetOr(id) >= quotas.GetOr(id);
    });
    if (candidates.empty()) break;
    // The upper bound is left out by the integer range, so the size of the list itself is the
    // right limit here. The reference is good only until the next erase at the top of the loop.
    const AreaInfo& pick = candidates[random.Range(0, static_cast<int>(candidates.size()))];
    ++tries;
    float x = static_cast<float>(random.Range(pick.xMin, 2 * pick.xMax + 2));
    float z = static_cast<float>(random.Range(pick.zMin, 2 * pick.zMax + 2));
    // Rejected positions count as tries too, so the loop ends even when an area offers hardly any
    // valid ground. The result may therefore hold fewer positions than were asked for.
    if (tries >= budget) break;
    const float y = data.GetTerrainHeight(x, z);
    if (!data.IsFlat(data.PosXZToIndex(x, z))) {
      // On uneven ground the point moves to the middle of its cell: with cells of 2 units, x 6
      // gives trunc(3) * 2 + 1 = 7.
      x = geometry.CellSize.x * std::trunc(x * geometry.InvCellSize3d) + geometry.CellSize.x * 0.5f;
      z = geometry.CellSize.z * std::trunc(z * geometry.InvCellSize3d) + geometry.CellSize.z * 0.5f;
    }
    const Vec3 position(x, y, z);
    if (CheckPoint(pick.area, exclusions, position)) {
      const int id = pick.area->DataID();
      // Only accepted positions count towards the quota of the area they were drawn for.
      counts.Set(id, counts.GetOr(id) + 1);
      found.push_back(position);
    }
  }
  return found;
}

// With `randomAll` the whole group is scattered anew; without it only the missing points are
// added. The positions are worked out before any point is removed, because the number needed
// depends on the present length of the list.
void StageEditor::UpdateRandomMonster(const Ref<MonsterGroupTarget>& monster, bool randomAll) {
  if (!monster) return;
  std::vector<Vec3> positions;
  // A group with no areas gets no positions, so nothing is added for it.
  if (!monster->add_areaid.empty() || !monster->sub_areaid.empty()) {
    int n = monster->PosNum();
    // With PosNum 10 and 7 points, 3 are asked for. With 12 points the number is -2, for which
    // GetRandomPointList returns an empty list at once.
    if (!randomAll) n -= static_cast<int>(monster->point_list.size());
    positions = GetRandomPointList(monster, n);
  }
  if (randomAll) {
    while (!monster->point_list.empty()) RemoveMonsterPoint(monster, monster->point_list.back());
  } else {
    while (monster->PosNum() < static_cast<int>(monster->point_list.size())) {
      RemoveMonsterPoint(monster, monster->point_list.front());
    }
  }
  RandomSource& random = RandomSource::Shared();
  for (const Vec3& position : positions) {
    const float s = random.Range(monster->min_scale, monster->max_scale);
    // Whole degrees from 0 to 359, as the integer range leaves out its upper bound.
    const int angle = random.Range(0, 360);
    AddMonsterPoint(position, Vec3(s, s, s), static_cast<float>(angle), monster);
  }
}

void StageEditor::CreateDistanceResultObj() {
  // An empty result still replaces the markers of the last check.
  for (const Handle<SceneObject>& root : Scene::Roots()) {
    // The old markers are found by name, so they must go before the new root is made, which has
    // the same name.
    if (root && root->Name() == "npc_distance_result") DestroyNow(root);
  }
  const Handle<SceneObject> parent = InstanceCreator::New("npc_distance_result", InstanceCreator::kNoCatalogue);
  for (size_t i = 0; i < distance_result.size(); ++i) {
    // Every result gets a child, even a null one, which is just not positioned. The number in
    // "obj3" thus stays the index into `distance_result`.
    const Handle<SceneObject> child = InstanceCreator::New(fmt::format("obj{}", i), InstanceCreator::kNoCatalogue);
    child->GetTransform()->SetParent(parent->GetTransform());
    if (distance_result[i]) child->GetTransform()->SetPosition(distance_result[i]->pos());
  }
}

// Changes the points in place, so the editor's own data has the aligned positions afterwards.
// Without a monster group asset there is nothing to do.
void StageEditor::PrepareMonsterSave() {
  const Ref<MonsterGroupAsset> asset = monster_group_asset();
  if (!asset) return;
  // Takes the common base type, so one function serves both ordinary and rare points.
  const auto snap = [](EditorData& point) {
    point.SetPos(SceneObj::AlignPos(point.pos(), EPosAlign::Free, true, CellHeightType::All));
  };
  for (const Ref<MonsterGroupTarget>& group : asset->monster_list) {
    for (const Ref<MonsterPointData>& point : group->point_list) snap(*point);
  }
  for (const Ref<RareMonsterGroupTarget>& group : asset->rare_monster_list) {
    for (const Ref<RareMonsterPointData>& point : group->point_list) snap(*point);
  }
}

}  // namespace quorvel
