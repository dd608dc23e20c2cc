/*
 * Sets up the scene in two steps: it describes the scene's types to the reflection registry, then
 * fills the factory's table, which pairs a type of record with the function that adds its scene
 * object to a host.
 */
#include "scene/register.h"

#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "scene/game_scene.h"
#include "scene/grass/burn_grass.h"
#include "scene/grass/combine_obj.h"
#include "scene/grass/lod_mesh_obj.h"
#include "scene/items/cinema_obj.h"
#include "scene/items/template_obj.h"
#include "scene/light_map_scenes.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "scene/scene_obj.h"
#include "scene/terrain/terrain_obj.h"
#include "scene/water/water_obj.h"
#include "stage/records/cell_layers.h"
#include "stage/records/stage_cinemas.h"

namespace quorvel {

void RegisterScene(reflect::Registry& types) {
  DescribeSceneConfig(types);
  DescribeSceneNode(types);
  DescribeGameScene(types);
  DescribeSceneObj(types);
  DescribeTerrainObj(types);
  DescribeTemplateObj(types);
  DescribeCinemaObj(types);
  DescribeWaterObj(types);
  DescribeCombineObj(types);
  DescribeLodMeshObj(types);
  DescribeBurnGrass(types);
  DescribeSceneManager(types);
  // The reference matters: a copy would leave the shared table unfilled. The key is the record's
  // type, not the object's, so `HeightTarget` leads to `TerrainObj`. A new kind needs its entry
  // here as well as its description above.
  auto& kinds = SceneObjFactory::allFactorys();
  kinds.Set(&reflect::TypeOf<HeightTarget>(), &TerrainObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<StageItemTarget>(), &TemplateObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<StageCinemaTarget>(), &CinemaObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<OceanMesh>(), &WaterObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<CombineData>(), &CombineObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<LodMesh>(), &LodMeshObj::AddObjComponent);
}

}  // namespace quorvel
