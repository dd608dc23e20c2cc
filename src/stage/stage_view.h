#pragma once

#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/lifetime/ref.h"

namespace quorvel {
namespace reflect {
class TypeInfo;
}

class AssetDataBase;
class EditorData;
class SceneData;
struct StaticCinemaConfig;

/// What shows the loaded stage: the scene. The stage and its manager own the data and ask the view only this, so that
/// nothing in `stage/` knows what shows it. The view builds the stage's `SceneData` when it loads, and takes the
/// records that the loader hands it for the nodes that it streams.
class StageView {
 public:
  /// How the stage finds the view; `app/` sets it. With `make`, a view is made when there is none.
  static inline Callback<StageView*(bool make)> find;

  /// The view, or none; it makes none.
  static StageView* Existing() { return find ? find(false) : nullptr; }
  /// The view, made first when there is none. Throws while `find` is unset.
  static StageView& Made();
  /// The stage that the view holds, or none.
  static Ref<SceneData> CurrentData();

  // What the stage manager asks

  /// Builds the stage's `SceneData` and its root node, after unloading any stage before it.
  virtual void Load(const Ref<AssetDataBase>& assetData, bool editMode) = 0;
  /// Polled after `Load`: true once the items around the player have loaded, or after some seconds.
  virtual bool CheckLoadState(float deltaTime) = 0;
  virtual void Unload() = 0;
  /// None between stages.
  virtual const Ref<SceneData>& GetSceneData() const = 0;
  /// Cuts the grass of the burn texels lx to rx - 1 by lz to rz - 1.
  virtual void ClearGrass(int lx, int lz, int rx, int rz) const = 0;

  // What a loader asks: the sink of the records that the nodes show

  virtual bool EditMode() const = 0;
  /// Lists a record under its node; its object is built when the node shows it.
  virtual void ShowRecord(const Ref<EditorData>& record) = 0;
  /// The stage's static cutscenes, once, when it loads.
  virtual void PrepareStaticCinemas(const std::vector<Ref<StaticCinemaConfig>>& cinemas) = 0;
  /// Gives the records of one class that are listed under a node back to the stage's pools.
  virtual void RemoveEditDataByType(const reflect::TypeInfo* type, int nodeID) = 0;
  /// The same for the streamed records of the nodes below this one that are not live.
  virtual void ClearChildNodeData(int nodeID) = 0;
  /// The lods below this have terrain and water; the editor shows their records.
  virtual int VisibleLod() const = 0;
  /// Whether the terrain takes the stage's low materials, at the item quality that is set.
  virtual bool LowMaterials() const = 0;

 protected:
  ~StageView() = default;
};

}  // namespace quorvel
