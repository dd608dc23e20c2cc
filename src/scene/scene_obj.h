#pragma once

#include "engine/base/math/math.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

enum class CellHeightType;
class EditorData;
enum class EPosAlign;
enum class ERotAlign;
class SceneData;
class SceneNode;

/// What a node shows for one stage record. Objects are reused: `Init` starts a life and `Final` ends it.
class SceneObj : public Component {
 public:
  virtual void Init(SceneNode& node, Ref<EditorData> data);
  virtual void Final();
  /// Each time its node updates.
  virtual void UpdateObj() { UpdateLod(); }
  virtual int UpdateLod() { return NodeLod(); }
  virtual void NeedRebuild() {}
  /// Moves it to the node that fits its record's position and size.
  virtual void OnRecordMoved();
  virtual bool IsLoading() const { return false; }
  virtual bool IsLoaded() const { return true; }
  bool IsLoadingOrLoaded() const { return IsLoading() || IsLoaded(); }
  virtual void Load() {}
  virtual void Unload() {}

  /// Whether its node draws itself.
  virtual bool Active() const { return _active; }
  virtual void SetActive(bool active);
  /// Whether it must apply its visibility again, or rebuild, in its next update.
  virtual bool ActiveDirty() const { return _activeDirty; }
  void SetActiveDirty(bool dirty) { _activeDirty = dirty; }

  Handle<SceneNode> ParentNode() const { return _node; }
  /// Its own scene object and transform, kept from the first use.
  Handle<SceneObject> SelfObj();
  Handle<Transform> SelfTrans();
  const Ref<EditorData>& Data() const { return _data; }
  bool Inited() const { return static_cast<bool>(_node); }
  /// -1, -1 and none without a node.
  int NodeID() const;
  int NodeLod() const;
  Ref<SceneData> GetSceneData() const;

  /// `position` as it is without a stage.
  static Vec3 AlignPos(Vec3 position, EPosAlign align, bool lockHeight, CellHeightType mask);
  /// Each angle in 0..360.
  static Vec3 AlignRot(Vec3 angles, ERotAlign align);
  static Vec3 AlignScale(Vec3 scale, bool scaleEnable) { return scaleEnable ? scale : kOne; }

 protected:
  virtual void OnActiveChanged(bool /*active*/) { _activeDirty = true; }
  virtual void DrawGizmos() {}
  /// The node that its record's place asks for.
  virtual int OwnerNodeID() const;

 private:
  void OnDrawGizmos() override;

  Handle<SceneNode> _node;
  Handle<SceneObject> _selfObj;
  Handle<Transform> _selfTrans;
  Ref<EditorData> _data;
  bool _active = false;
  bool _activeDirty = false;
};

/// Makes the object for a record, and keeps finished ones for reuse.
class SceneObjFactory {
 public:
  using AddObjComponent = Handle<SceneObj> (*)(SceneObject& host);

  static constexpr std::string_view FACTORY_ROOT = "FactoryRoot", CACHE = "_cache";
  /// For each class of record.
  static inline int MAX_CACHE_COUNT = 40;
  static inline bool cacheEnable = true;

  /// By the exact class of a record; each kind adds its row when it is registered.
  static OrderedMap<const reflect::TypeInfo*, AddObjComponent>& allFactorys();

  /// A record without a kind is logged, and gets an object that shows nothing.
  static Handle<SceneObj> Create(const Handle<SceneNode>& node, const Ref<EditorData>& data);
  static bool Destory(const Handle<SceneObj>& sceneObj, bool realDestory);
  static Handle<SceneObj> GetFromCache(const reflect::TypeInfo* dataType);
  /// False when the object was destroyed instead.
  static bool AddToCache(const reflect::TypeInfo* dataType, const Handle<SceneObj>& sceneObj);
  static void ClearCache();
  /// The parent of the pooled objects, made on first use.
  static Handle<Transform> CacheRoot();
};

/// Limits the heavy loads that start in one frame.
class SceneObjLoadLock {
 public:
  /// Negative is no limit.
  explicit SceneObjLoadLock(int maxLoad) : _maxLoad(maxLoad) {}

  void SetMaxLoad(int maxLoad) { _maxLoad = maxLoad; }
  /// Each true answer counts as one load.
  bool CanLoad();

 private:
  int _maxLoad;
  /// From 0, so that the first frame has the same budget as the others.
  int _frameLoad = 0;
  int _lastFrame = 0;
};

void DescribeSceneObj(reflect::Registry& types);

}  // namespace quorvel
