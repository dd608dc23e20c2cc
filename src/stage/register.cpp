#include "stage/register.h"

#include "resources/resource_request.h"
#include "stage/daytime/day_time_components.h"
#include "stage/daytime/day_time_manager.h"
#include "stage/export/grid_export.h"
#include "stage/records/describe_records.h"
#include "stage/stage_manager.h"
#include "stage/tick/addon_blocks.h"
#include "stage/tick/area_manager.h"
#include "stage/tick/local_actor_creator.h"
#include "world/entities/entity.h"

namespace quorvel {

void RegisterStage(reflect::Registry& types) {
  if (reflect::TypeOf<EditorData>().IsDescribed()) return;
  for (const auto describe : {&DescribeEditorData, &DescribeCellLayers, &DescribeTerrainTextures, &DescribeWaterRecords,
                              &DescribeMeshRecords, &DescribeCombineBrushes, &DescribeStageItems, &DescribeStageCinemas,
                              &DescribeAreaRecords, &DescribePathRecords, &DescribeMonsterGroups, &DescribeCellMonsters,
                              &DescribeTaskRecords, &DescribeStageAssets, &DescribeStageTables}) {
    describe(types);
  }
  DescribeDayTimeFrames(types);
  DescribeDayTimeComponents(types);
  DescribeDayTime(types);
  DescribeLocalActors(types);
  DescribeAreas(types);
  DescribeAddonBlocks(types);
  using T = StageManager;
  using Override1 = Callback<void(int, int, Handle<BoxVolume>, Handle<Transform>)>;
  using Override2 = Callback<void(int, int, Handle<BoxVolume>, Handle<BoxVolume>)>;
  types.Class<T>("StageManager")
      .StaticProperty("Instance", &T::Instance)
      .Property("isHostFinish", &T::isHostFinish)
      .Property("isGenerating", &T::isGenerating)
      .Method("loadStage", &T::loadStage)
      .Method("tryLoad", &T::tryLoad)
      .Method("CheckLoadState", &T::CheckLoadState)
      .Method("HostPlayerFinish", &T::HostPlayerFinish)
      .Method("destroy", &T::destroy)
      .Method("stageID", &T::stageID)
      .Method("SetHostPlayer", &T::SetHostPlayer)
      .Property("HostPlayer", &T::HostPlayer)
      .Method("GetHostPosition", &T::GetHostPosition)
      .Method("FixEntityHeight", &T::FixEntityHeight)
      .Method("SetSlopeOverride",
              [](T& self, Override1 a, Override2 b, Override2 c) {
                return self.SetSlopeOverride(std::move(a), std::move(b), std::move(c));
              })
      .Method("setFloorEnable", &T::setFloorEnable)
      .Method("setFloorIndex", &T::setFloorIndex)
      .StaticField("LodMeshVisibleLOD", &T::_lodMeshVisibleLOD)
      .StaticField("LodMeshGID", &T::_lodMeshGID)
      .StaticField("ShowLODMeshRange", &T::ShowLODMeshRange)
      .StaticField("ModifyTag_1_12", &T::ModifyTag_1_12)
      .Method("OnDrawGizmos", &T::OnDrawGizmos)
      .Method("getCellSize", &T::getCellSize)
      .Method("getCellHeight", &T::getCellHeight)
      .Method("getBigMapX", &T::getBigMapX)
      .Method("getBigMapZ", &T::getBigMapZ)
      .Method("convertToPosition", [](T& self, float x, float y, float z, int& cellX,
                                      int& cellZ) { self.convertToPosition(x, y, z, cellX, cellZ); })
      .Method("convertToWorldPosition",
              [](T& self, int x, int z, float& wx, float& wy, float& wz) {
                const Vec3 p = self.convertToWorldPosition(x, z);
                wx = p.x, wy = p.y, wz = p.z;
              })
      .Method("convertToWorldPosition",
              [](T& self, int x, int z, uint8_t h, float& wx, float& wy, float& wz) {
                const Vec3 p = self.convertToWorldPosition(x, z, h);
                wx = p.x, wy = p.y, wz = p.z;
              })
      .Method("getCellPos",
              [](T& self, float x, float z, float& wx, float& wy, float& wz) {
                const Vec3 p = self.getCellPos(x, z);
                wx = p.x, wy = p.y, wz = p.z;
              })
      .Method("getCellPosXZ",
              [](T& self, int x, int z, float& wx, float& wy, float& wz) {
                const Vec3 p = self.getCellPosXZ(x, z);
                wx = p.x, wy = p.y, wz = p.z;
              })
      .Method("GetCellPosXZ",
              [](T& self, int x, int z, int floor, int mask, float& wx, float& wy, float& wz) {
                const Vec3 p = self.GetCellPosXZ(x, z, floor, mask);
                wx = p.x, wy = p.y, wz = p.z;
              })
      .Method("isPosInStage", &T::isPosInStage)
      .Method("getHeightXZ", &T::getHeightXZ)
      .Method("GetWorldHeight", &T::GetWorldHeight)
      .Method("GetCellHeight", [](T& self, const std::vector<int>& pairs) { return self.GetCellHeight(pairs); })
      .Method("GetRealCellHeight", Overload<const ScriptTable&, int, int, const std::string&>(&T::GetRealCellHeight))
      .Method("GetRealCellHeight", Overload<float, float>(&T::GetRealCellHeight))
      .Method("GetWaterHeight", &T::GetWaterHeight)
      .Method("GetWaterRealHeight", Overload<float, float, float>(&T::GetWaterRealHeight))
      .Method("GetWaterRealHeight", Overload<int>(&T::GetWaterRealHeight))
      .Method("checkMaskXZ", &T::checkMaskXZ)
      .Method("getMaskXZ", Overload<int, int, int, bool>(&T::getMaskXZ))
      .Method("getMaskXZ", Overload<int, int>(&T::getMaskXZ))
      .Method("getMaskIndex", &T::getMaskIndex)
      .Method("SetUnWalkMask", &T::SetUnWalkMask)
      .Method("checkRuntimeMaskXZ", &T::checkRuntimeMaskXZ)
      .Method("getCellTypess", &T::getCellTypess)
      .Method("getCellTypes", [](T& self, const std::vector<int>& indexes) { return self.getCellTypes(indexes); })
      .Method("GetCellType", &T::GetCellType)
      .Method("updateDynamicBlocks", &T::updateDynamicBlocks)
      .Method("addIgnoreBlocks", &T::addIgnoreBlocks)
      .Method("removeIgnoreBlocks", &T::removeIgnoreBlocks)
      .Method("getCellDynamicStamp", &T::getCellDynamicStamp)
      .Property("multiAddonBlockManager", &T::multiAddonBlockManager)
      .StaticMethod("_GetValueAsNumber",
                    [](const ScriptTable& table, int key) { return T::_GetValueAsNumber(table, key); })
      .Method("CreateBlockRender", &T::CreateBlockRender)
      .Method("DestroyBlockRender", &T::DestroyBlockRender)
      .Method("CreateStaticLocalActor", Overload<Vec3>(&T::CreateStaticLocalActor))
      .Method("CreateStaticLocalActor", Overload<Vec3, Vec3>(&T::CreateStaticLocalActor))
      .Method("DestroyStaticLocalActor", &T::DestroyStaticLocalActor)
      .Method("ForceUpdateStaticLocalActor", &T::ForceUpdateStaticLocalActor)
      .Property("LocalActorCreator", &T::GetLocalActorCreator)
      .Method("SetSightCount", &T::SetSightCount)
      .Method("GetSightCount", &T::GetSightCount)
      .Method("SetSightCountMax", &T::SetSightCountMax)
      .Property("SliceSize", &T::SliceSize, &T::SetSliceSize)
      .Property("AreaManager", &T::AreaManager)
      .Method("AddListener", &T::AddListener)
      .Method("RemoveListener", &T::RemoveListener)
      .Method("GetArea", Overload<Vec3, int>(&T::GetArea))
      .Method("GetArea", Overload<int>(&T::GetArea))
      .Method("GetAreaNew", &T::GetAreaNew)
      .Method("BeginAreaManager", &T::BeginAreaManager)
      .Method("SetAreaManagerHostPlayer", &T::SetAreaManagerHostPlayer);
}

}  // namespace quorvel
