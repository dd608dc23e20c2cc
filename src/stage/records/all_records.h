// Every record family, for the few sources that walk a whole stage.
#pragma once

#include "stage/records/cell_layers.h"
#include "stage/records/editing/combine_brushes.h"
#include "stage/records/mesh_records.h"
#include "stage/records/path_records.h"
#include "stage/records/spawns/cell_monsters.h"
#include "stage/records/spawns/task_records.h"
#include "stage/records/stage_assets.h"
#include "stage/records/stage_cinemas.h"
#include "stage/records/terrain_textures.h"
#include "stage/records/water_records.h"
