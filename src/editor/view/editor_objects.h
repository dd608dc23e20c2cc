// What the editor view shows for the records that the game does not draw: spawn points, area corners, areas and path
// points.
#pragma once

#include <string>

#include "engine/base/math/color.h"
#include "engine/render/assets/primitives.h"
#include "scene/scene_config.h"
#include "scene/scene_obj.h"
#include "stage/records/all_records.h"

namespace quorvel {

class AnyAsset;
class ResourceRequest2;

/// The part that every editor-view object has: the object that shows the record, and whether its transform is stale.
class EditorViewObj : public SceneObj {
 public:
  /// Whether the objects that stand for the records show at all. Off while the editor plays, since the game's picture
  /// shows none of them; each object keeps what it shows, and shows it again once this is on.
  static bool Shown() { return _shown; }
  static void SetShown(bool shown);

  Handle<SceneObject> ResObj() const { return _resObj; }
  int ItemLod = 0;
  bool TransDirty() const { return _transDirty; }
  void SetTransDirty(bool dirty) { _transDirty = dirty; }
  void NeedRebuild() override { _transDirty = true; }
  Vec3 Pos() const { return Data() ? Data()->pos() : kZero; }

 protected:
  void OnDrawGizmosSelected() override;
  /// The outline's colour when selected; none draws no outline.
  virtual std::optional<Color> SelectedColor() const = 0;
  /// A solid red cube at the record's place.
  void DrawPlaceholder() const;
  /// What it shows is active when `active` and the objects are shown.
  void ShowResObj(bool active) const;
  /// Whether what it shows would be active if the objects were shown.
  virtual bool WantsResObj() const = 0;

  Handle<SceneObject> _resObj;
  bool _transDirty = false;

 private:
  static inline bool _shown = true;
};

/// A monster model, loaded by its resource name from the script data.
class MonsterObjBase : public EditorViewObj {
 public:
  using GetMonsterInfo = Callback<std::string(const std::string& path)>;

  void Final() override;
  void UpdateObj() override;
  bool IsLoading() const override;
  bool IsLoaded() const override { return static_cast<bool>(_resObj); }
  void Load() override;
  void Unload() override;
  Vec3 Scale() const { return Data() ? Data()->scale() : kOne; }
  Vec3 Rot() const { return Data() ? Data()->rot() : kZero; }
  /// The visibility bit of what it shows.
  virtual SceneConfig::EVisibleMask CurrMonsterMask() const = 0;
  bool KindVisible() const;

 protected:
  void OnActiveChanged(bool active) override;
  /// The model's resource name; empty when there is none.
  virtual std::string FindResName() = 0;
  bool WantsResObj() const override;
  void UpdateLoad();
  void OnLoaded();
  void UpdateTrans();

  std::string _resName;
  Ref<ResourceRequest2> _resReq;
  Ref<AnyAsset> _anyAsset;
};

class MonsterObj final : public MonsterObjBase {
 public:
  enum class MonsterType {
    Area = 0,
    Point = 1,
    Mob = 2,
    Resurrect = 3,
    StrongHold = 5,
    Copy = 6,
    Relice = 7,
    Task = 8
  };
  static constexpr std::string_view NAME = "MonsterObj";
  static inline GetMonsterInfo onGetMonsterInfo;

  static Handle<SceneObj> AddObjComponent(SceneObject& host);
  /// The model of the group's monster, or of its mob's main monster.
  static std::string GetMonsterRes(const MonsterGroupTarget& group);

  Ref<MonsterPointData> PointData() const { return Data().As<MonsterPointData>(); }
  SceneConfig::EVisibleMask CurrMonsterMask() const override;

  MonsterType _curMonsterType = MonsterType::Area;
  Ref<MonsterGroupTarget> monster_group;
  int ColorIndex = 0;

 protected:
  std::string FindResName() override;
  void DrawGizmos() override;
  std::optional<Color> SelectedColor() const override;
};

class RareMonsterObj final : public MonsterObjBase {
 public:
  static constexpr std::string_view NAME = "RareMonsterObj";
  static inline GetMonsterInfo onGetMonsterInfo;

  static Handle<SceneObj> AddObjComponent(SceneObject& host);
  static std::string GetMonsterRes(const RareMonsterGroupTarget& group);

  Ref<RareMonsterPointData> PointData() const { return Data().As<RareMonsterPointData>(); }
  SceneConfig::EVisibleMask CurrMonsterMask() const override { return SceneConfig::EVisibleMask::Monster_Rare; }

  Ref<RareMonsterGroupTarget> monster_group;
  int ColorIndex = 0;

 protected:
  std::string FindResName() override;
  void DrawGizmos() override;
  std::optional<Color> SelectedColor() const override;
};

class CellMonsterObj final : public MonsterObjBase {
 public:
  static constexpr std::string_view NAME = "CellMonsterObj";
  static inline GetMonsterInfo onGetMonsterInfo;

  static Handle<SceneObj> AddObjComponent(SceneObject& host);
  static std::string GetMonsterRes(const CellMonsterPointData& point);

  Ref<CellMonsterPointData> PointData() const { return Data().As<CellMonsterPointData>(); }
  SceneConfig::EVisibleMask CurrMonsterMask() const override { return SceneConfig::EVisibleMask::Monster_Cell; }

 protected:
  std::string FindResName() override;
  void DrawGizmos() override;
  std::optional<Color> SelectedColor() const override;
};

/// A primitive shape that stands for a record without a model of its own; it spans the whole stage's root node.
class MarkerObjBase : public EditorViewObj {
 public:
  void Init(SceneNode& node, Ref<EditorData> data) override;
  void UpdateObj() override;
  void Load() override;

 protected:
  void OnActiveChanged(bool active) override;
  void DrawGizmos() override;
  virtual Primitive Shape() const = 0;
  /// Where the shape stands.
  virtual Vec3 ShownPos() const { return Pos(); }
  virtual void AfterTrans() {}
  /// Whether the shape is shown at all; checked every frame.
  virtual std::optional<bool> SelectionVisible() const { return std::nullopt; }
  bool WantsResObj() const override;
  void UpdateTrans();
};

class AreaPointObj final : public MarkerObjBase {
 public:
  static constexpr std::string_view NAME = "AreaObj";
  static Handle<SceneObj> AddObjComponent(SceneObject& host);

  Ref<AreaPointData> PointData() const { return Data().As<AreaPointData>(); }
  /// Whether the corner may move there without making the outline cross itself.
  bool CheckCross(Vec3 pos) const;

 protected:
  Primitive Shape() const override { return Primitive::Cylinder; }
  std::optional<bool> SelectionVisible() const override;
  std::optional<Color> SelectedColor() const override;
};

class AreaDataObj final : public MarkerObjBase {
 public:
  static constexpr std::string_view NAME = "AreaDataObj";
  static Handle<SceneObj> AddObjComponent(SceneObject& host);

  Ref<StageAreaTarget> AreaData() const { return Data().As<StageAreaTarget>(); }
  /// The area's one resurrection entry; none for none or several.
  AreaBaseData::AreaResurrect* resurrect() const;
  Vec3 Pos() const;

 protected:
  Primitive Shape() const override { return Primitive::Sphere; }
  Vec3 ShownPos() const override { return Pos(); }
  void AfterTrans() override;
  std::optional<Color> SelectedColor() const override;
};

class StagePathPointObj final : public MarkerObjBase {
 public:
  static constexpr std::string_view NAME = "StagePathObj";
  static Handle<SceneObj> AddObjComponent(SceneObject& host);

  Ref<PathPointData> PointData() const { return Data().As<PathPointData>(); }

 protected:
  Primitive Shape() const override { return Primitive::Cube; }
  std::optional<bool> SelectionVisible() const override;
  std::optional<Color> SelectedColor() const override;
};

void DescribeEditorObjects(reflect::Registry& types);

}  // namespace quorvel
