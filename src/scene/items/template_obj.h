#pragma once

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/render/scene/renderer.h"
#include "scene/scene_obj.h"

namespace quorvel {

class AnyAsset;
class ResourceRequest2;
struct StageItemTarget;

/// What a node shows for one placed item: its resource, or one instance for each of its pieces, loaded while it is in
/// view and given back a minute after it was last seen. Shadows follow the distance from the camera.
class TemplateObj : public SceneObj {
 public:
  /// A renderer of the instance, with the shadow modes that it was made with.
  struct RendererInfo {
    explicit RendererInfo(const Handle<Renderer>& renderer);
    void Reset() const;

    Handle<Renderer> renderer;
    ShadowCasting castMode = ShadowCasting::On;
    bool receiveMode = true;
    /// Marked as never moving.
    bool notMovable = false;
  };
  /// The stage editor's host answers whether an item is a monster.
  using OnTemplateSelected = Callback<bool(const StageItemTarget&)>;

  static inline std::string RENDERER_TYPE = "Renderer";
  static inline bool SHADOW_CAST_ENABLE = true, SHADOW_RECEIVE_ENABLE = true;
  static inline int FORCE_CHECK_CAM_VISIBLE = 2;
  static inline float UNLOAD_TIME = 60;
  static inline bool ENABLE_SET_MOVABLE = true;
  /// No item load waits for a budget, so this has no lock; the profiler still lifts it with the other kinds'.
  static inline int FRAME_LOAD = 4;
  static inline OnTemplateSelected onTemplateSelected;
  /// Edit mode; nothing sets it in the game.
  static inline bool editMode = false;

  static Handle<SceneObj> AddObjComponent(SceneObject& host);
  /// The node of an item of this size and lod at this place.
  static int CaleOwnerID(float x, float z, float size, int lod);
  /// Read by the objects too, so that one that a node makes or shows after the switch went off stays hidden.
  static bool show() { return _show; }
  static void SetShow(bool value);

  void Init(SceneNode& node, Ref<EditorData> data) override;
  void Final() override;
  void UpdateObj() override;
  void NeedRebuild() override { _transDirty = true; }
  bool IsLoading() const override;
  bool IsLoaded() const override;
  void Load() override;
  void Unload() override;
  virtual void UpdateLoad();

  const Ref<StageItemTarget>& TemplateData() const { return _templateData; }
  Vec3 Pos() const;
  Vec3 Scale() const;
  Vec3 Rot() const;
  const std::string& ResName() const;
  bool IsSingleResource() const { return _isSingleResource; }
  int AlreadyLoadResourceNum() const { return _alreadyLoadResourceNum; }
  int AlreadyCheckSubName() const { return _alreadyCheckSubName; }
  int AllLoadNum() const { return _allLoadNum; }
  Handle<SceneObject> ResObj() const { return _resObj; }
  const std::vector<Handle<SceneObject>>& ResObjList() const { return _resObjList; }
  const std::vector<Ref<AnyAsset>>& AnyAssetList() const { return _anyAssetList; }
  const std::vector<RendererInfo>& Renderers() const { return _rendererList; }
  bool CamVisible() const { return _camVisible; }
  bool TransDirty() const { return _transDirty; }
  void SetTransDirty(bool dirty) { _transDirty = dirty; }

 protected:
  void OnActiveChanged(bool active) override;
  void DrawGizmos() override;
  /// The editor outlines the selected item's instance.
  void OnDrawGizmosSelected() override;
  virtual bool _IsObjCanVisible() { return true; }
  int OwnerNodeID() const override;
  bool CheckVisisble(bool force);
  /// The renderers follow the active state.
  void EnableRenderers(bool enable);

  Ref<ResourceRequest2> _resReq;
  Handle<SceneObject> _resObj;
  bool _camVisible = false;
  float _unloadTime = 0;

 private:
  void SingleComplete();
  void ListComplete();
  void RecordRenderers(const Handle<SceneObject>& instance, bool setActive);
  void ApplyShadows();
  void RebuildTransform();
  bool EditorShows() const;

  /// What decides the node that owns a record.
  struct OwnerPlace {
    float x = 0, z = 0, size = 0;
    int lod = 0;
    bool operator==(const OwnerPlace&) const = default;
  };
  static OwnerPlace OwnerPlaceOf(const StageItemTarget& item);

  static inline bool _show = true;

  Ref<StageItemTarget> _templateData;
  /// The record's place when its node was last chosen: a record takes another node only once it has moved from there,
  /// so that the node which the stage gave it holds, and with it how far away the item shows.
  OwnerPlace _ownerPlace;
  bool _isSingleResource = true;
  int _alreadyLoadResourceNum = 0;
  int _alreadyCheckSubName = 0;
  int _allLoadNum = 0;
  Bounds _bounds;
  std::vector<Handle<SceneObject>> _resObjList;
  std::vector<Ref<AnyAsset>> _anyAssetList;
  bool _isLoaded = false;
  std::vector<RendererInfo> _rendererList;
  Ref<AnyAsset> _anyAsset;
  bool isMonster = false;
  bool _transDirty = false;
};

void DescribeTemplateObj(reflect::Registry& types);

}  // namespace quorvel
