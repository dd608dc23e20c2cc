#include "stage/register.h"

#include "stage/daytime/day_time_components.h"
#include "stage/daytime/day_time_manager.h"
#include "stage/export/grid_export.h"
#include "stage/records/describe_records.h"
#include "stage/stage_manager.h"
#include "stage/tick/addon_blocks.h"
#include "stage/tick/area_manager.h"
#include "stage/tick/local_actor_creator.h"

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
  DescribeStageManager(types);
}

}  // namespace quorvel
