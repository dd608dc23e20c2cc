#include "scene/register.h"

#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "scene/game_scene.h"
#include "scene/grass/burn_grass.h"
#include "scene/grass/combine_obj.h"
#include "scene/grass/lod_mesh_obj.h"
#include "scene/items/cinema_obj.h"
#include "scene/light_map_scenes.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "scene/terrain/terrain_obj.h"
#include "scene/water/water_obj.h"
#include "stage/records/cell_layers.h"
#include "stage/records/stage_cinemas.h"

namespace quorvel {
namespace {

void DescribeConfig(reflect::Registry& types) {
  using T = SceneConfig;
  using M = T::EVisibleMask;
  types.Enum<M::NodeBox, M::Monster_None, M::Static_None, M::Monster_All, M::Static_All, M::SizeBox, M::StaticBlock,
             M::WaterBlock, M::Water, M::Combine, M::LodMesh, M::Monster_Cell, M::Monster_Point, M::Monster_Area,
             M::Monster_Task, M::Item_Normal, M::Item_Monster, M::Monster_Mob, M::Monster_Relice, M::Monster_StrongHold,
             M::Monster_Copy, M::Error, M::Monster_Rare>("EVisibleMask");
  types.Class<T>("SceneConfig")
      .StaticField("unuseTime", &T::unuseTime)
      .StaticField("frameDestory", &T::frameDestory)
      .StaticField("nodeLod", &T::nodeLod)
      .StaticField("lodOutOffset", &T::lodOutOffset)
      .StaticField("unusedCount", &T::unusedCount)
      .StaticField("destoryFrame", &T::destoryFrame)
      .StaticField("visibleLod", &T::visibleLod)
      .StaticField("frustumScaleOffset", &T::frustumScaleOffset)
      .StaticField("FIRST_LOAD_DIS", &T::FIRST_LOAD_DIS)
      .StaticField("FIRST_LOAD_OUTTIME", &T::FIRST_LOAD_OUTTIME)
      .StaticField("UseLowMaterialQuality", &T::UseLowMaterialQuality)
      .StaticField("_lodMeshEnable", &T::_lodMeshEnable)
      .StaticField("terrainLodBias", &T::terrainLodBias)
      .StaticField("terrainCastShadow", &T::terrainCastShadow)
      .StaticField("terrainReceiveShadow", &T::terrainReceiveShadow)
      .StaticField("terrainMaterialQuality", &T::terrainMaterialQuality)
      .StaticField("terrainMaterialQualityHigh", &T::terrainMaterialQualityHigh)
      .StaticField("editorVisisbleMask", &T::editorVisisbleMask)
      .StaticProperty("visisbleDis", &T::visisbleDis, &T::SetVisisbleDis)
      .StaticProperty("combineEnable", &T::combineEnable, &T::SetCombineEnable)
      .StaticProperty("combineQuality", &T::combineQuality, &T::SetCombineQuality)
      .StaticProperty("itemQuality", &T::itemQuality, &T::SetItemQuality)
      .StaticProperty("lodMeshEnable", &T::lodMeshEnable, &T::SetLodMeshEnable)
      .StaticProperty("SceneCinemaEnable", &T::SceneCinemaEnable, &T::SetSceneCinemaEnable)
      .StaticMethod("IsTerrainCast", &T::IsTerrainCast)
      .StaticMethod("IsTerrainReceive", &T::IsTerrainReceive)
      .StaticMethod("IsVisible", &T::IsVisible);
}

void DescribeNode(reflect::Registry& types) {
  using T = SceneNode;
  types.Class<T, Component>("SceneNode")
      .Constant("SCENE_NODE", T::SCENE_NODE)
      .Constant("Mask_NONE", T::Mask_NONE)
      .Constant("Mask_X0Z0", T::Mask_X0Z0)
      .Constant("Mask_X1Z0", T::Mask_X1Z0)
      .Constant("Mask_X0Z1", T::Mask_X0Z1)
      .Constant("Mask_X1Z1", T::Mask_X1Z1)
      .Constant("Mask_ALL", T::Mask_ALL)
      .StaticField("CHILD_MASKS", &T::CHILD_MASKS)
      .StaticField("FORCE_FRAME_UPDATE", &T::FORCE_FRAME_UPDATE)
      .StaticField("FRAME_CREATE", &T::FRAME_CREATE)
      .Property("ID", &T::ID)
      .Property("X", &T::X)
      .Property("Z", &T::Z)
      .Property("Depth", &T::Depth)
      .Property("BasePos", &T::BasePos)
      .Property("Lod", &T::Lod)
      .Property("AABB", &T::AABB)
      .Property("Center", &T::Center)
      .Property("NodeSize", &T::NodeSize)
      .Property("NodeChildMask", &T::NodeChildMask)
      .Property("MaskDirty", &T::MaskDirty)
      .Property("Scene", &T::Scene)
      .Property("HasChild", &T::HasChild)
      .Property("SceneObjs", &T::SceneObjs, reflect::kReadOnly)
      .Property("id1", [](const T& self) { return self.ChildIDs()[0]; })
      .Property("id2", [](const T& self) { return self.ChildIDs()[1]; })
      .Property("id3", [](const T& self) { return self.ChildIDs()[2]; })
      .Property("id4", [](const T& self) { return self.ChildIDs()[3]; })
      .Method("Encapsulate", &T::Encapsulate)
      .Method("Init", &T::Init)
      .Method("Final", &T::Final)
      .Method("UpdateNode", &T::UpdateNode)
      .Method("NeedRebuild", &T::NeedRebuild)
      .Method("RebuildTerrain", &T::RebuildTerrain)
      .Method("RemoveObj", &T::RemoveObj)
      .Method("AddObj", &T::AddObj)
      .Method("GetObjByEditData", &T::GetObjByEditData)
      .Method("GetObjByType", &T::GetObjByType)
      .StaticProperty("static_height_target", &T::static_height_target)
      .Property("SelfObj", &T::GetSceneObject)
      .Property("SelfTrans", &T::GetTransform)
      .Property("Rect", &T::GetRect)
      .Property("NodeVisible", &T::NodeVisible, &T::SetNodeVisible)
      .Property("NodeActive", &T::NodeActive, &T::SetNodeActive)
      .Field("NeedUpdate", &T::NeedUpdate, reflect::kUnstored);
}

void DescribeGameScene(reflect::Registry& types) {
  using T = GameScene;
  types.Class<T, Component>("GameScene")
      .StaticProperty("Instance", [] { return &T::Instance(); })
      .StaticProperty("HasInstance", &T::HasInstance)
      .StaticProperty("InstanceName", &T::InstanceName)
      .Property("IsRelease", &T::IsRelease)
      .StaticField("CameraDisFactor", &T::CameraDisFactor)
      .StaticMethod("PlayProfileTrack", &T::PlayProfileTrack)
      .StaticMethod("PlayLuaCallNativeProfileTrack", &T::PlayLuaCallNativeProfileTrack)
      .Property("CamUpdateEnable", &T::CamUpdateEnable, &T::SetCamUpdateEnable)
      .Property("HasLodOverride", &T::HasLodOverride)
      .Property("NodeLod", &T::NodeLod, reflect::kReadOnly)
      // Beyond what the game's scripts use: the sample's scripts steer and check streaming through these.
      .Property("SceneCamera", &T::SceneCamera, &T::SetSceneCamera)
      .Property("VisibleList", [](const T& self) { return self.VisibleList(); })
      .Property("InvisibleNodeCount", [](const T& self) { return self.InvisibleNodes().Count(); })
      .Property("PooledNodeCount", &T::PooledNodeCount)
      .Method("SetLod", &T::SetLod)
      .Method("PosLod", &T::PosLod)
      .Method("GetSceneHeight", Overload<float, float>(&T::GetSceneHeight))
      .Method("GetSceneHeight", Overload<float, float, bool>(&T::GetSceneHeight))
      .Method("GetCellHeight", &T::GetCellHeight)
      .Method("GetHeightSmooth", &T::GetHeightSmooth);
}

}  // namespace

void RegisterScene(reflect::Registry& types) {
  DescribeConfig(types);
  DescribeNode(types);
  DescribeGameScene(types);
  types.Class<SceneObj, Component>("SceneObj");
  types.Class<TerrainObj, SceneObj>("TerrainObj");
  types.Class<TemplateObj, SceneObj>("TemplateObj");
  types.Class<CinemaObj, TemplateObj>("CinemaObj");
  types.Class<WaterObj, SceneObj>("WaterObj");
  types.Class<CombineObj, SceneObj>("CombineObj");
  types.Class<LodMeshObj, SceneObj>("LodMeshObj");
  types.Class<BurnGrass, Component>("BurnGrass");
  types.Class<SceneManager, Component>("SceneManager")
      .StaticProperty("Instance", [] { return &SceneManager::Instance(); })
      .StaticProperty("HasInstance", &SceneManager::HasInstance)
      .StaticProperty("InstanceName", &SceneManager::InstanceName)
      .Property("IsRelease", &SceneManager::IsRelease)
      .Method("Release", &SceneManager::Release)
      .Method("LoadSceneForLightMap", &SceneManager::LoadSceneForLightMap)
      .Method("UnLoadSceneForLightMap", &SceneManager::UnLoadSceneForLightMap);
  auto& kinds = SceneObjFactory::allFactorys();
  kinds.Set(&reflect::TypeOf<HeightTarget>(), &TerrainObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<StageItemTarget>(), &TemplateObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<StageCinemaTarget>(), &CinemaObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<OceanMesh>(), &WaterObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<CombineData>(), &CombineObj::AddObjComponent);
  kinds.Set(&reflect::TypeOf<LodMesh>(), &LodMeshObj::AddObjComponent);
}

}  // namespace quorvel
