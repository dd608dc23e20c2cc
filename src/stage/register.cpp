#include "stage/register.h"

#include "resources/resource_request.h"
#include "stage/export/grid_export.h"
#include "stage/records/describe_records.h"
#include "stage/stage_manager.h"

namespace quorvel {

void RegisterStage(reflect::Registry& types) {
  if (reflect::TypeOf<EditorData>().IsDescribed()) return;
  for (const auto describe : {&DescribeEditorData, &DescribeCellLayers, &DescribeTerrainTextures, &DescribeWaterRecords,
                              &DescribeMeshRecords, &DescribeCombineBrushes, &DescribeStageItems, &DescribeStageCinemas,
                              &DescribeAreaRecords, &DescribePathRecords, &DescribeMonsterGroups, &DescribeCellMonsters,
                              &DescribeTaskRecords, &DescribeStageAssets, &DescribeStageTables}) {
    describe(types);
  }
  using T = StageManager;
  types.Class<T>("StageManager")
      .StaticProperty("Instance", &T::Instance)
      .Property("isHostFinish", &T::isHostFinish)
      .Property("isGenerating", &T::isGenerating)
      .Method("loadStage", &T::loadStage)
      .Method("tryLoad", &T::tryLoad)
      .Method("CheckLoadState", &T::CheckLoadState)
      .Method("HostPlayerFinish", &T::HostPlayerFinish)
      .Method("destroy", &T::destroy)
      .Method("stageID", &T::stageID);
}

}  // namespace quorvel
