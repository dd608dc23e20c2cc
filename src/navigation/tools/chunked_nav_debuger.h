#pragma once

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel::nav {

/// A developer's panel: rebuilds the stage's chunked navigation from its cells with other costs and another height
/// step, switches diagonal steps, exports the stage's navigation picture, and logs each layer-route query.
/// The costs and the diagonal switch that it changes are global and stay changed.
class ChunkedNavDebuger : public Component {
 public:
  ChunkedNavDebuger();

  /// Logs the cells of a query as an error, so that it stands out.
  void OnGetLayerWays(uint32_t startX, uint32_t startZ, uint32_t endX, uint32_t endZ);
  /// Stops listening to the queries.
  void OnDestory();
  void Rebuild();
  /// Answers the file's name; empty without a stage.
  std::string Export();
  static std::string ExportName(int stageID) { return fmt::format("navTex_{}.png", stageID); }

  int passSetp;
  int passCost;
  int roadCost;

 private:
  void OnFirstFrame() override;
  void OnDestroy() override;
  void OnGui() override;
};

void DescribeChunkedNavDebuger(reflect::Registry& types);

}  // namespace quorvel::nav
