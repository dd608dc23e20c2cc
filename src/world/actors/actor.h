#pragma once

#include <array>
#include <map>

#include "engine/script/script_reference.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/values/bit_boolean.h"
#include "world/actors/actor_interface.h"
#include "world/entities/entity.h"

namespace quorvel {

/// An entity with a visual: a main model, and around it a mount, child models and models of other owners.
/// A new actor shows from its second tick, when its height has been fitted. `IActor` documents most members.
class Actor : public Entity, public IActor {
 public:
  static constexpr int VISIBLE_LOD_MIN = 1;
  /// The tick runners tick an actor every frame up to this tick level, every sixth frame up to the next, and every
  /// 36th beyond.
  static constexpr int TICK_LOD_MAX = 7;
  static constexpr int TICK_SLOW_LOD_MAX = 9;
  /// From this render level on the model sleeps and the node stands still.
  static constexpr int kSleepLod = 29;

  /// The smallest move along an axis that has the height fitted again.
  static inline float FIT_TERRAIN_STEP = 1e-5f;
  /// How far below the top of a height cell the locking ray starts.
  static inline float CELL_RAY_CAST_OFFSET = 0.05f;
  static inline int HIT_TERRAIN_MASK = 1 << LayerUtil::LAYER_SCENE;
  static inline int HIT_INTERACTOR =
      1 << LayerUtil::LAYER_SCENE | 1 << LayerUtil::LAYER_ENTITY | 1 << LayerUtil::LAYER_SLOPE;
  static inline bool OUT_LINE_ENABLE = true;
  /// The lowest quality profile that shows outlines.
  static inline int qualityLevelOutlineShow = 3;
  /// The diagonal of a square of four by four stage slices, and its render level; these are for slices of 14 units.
  static inline int SERVER_DISTANCE = 80;
  static inline int DefaultVisibleLod = 16;

  /// A model and the bone it hangs on, as callers pass them around.
  struct ModelInfo {
    std::string AttachBone;
    Ref<quorvel::Model> Model;
    int ModelType = 0;
  };

  /// The stage manager calls it whenever its slice size is set.
  static void OnSliceSizeChanged(float sliceSize);
  static int GetLodLimit(int baseLod, int dynamicOffset);

  Actor();
  ~Actor() override;

  void Tick(float deltaTime) override;
  void LateTick(float deltaTime) final;

  void LoadModel(Name path) final;
  void UnloadModel() final;
  Ref<Model> GetMainModel() const final { return _model; }
  std::optional<std::string> GetModelPath() const final;
  void RegisterMessageHandler(const ScriptFunction& func) final { OnModelMessage = func; }
  void SetGamePlayInfo(int64_t id, int type) final;
  void SetLayer(int layer) final;
  /// True without a main model.
  bool StrikedActionLocked() const final;

  bool Visible() const final { return _visible.Value(); }
  void SetVisible(bool visible) final { _SetVisibleImp(VisibleBit::MainSwitch, visible); }
  bool ForceShow() const final { return _forceShow && GetVisibleForEditor(VisibleBit::Cinema); }
  void SetForceShow(bool force) final;
  bool Queryable() const final { return _queryable.Value(); }
  void SetQueryable(bool queryable) final { _SetQueryableImp(VisibleBit::MainSwitch, queryable); }
  int VisibleLod() const final { return _visibleLod; }
  void SetVisibleLod(int lod) final;
  void OnHideAll(bool hide) final { _SetVisibleImp(VisibleBit::ManagerHideAll, !hide); }
  void SetVisibleWithCinema(bool visible) final { _SetVisibleImp(VisibleBit::Cinema, visible); }
  void SetCinemaVisibleMask(bool visible) final { _visible.SetEnable(Index(VisibleBit::Cinema), visible); }
  void SetVisibleMask(bool visible) final { _visible.SetEnable(Index(VisibleBit::MainSwitch), visible); }
  bool GetVisibleForEditor(VisibleBit bit) const final { return _visible.GetEnable(Index(bit)); }
  void SetLodVisible(bool visible) final;
  bool IsLodVisible() const final { return GetVisibleForEditor(VisibleBit::LOD); }

  /// Occlusion flags, which the scripts set and read; the renderer draws alike whatever they say.
  bool IsUsedForSoc() const final { return _isUsedForSoc; }
  void SetIsUsedForSoc(bool used) final {
    _isUsedForSoc = used;
    ResetIsUsedForSoc();
  }
  bool IsUsedForSocOccluder() const final { return _isUsedForSocOccluder; }
  void SetIsUsedForSocOccluder(bool used) final {
    _isUsedForSocOccluder = used;
    ResetIsUsedForSocOccluder();
  }
  bool IsUsedForSocOccluderNotRenderered() const final { return _isUsedForSocOccluderNotRenderered; }
  void SetIsUsedForSocOccluderNotRenderered(bool used) final {
    _isUsedForSocOccluderNotRenderered = used;
    ResetIsUsedForSocOccluderNotRenderered();
  }
  /// These would hand the flags to the renderers, which have no use for them.
  void ResetIsUsedForSoc() {}
  void ResetIsUsedForSocOccluder() {}
  void ResetIsUsedForSocOccluderNotRenderered() {}

  float Height() const final { return _height; }
  void SetHeight(float height) final { _height = height; }
  void SetHeightType(EHeightType type) final;
  void SetModelOffset(float x, float y, float z, int childModelType) final;

  EShadowType ShadowType() const final { return _shadowType; }
  void SetShadowType(EShadowType type) final { _shadowType = type; }
  float ShadowSize() const final { return _shadowSize; }
  void SetShadowSize(float size) final { _shadowSize = size; }
  int32_t ShadowGUID() const final;
  Vec3 CasterPos() const final { return GetShadowCasterPosition(); }
  bool CasterActive() const final;
  void SetShadow(bool cast, bool receive) final;

  Ref<Model> AddParentModel(Name path, int64_t id, int type, float modelScale) final;
  bool DelParentModel() final;
  Ref<Model> GetParentModel() const final { return _parentModel; }

  bool AddChildModel(Name path, Name boneName, int& modelIndex, const std::vector<float>& offset = {},
                     Name followBone = {}) final;
  bool DelChildModel(int index) final;
  Ref<Model> DetachChildModel(int index) final;
  void ClearChildModels() final;
  Ref<Model> GetChildModel(int index) const final;
  Ref<Model> GetChildModel(Name part, std::string& bone) const final;
  bool IsChildModelsLoaded() const final;
  void AddFollowChildBoneName(Name boneName) final { _followChildBoneNameList.emplace_back(boneName); }
  void RemoveFollowChildBoneName(Name boneName) final;
  void SyncBoneFollowChild();

  bool AttachOthersModel(const Ref<Model>& othersModel, Name boneName, int& modelIndex) final;
  Ref<Model> DetachOthersModel(int index) final;
  Ref<Model> GetOthersModel(int index) const final;
  void ClearOtherModels() final;
  bool MoveModelTo(IActor& actor, Name boneName, int& modelIndex) final;

  void AddSyncModelBone(Name self_bone_name, const Ref<IActor>& slave, int model_index, Name slave_bone_name,
                        bool reverse_slave = false) final;
  void RemoveSyncModelBone(Name self_bone_name, Name slave_bone_name) final;
  void SetRotationSign(int sign = 1) final { _rotationSign = sign < 0 ? -1 : 1; }

  void PlayVoice(Name eventName) final;
  void SetOutLine(bool add, bool isHostile = false) final;
  void AddInteractionPositionOffset(float x, float y, float z) final;
  Vec3 GetActiveInteractionPosition() final;
  Vec3 GetNamePosition(bool mount, Vec3 hostPos) final;

  ScriptFunction OnModelMessage;
  /// Scripts set and read it.
  float Radius = 0;

 protected:
  enum class Shadows { Managed, Unmanaged };
  explicit Actor(Shadows shadows);

  void _DoDispose() override;
  void _OnRenderLodChanged(int oldLod, int newLod) final;
  virtual void _OnModelCreated();
  virtual Vec3 GetShadowCasterPosition() const { return GetPosition(); }
  std::vector<Ref<Model>> ChildModels() const final;

  Ref<Model> _model;

 private:
  using LoadedHandler = Callback<void(Model&)>;

  struct ChildModelInfo {
    Ref<Model> model;
    std::string attachBone;
    std::vector<float> Offset;
    bool NeedAttach = true;
    /// The actor whose main model this is, if it came through `MoveModelTo`.
    Weak<Actor> lender;
  };
  using AttachedModels = std::map<int, ChildModelInfo>;

  struct BoneNames {
    std::string self_bone_name;
    std::string slave_bone_name;

    bool operator==(const BoneNames&) const = default;
  };
  /// `slave_model` is moved so that its `slave_bone` meets `self_bone`.
  struct BoneInfo {
    BoneNames names;
    Handle<Transform> self_bone;
    Handle<Transform> slave_bone;
    Weak<Model> slave_model;
    /// The other actor's model, which takes part only while that actor still has it: pooled, it serves someone else.
    Weak<IActor> partner;
    Weak<Model> partnerModel;
    int model_index = kMainModel;

    bool IsInForce() const;
    /// The two names, the two bones and the driven model, for logs.
    std::string ToString() const;
  };
  struct DelayAddBoneInfo {
    BoneNames names;
    Weak<IActor> slave;
    int model_index = kMainModel;
    bool reverse_slave = false;
  };

  /// The candidate point that was nearest to a viewer when the viewer last moved.
  struct NearestPoint {
    std::optional<Vec3> viewer;
    Vec3 point;
  };

  static int Index(VisibleBit bit) { return static_cast<int>(bit); }
  bool IsShown() const { return Visible() || ForceShow(); }
  void _SetVisibleImp(VisibleBit bit, bool value);
  void _OnVisibleChanged(bool wasShown, VisibleBit bit);
  void _DoSetVisibleImp(bool ignoreForceShow = false);
  void _SetQueryableImp(VisibleBit bit, bool value);
  void _DoSetQueryAbleImp();
  void AddCaster();
  void RemoveCaster(bool switchShadowOff);

  void UpdateHeightTypeNew();
  void _OnModelLoaded(Model& model);
  void PlayDefaultClip(Model& model);
  void DestroyMainModel();
  /// `handler` is made on first use and then serves every model of its kind.
  void Listen(Model& model, LoadedHandler& handler, void (Actor::*method)(Model&));
  void MarkSoundOwner(Model& model) const;
  static void DetachModel(Model& model);
  static void DestroyModel(Model& model);

  void PlaceParentModel();
  void AttachToBone(ChildModelInfo& info);
  void AttachWaitingModels();
  void _SetSwingBoneCollider(const ChildModelInfo& child) const;
  void _OnParentModelLoaded(Model& model);
  void _OnChildModelLoaded(Model& model);
  void _OnOthersModelLoaded(Model& model);

  void SyncSlaveModelByBone();
  void SyncBiprootToParent();
  void ClearSyncBoneInfo();

  /// The main model's point of that name, or the mount's; none when there is no such point.
  Handle<Transform> GetHangingPoint(Name pointName, bool mount) const;
  Vec3 GetHangingPointPos(Name pointName, bool mount) const;
  Vec3 NearestCandidate(NearestPoint& cache, Vec3 base, Vec3 viewer) const;

  Ref<Model> _parentModel;
  float _parentModelScale = 1;
  AttachedModels _childrenModel;
  AttachedModels _othersModel;
  int _childModelIndex = 0;
  int _otherModelIndex = 0;
  /// The actors to which the main model was moved.
  std::vector<Weak<Actor>> _borrowers;
  Vec3 _modelOffset;
  int _modelOffsetChildModelType = kMainModel;
  LoadedHandler _OnModelLoadedCallback;
  LoadedHandler _OnParentModelLoadedCallback;
  LoadedHandler _OnChildModelLoadedCallback;
  LoadedHandler _OnOthersModelLoadedCallback;

  BitBoolean _visible{Index(VisibleBit::LOD), false};
  BitBoolean _queryable{Index(VisibleBit::LOD), false};
  int _visibleLod = DefaultVisibleLod;
  bool _forceShow = false;
  /// Whether it has had its first tick.
  bool _updated = false;
  bool _isUsedForSoc = false;
  bool _isUsedForSocOccluder = false;
  bool _isUsedForSocOccluderNotRenderered = false;

  float _height = 2;
  EHeightType _heightType = EHeightType::Free;
  Vec3 _lastFitPos;

  std::vector<BoneInfo> _syncBones;
  std::vector<DelayAddBoneInfo> _delayAddBoneInfo;
  int _rotationSign = 1;
  std::vector<std::string> _followChildBoneNameList;

  std::vector<Vec3> _interactionPositionOffsets;
  NearestPoint _interactionPoint;
  NearestPoint _namePoint;

  Shadows _shadows;
  EShadowType _shadowType = EShadowType::RealTimeAuto;
  float _shadowSize = 1;
};

}  // namespace quorvel
