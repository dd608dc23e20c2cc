#pragma once

#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "scene/scene_obj.h"
#include "stage/stage_units.h"

namespace quorvel {

class GameScene;
struct HeightTarget;

/// One live node of the stage's quadtree, with the objects of its records.
///
/// It is visible while the scene lists it, and active while the camera is near enough for its lod. Its child mask
/// names the quadrants that no finer node draws.
class SceneNode final : public Component {
 public:
  /// A record's object is none until it has been built.
  using ObjMap = OrderedMap<Ref<EditorData>, Handle<SceneObj>>;
  /// The exact class of an object.
  using ObjType = const reflect::TypeInfo*;

  static constexpr std::string_view SCENE_NODE = "SceneNode";
  static constexpr int Mask_NONE = 0, Mask_X0Z0 = 1, Mask_X1Z0 = 2, Mask_X0Z1 = 4, Mask_X1Z1 = 8, Mask_ALL = 15;
  static constexpr std::array CHILD_MASKS{Mask_X0Z0, Mask_X1Z0, Mask_X0Z1, Mask_X1Z1};
  static inline bool FORCE_FRAME_UPDATE = false;
  /// The objects that one update builds; negative is no limit.
  static inline int FRAME_CREATE = 1;

  /// The record of every node's terrain object.
  static Ref<HeightTarget>& static_height_target();
  static bool FrameCreateLock(int createCount);

  void Init(int id, GameScene& scene);
  void Final();
  /// A node of lod L takes its turn in one of L + 1 frames, unless something is waiting.
  void UpdateNode();
  bool CanUpdate() const;
  int UpdateMask() const;
  /// The first call makes `h` the top of its box; later ones grow the box.
  void Encapsulate(float h);

  void AddObj(const Handle<SceneObj>& obj);
  bool RemoveObj(const Handle<SceneObj>& obj) { return obj && _sceneObjs.Remove(obj->Data()); }
  Handle<SceneObj> GetObjByEditData(const Ref<EditorData>& editData) const { return _sceneObjs.GetOr(editData); }
  /// Appends them, and answers how many.
  int GetObjByType(ObjType type, std::vector<Handle<SceneObj>>& objList) const;
  /// All objects, for no list.
  void NeedRebuild(const OptionalList<ObjType>& typeList);
  void RebuildTerrain();

  int ID() const { return _id; }
  int X() const { return _place.x; }
  int Z() const { return _place.z; }
  int Depth() const { return _place.depth; }
  int Lod() const { return _lod; }
  float NodeSize() const { return _rect.width; }
  Vec3 BasePos() const { return {_rect.x, 0, _rect.y}; }
  /// Over world x and z.
  Rect GetRect() const { return _rect; }
  Bounds AABB() const { return _aabb; }
  Vec3 Center() const { return _aabb.center; }
  bool HasChild() const { return _children[0] >= 0; }
  /// In the order of `CHILD_MASKS`; -1 for a leaf.
  const std::array<int, 4>& ChildIDs() const { return _children; }
  int NodeChildMask() const { return _childMask; }
  /// Whether the mask changed in the last update.
  bool MaskDirty() const { return _maskDirty; }
  Handle<GameScene> Scene() const { return _scene; }
  ObjMap& SceneObjs() { return _sceneObjs; }

  bool NodeVisible() const { return _nodeVisisble; }
  void SetNodeVisible(bool visible);
  bool NodeActive() const { return _nodeActive; }
  void SetNodeActive(bool active);

  /// It updates in the next step, whether or not that is its turn.
  bool NeedUpdate = false;

  void OnDrawGizmosSelected() override;

 private:
  void OnDrawGizmos() override;
  void EnterRecords();
  /// Sets the bit of quadrant `mask_pos` in `mask` when it is this node's to draw.
  void CheckChildMask(int id, int mask_pos, int& mask) const;
  void OnNodeVisisbleChanged(bool visible);
  void OnActiveChange(bool active);
  void UpdateObjs();
  void InvalidateAncestorMasks() const;
  Color GizmoColor(Color color, float alpha) const;

  int _id = -1;
  NodePlace _place;
  int _lod = 0;
  Rect _rect;
  Bounds _aabb;
  std::array<int, 4> _children{-1, -1, -1, -1};
  int _childMask = Mask_NONE;
  bool _maskDirty = false;
  /// What the mask depends on has changed since it was worked out.
  bool _isMaskStale = false;
  bool _encapsulate = false;
  bool _nodeVisisble = false;
  bool _nodeActive = false;
  /// It has a placed cutscene, which needs every frame.
  bool _frameUpdate = false;
  Handle<GameScene> _scene;
  ObjMap _sceneObjs;
};

void DescribeSceneNode(reflect::Registry& types);

}  // namespace quorvel
