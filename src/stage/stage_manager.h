#pragma once

#include "core/singleton.h"
#include "engine/base/event.h"
#include "stage/asset_data.h"

namespace quorvel {

class AnyAsset;
class ResourceRequest2;
class ResourceRequestGroup2;
struct GameArea;

/// Runs one stage at a time for the scripts. They call `loadStage`, poll `tryLoad` and then `CheckLoadState`, report
/// with `HostPlayerFinish` that the player stands in the stage, and call `destroy` before the next one.
class StageManager : public Singleton<StageManager> {
 public:
  static constexpr std::string_view STAGE_EDGE_TEMPLATE = "prefab/gfx/location/p_gfxcj_jingyanfuben_guangqiang.prefab";

  /// While a load is pending, that load goes on.
  Ref<ResourceRequestGroup2> loadStage(int stageID);
  /// True once: when the pending load has finished and the stage has been built.
  bool tryLoad();
  /// True once the items around the player have loaded, or after some seconds.
  bool CheckLoadState(float deltaTime);
  /// The scene streams only from here on.
  void HostPlayerFinish() { _isHostFinish = true; }
  void destroy();

  bool isHostFinish() const { return _isHostFinish; }
  bool isGenerating() const { return false; }
  /// -1 without a stage.
  int stageID() const { return _data ? _data->ID() : -1; }
  std::span<const GameArea> gameArea() const;

  /// How many actors near the player are made at their full detail, and its ceiling. Without a local-actor creator the
  /// count is only kept and the answer is false; with one, the answer is whether the creator's count changed.
  bool SetSightCount(int count);
  bool SetSightCountMax(int max);
  int SightCount() const { return _sightCount; }
  int SightCountMax() const { return _sightCountMax; }

  /// The local-actor creator, once the world has one: each takes the wanted value and answers the sight count that
  /// the creator then holds.
  struct LocalActorCreator {
    Callback<int(int)> setSightCount;
    Callback<int(int)> setSightCountMax;
  } localActorCreator;

  int stageIDLast = 0;

 private:
  void BuildStage();
  void EndStage();

  Ref<ResourceRequest2> _stageEdgeRequest;
  Ref<RunTimeStageAssetData> _data;
  Ref<AnyAsset> _anyAsset;
  Ref<ResourceRequestGroup2> _loadingGroup;
  bool _isHostFinish = false;
  int _sightCount = 0;
  int _sightCountMax = 0;
};

}  // namespace quorvel
