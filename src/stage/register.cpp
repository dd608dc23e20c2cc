/*
 * Describes the types of the stage module to the reflection registry in a fixed order, at most
 * once.
 */
#include "stage/register.h"

#include "stage/daytime/day_time_components.h"
#include "stage/daytime/day_time_manager.h"
#include "stage/export/grid_export.h"
#include "stage/records/area_records.h"
#include "stage/records/cell_layers.h"
#include "stage/records/editing/combine_brushes.h"
#include "stage/records/editor_data.h"
#include "stage/records/mesh_records.h"
#include "stage/records/path_records.h"
#include "stage/records/spawns/cell_monsters.h"
#include "stage/records/spawns/monster_groups.h"
#include "stage/records/spawns/task_records.h"
#include "stage/records/stage_assets.h"
#include "stage/records/stage_cinemas.h"
#include "stage/records/stage_items.h"
#include "stage/records/terrain_textures.h"
#include "stage/records/water_records.h"
#include "stage/stage_manager.h"
#include "stage/tick/addon_blocks.h"
#include "stage/tick/area_manager.h"
#include "stage/tick/local_actor_creator.h"

namespace quorvel {

void RegisterStage(reflect::Registry& types) {
  // `EditorData` stands for the whole set: once it is described, all the calls below are skipped.
  // The question goes to the type and not to `types`, so a second call returns early even with
  // another registry.
  if (reflect::TypeOf<EditorData>().IsDescribed()) return;
  // The braced list needs one element type, so each function in it must have exactly the same
  // signature. The list runs from front to back, with the editor data first.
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
