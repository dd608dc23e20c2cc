#pragma once

#include "core/singleton.h"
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

  int stageIDLast = 0;

 private:
  void BuildStage();
  void EndStage();

  Ref<ResourceRequest2> _stageEdgeRequest;
  Ref<RunTimeStageAssetData> _data;
  Ref<AnyAsset> _anyAsset;
  Ref<ResourceRequestGroup2> _loadingGroup;
  bool _isHostFinish = false;
};

}  // namespace quorvel
