#pragma once

#include "cutscene/core/tracks/reflect_node.h"

namespace quorvel::cinema::plugins {

struct TransformPositionParamData
    : ParamKind<TransformPositionParamData, Vector3ParamData, cinema::DataType::PARAM_TRANSFORM_POSITION> {
  static auto Fields(auto& self) { return std::tie(self.mCurveType, self.mCtrlPosList); }
  static constexpr size_t kRequiredFields = 0;

  /// `BEZIER` with fewer than two control points moves in a line.
  CurveType mCurveType = CurveType::LINE;
  std::vector<Vec3> mCtrlPosList;
};

struct TransformRotationParamData
    : ParamKind<TransformRotationParamData, QuaternionParamData, cinema::DataType::PARAM_TRANSFORM_ROTATION> {
  static auto Fields(auto& self) { return std::tie(self.mCircleCount); }
  static constexpr size_t kRequiredFields = 0;

  /// Extra full turns on the way to the next key.
  int mCircleCount = 0;
};

/// The node below `host` that other actors are mounted on, made when missing.
Handle<Transform> MountNodeOf(const Handle<Transform>& host);

/// Moves its target under a mount node of another actor, or under the cutscene's root.
class TransformParentTrackNode : public TransformTrackNode {
 public:
  Ref<ParamData> GetNodeParam() override;
  void SetNodeParam(const Ref<ParamData>& data) override;

 private:
  Ref<TransformParamData> mTempData = MakeRef<TransformParamData>();
};

/// Enters the family of position, rotation, scale, parent, layer and activity into the plug-in table.
void ListTransformPlugins();

}  // namespace quorvel::cinema::plugins
