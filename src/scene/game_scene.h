#pragma once

#include <deque>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/base/optional_list.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton_component.h"
#include "scene/scene_config.h"
#include "stage/stage_view.h"

namespace quorvel {

class Material;
struct NodePlace;
class ResourceRequestGroup2;
class SceneData;
class SceneNode;
class SceneObj;
struct StaticCinemaConfig;

/// Holds the loaded stage and streams it: only the quadtree nodes near and in front of the camera exist. It is the
/// stage's view: the stage manager loads through it, and the stage's loader hands it the records of its nodes.
///
/// A live node is either visible or waits, invisible, to expire into the pool. Failures are logged.
class GameScene final : public SingletonComponent<GameScene>, public StageView {
 public:
  using RecordLists = OrderedMap<int, std::vector<Ref<EditorData>>>;
  /// The exact class of a node object.
  using ObjType = const reflect::TypeInfo*;

  // For the stage editor's overlay.
  static constexpr Color TEMPLATE_MESH_COLOR{1, 0.92156863f, 0.015686275f}, CINEMA_TEMPLATE_MESH_COLOR{0, 1, 0},
      AREA_MESH_COLOR{0, 0, 0}, SIGN_MESH_COLOR{1, 0, 0}, PATH_MESH_COLOR{1, 1, 1}, SIZE_BOX_COLOR{0, 0, 1, 0.33f};
  static constexpr Color MONSTER_COLOR[] = {{0, 0, 1},    {1, 0, 0},       {1, 1, 1},    {0, 0, 1}, {1, 0, 1},
                                            {1, 0.5f, 0}, {0.5f, 0.5f, 1}, {0.5f, 1, 1}, {0, 1, 0}};
  static constexpr std::string_view MONSTER_INFO[] = {"区域怪物", "单点怪物", "群组怪物", "复活点",  "格子怪物",
                                                      "据点怪物", "营地怪物", "遗迹怪物", "导入怪物"};

  /// Multiplies the view distance, and shifts the distances of the lods.
  static inline float CameraDisFactor = 1;
  /// Flies the camera along the loaded stage's profile track; the debug tools fill it.
  static inline Callback<void(const std::string&)> playProfileTrack;
  static void PlayProfileTrack(const std::string& param) {
    if (playProfileTrack) playProfileTrack(param);
  }
  /// Opens the panel that counts the scripts' calls into the host; the debug tools fill it.
  static inline Callback<void()> playLuaCallNativeProfileTrack;
  static void PlayLuaCallNativeProfileTrack() {
    if (playLuaCallNativeProfileTrack) playLuaCallNativeProfileTrack();
  }

  /// The loaded stage, or none; it makes no scene.
  static Ref<SceneData> CurrentData();

  // The stage

  /// Makes the stage's facade over the asset, starts its grass and its root node, and resets the first-load gate.
  /// Nothing shows before a streaming step finds the visible nodes. A failure is logged.
  void Load(const Ref<AssetDataBase>& assetData, bool editMode) override;
  /// Only the data, in edit mode, without nodes.
  void EditorExportLoad(const Ref<AssetDataBase>& assetData);
  /// Sends every live node to the pool, ends the grass, drops the facade and collects unused resources. The pool stays
  /// for the next stage.
  void Unload() override;
  /// Polled after `Load`: true once the items around the player have loaded, or after some seconds.
  bool CheckLoadState(float deltaTime) override;
  /// One step of streaming; it runs in every frame.
  void UpdateScene();
  /// None while no stage is loaded.
  const Ref<SceneData>& GetSceneData() const override { return _sceneData; }
  /// The stage was loaded for the stage editor.
  bool EditMode() const override { return _editMode; }

  // The camera and the lods

  /// The main camera, until another is set.
  Handle<Camera> SceneCamera();
  /// Streams around this camera from now on, updating at once.
  void SetSceneCamera(const Handle<Camera>& camera);
  /// The transform of the camera that was set; none while the main camera serves.
  Handle<Transform> SceneCameraTransform() const { return _sceneCamTrans; }
  /// The parents of the visible, the hidden and the pooled nodes, made on first use.
  Handle<Transform> VisibleRoot() { return ChildRoot(_visibleRoot, SceneConfig::VISIBLE_NODE); }
  Handle<Transform> InvisibleRoot() { return ChildRoot(_invisibleRoot, SceneConfig::INVISIBLE_NODE); }
  Handle<Transform> UnusedRoot() { return ChildRoot(_unusedRoot, SceneConfig::UNUSED); }
  /// World units of sight: the configured distance times `CameraDisFactor`.
  static float VisibleDis() { return SceneConfig::visisbleDis(); }
  /// How many pooled nodes stay while a stage is loaded.
  static int UnusedCache() { return SceneConfig::unusedCount; }
  /// While false, the visible nodes stay as they are.
  bool CamUpdateEnable() const { return _camUpdateEnable; }
  /// Switching it off has the visible set worked out once more; a cutscene's camera switches it back on when it ends.
  void SetCamUpdateEnable(bool enable);
  /// Where the camera stood at the last update that moved it.
  Vec3 LastCamPos() const { return _lastCamPos; }
  /// The way the scene's light shines.
  static Vec3 LightForward();
  /// Whether the stage has its own lod distances.
  bool HasLodOverride() const;
  /// The stage's own distances, else those of `SceneConfig`.
  std::vector<float>& NodeLod() const;
  /// Writes entry `i` of `NodeLod`: the stage's own distance when it has them, else the shared setting.
  void SetLod(int i, float length);
  /// The lod that suits a point. `curLod`, that of a node in use or -1, reaches a little further.
  int PosLod(Vec3 center, int curLod) const;

  // Nodes

  /// The live node of that id, or none.
  Handle<SceneNode> GetNode(int id) const { return _allNodes.GetOr(id); }
  /// The live node, else a new one.
  Handle<SceneNode> GetNodeSafe(int id) { return _allNodes.Contains(id) ? GetNode(id) : CreateNode(id); }
  /// It starts invisible.
  Handle<SceneNode> CreateNode(int id);
  /// The caller takes it out of its set.
  void DestoryNode(Handle<SceneNode> node, bool realDestory);
  /// Destroys every pooled node.
  void ClearUnused();
  /// These two move a node between the sets and their roots and switch its visible flag; none is ignored. An invisible
  /// node keeps the time it first became invisible.
  void AddToVisible(const Handle<SceneNode>& node);
  void AddToInvisible(Handle<SceneNode> node);
  /// True when it was listed.
  bool RemoveFromVisible(int id);
  bool RemoveFromInvisible(int id) { return _invisibleNodes.Remove(id); }
  /// Whether all four children are live.
  bool HasChild(const SceneNode& node) const;
  /// Whether that node, or a live one below it, is active.
  bool HasChildActive(int nodeID) const;
  /// As high as the stage can be.
  Bounds GetNodeAABB(NodePlace place) const;
  /// Whether the box lies at least partly inside the loosened frustum of the last camera update.
  bool TestVisible(const Bounds& box) const { return IsInsidePlanes(_lastPlanes, box); }
  /// The same, and false for a node outside the rectangle that the camera saw.
  bool TestNodeVisible(NodePlace place, const Bounds& box) const;
  bool TestNodeVisible(const SceneNode& node) const;
  bool TestNodeVisible(int nodeID) const;
  /// Coarse ones first.
  const std::vector<Handle<SceneNode>>& VisibleList() const { return _visibleList; }
  /// With the real time since which each has been invisible.
  const OrderedMap<int, float>& InvisibleNodes() const { return _invisibleNodes; }
  /// How many nodes wait in the pool.
  int PooledNodeCount() const { return static_cast<int>(_unusedNodes.size()); }
  /// `root`, made first as a child of this name when it is none.
  Handle<Transform> ChildRoot(Handle<Transform>& root, std::string_view name);

  // Records and their objects

  /// Lists a record under its node; one without a node gets that of its position and lod.
  Handle<SceneObj> AddEditData(const Ref<EditorData>& editData, bool buildObj);
  bool RemoveEditData(const Ref<EditorData>& editData);
  /// Gives the records back to the stage's pools; objects are not touched.
  void RemoveEditDataByType(const reflect::TypeInfo* type, int nodeID) override;
  /// The same for the streamed records of all nodes below this one that are not live.
  void ClearChildNodeData(int nodeID) override;
  /// `AddEditData` without building the object.
  void ShowRecord(const Ref<EditorData>& record) override;
  /// Raises `onPrepareStageStaticCinema`.
  void PrepareStaticCinemas(const std::vector<Ref<StaticCinemaConfig>>& cinemas) override;
  /// `SceneConfig::visibleLod`.
  int VisibleLod() const override;
  /// Whether `SceneConfig::itemQuality` is below `SceneConfig::UseLowMaterialQuality`.
  bool LowMaterials() const override;
  /// The live object of the record, or none.
  Handle<SceneObj> GetObjByEditData(const Ref<EditorData>& editData) const;
  /// These two reach the live nodes that `rect`, over world x and z, touches.
  int GetObjByType(const Rect& rect, ObjType type, std::vector<Handle<SceneObj>>& objList) const;
  void RebuildNodes(const Rect& rect, const OptionalList<ObjType>& typeList) const;
  /// The live node's terrain builds again; actors that change the ground call it. Nothing without that node.
  void RebuildNodeTerrain(int nodeID) const;
  /// These two take the class of the objects or of their records; null is all.
  void MarkSceneObjDirty(const reflect::TypeInfo* type) const;
  void MarkSceneObjClear(const reflect::TypeInfo* type) const;
  /// The stage's records, by the id of the node that owns them.
  const RecordLists& ObjDatas() const { return _objDatas; }

  // Rays and heights

  /// Against the cells' columns. A vertical ray, and one that starts on or under the terrain, never hits.
  std::optional<Vec3> Raycast(const Ray& ray, float length, bool inWater) const;
  /// Against the columns, the water, and the colliders that block the camera.
  std::optional<Vec3> Raycast(const Ray& ray, float length, bool& fromScene, int layerMask) const;
  /// Of terrain and static blocks; like those below, 0 without a stage.
  float GetSceneHeight(float x, float z) const;
  /// With the water, whatever `isWater` says.
  float GetSceneHeight(float x, float z, bool isWater) const;
  /// Of one step.
  float GetCellHeight() const;
  /// The terrain height under a world point, rising smoothly towards a neighbour one step higher; 0 outside the stage.
  float GetHeightSmooth(float x, float z) const;

  // Grass

  /// Cuts the grass of the burn texels lx to rx - 1 by lz to rz - 1, or of one texel. Callers pass world units, which
  /// are texels for the stages' cell edge of 2; the stored burn textures are laid out in texels either way.
  void ClearGrass(int lx, int lz, int rx, int rz) const override;
  void ClearGrass(int x, int z) const;
  /// What effects call to set grass alight, freeze it, poison it or cut it.
  static void AdapterBurnGrassFire(Vec3 position, float height, float radius, int fireType);

  // Further materials over the finest terrain, in edit mode

  /// None and a material already listed are ignored. A change rebuilds the material array and the finest terrain.
  void AddMaterial(const Ref<Material>& material);
  /// False without a stage.
  bool HasMaterial(const Ref<Material>& material) const;
  void RemoveMaterial(const Ref<Material>& material);
  /// The stage's material array becomes its top material followed by the further ones; nothing without a stage.
  void MatArrayDirty() const;

  /// Raised by the stage's loader with the stage's static cutscenes, when it has some; emptied at shut-down.
  Event<const std::vector<Ref<StaticCinemaConfig>>&> onPrepareStageStaticCinema;
  /// Visibility is worked out again in this step.
  bool VisisbleDirty = false;

 private:
  /// Nodes of one level, from `min` up to but not including `max`.
  struct NodeRange {
    Vec2i min, max;
  };

  void OnSingletonInit() override;
  void OnSingletonRelease() override;
  void OnFrame() override;
  void OnDrawGizmos() override;

  void UpdateCamera();
  void UpdateVisible();
  void FindVisibleNodesNew();
  void TakeIfVisible(NodePlace place);
  void UpdateInvisible();
  bool HasExpired(const SceneNode& node, float invisibleSeconds) const;
  void UpdateVisibleNodes();
  void UpdateUnusedNodes();
  NodeRange RangeOf(const Rect& rect, int depth) const;
  std::vector<Handle<SceneNode>> LiveNodesIn(const Rect& rect) const;
  Handle<SceneNode> NodeOf(const EditorData& record) const;
  bool PollFirstLoad(float deltaTime);
  std::vector<std::string> ItemsNearHost() const;

  bool _editMode = false;
  Ref<SceneData> _sceneData;
  RecordLists _objDatas;

  Ref<ResourceRequestGroup2> _loadingGroup;
  float _outTime = 0;

  OrderedMap<int, Handle<SceneNode>> _allNodes;
  std::vector<Handle<SceneNode>> _visibleList;
  std::vector<Handle<SceneNode>> _lastVisisbleCache;
  OrderedMap<int, float> _invisibleNodes;
  std::deque<Handle<SceneNode>> _unusedNodes;
  Handle<Transform> _unusedRoot, _visibleRoot, _invisibleRoot;

  Handle<Camera> _sceneCam;
  Handle<Transform> _sceneCamTrans;
  bool _camUpdateEnable = true;
  /// Whether the members below describe a view of this stage.
  bool _hasView = false;
  Vec3 _lastCamPos;
  Quat _lastCamRot;
  /// The finest node under the camera.
  int _camNodeX = 0, _camNodeZ = 0;
  Rect _lastCamRect;
  std::array<Plane, 6> _lastPlanes;
};

void DescribeGameScene(reflect::Registry& types);

}  // namespace quorvel
