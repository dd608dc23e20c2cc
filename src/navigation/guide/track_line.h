#pragma once

#include <unordered_map>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton_component.h"
#include "navigation/chunks/path_handle.h"
#include "navigation/guide/track_line_helper.h"

namespace quorvel {
class AnyAsset;
class LineRenderer;
class Material;
class ResourceRequest2;
class ScriptTable;
}  // namespace quorvel

namespace quorvel::nav {

/// The guide line: a ribbon on the ground from the host player towards the target that the scripts choose, along a
/// path that the chunked navigation finds a few layers a frame. It tells "GamePlay.TrackLine.TrackLineManager" when the
/// path is found, when the player arrives or leaves the line, and when a block cuts the path. It also holds the round
/// blocks that scripts place, and applies block changes to the navigation once a frame.
///
/// The ribbon stays hidden after a new target until `SetLineVisible(true)`; the zero vector means no target.
class TrackLine : public SingletonComponent<TrackLine> {
 public:
  static constexpr std::string_view LINE_MAT_PATH = "prefab/material_templete/trackline/trackline.mat";
  static constexpr std::string_view LUA_MODULE = "GamePlay.TrackLine.TrackLineManager";

  /// Scripts keep a function here; the line never calls it.
  using DrawPathDelegate = Callback<void(const std::vector<Vec3>&)>;

  /// Nothing before the line exists.
  void SetLineVisible(bool visible);
  /// Leads the host player to the point, through the island areas' exits in between. The zero point is no target;
  /// without a host or a stage it is logged and not led to, and an unpassable point is not led to.
  void SetTarget(Vec3 pos);
  /// The map id is only kept for the scripts; a non-zero `_testPos` stands for `pos`.
  void SetTarget(int mapID, Vec3 pos);
  /// Stops leading and forgets the map id.
  void RemoveTarget();
  /// Whether the stage's cell there is unpassable or rough.
  bool IsPosUnPass(float x, float z) const;

  /// Nothing for a radius of 0 or less. A known id gives its circle up first.
  void AddSphereBlock(int64_t id, float x, float y, float z, float radius);
  /// Nothing for an unknown id.
  void RemoveSphereBlock(int64_t id);
  /// Throws without a loaded chunked navigation.
  void ChangeSphereBlock(bool isAdd, float x, float y, float z, float radius);

  const std::vector<Vec3>& Points() const { return _points; }
  int MapID() const { return _mapID; }
  Vec3 TargetPos() const { return _targetPos; }
  Vec3 HostPlayerPos() const { return _hostPlayerPos; }
  /// Scripts may write these three; the line reads the new values from then on.
  void SetMapID(int mapID) { _mapID = mapID; }
  void SetTargetPos(Vec3 position) { _targetPos = position; }
  void SetHostPlayerPos(Vec3 position) { _hostPlayerPos = position; }
  const std::vector<TrackCurvePoint>& Curve() const { return _trackCurvePoint; }
  const Ref<PathHandle>& GetPathHandle() const { return _pathHandle; }
  const Handle<LineRenderer>& GetLineRenderer() const { return _lineRenderer; }

  DrawPathDelegate drawPathDelegate;
  /// The island route's text when the target lies in another island area; empty at every start.
  std::string AreaConnectInfo;
  Vec3 _lastHostPlayerPos;
  /// Aims every target here when it is not zero.
  Vec3 _testPos;

 protected:
  void OnSingletonInit() override;
  void OnSingletonRelease() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  bool _CheckTrack() const;
  void _StartTrack();
  void _StopTrack();
  bool FindPathStep(const Ref<PathHandle>& handle);
  void UpdateTrackCurve();
  int DrawCurveLine(const std::vector<TrackCurvePoint>& curve, int index, float length);
  bool _OnHostPlayerArrived(Vec3 hostPosition);
  void _OnHostPlayerBreakAWay(Vec3 hostPosition);
  bool IsPathBrocked(const std::vector<uint32_t>& cells, const std::vector<Vec3>& points) const;
  void LoadLineMat(std::string_view path);
  void UpdateLineMatLoading();
  void OnLineMatLoaded(const Ref<Material>& material);
  void UnloadLineMat();
  /// Calls a function of the scripts' module, if it has one.
  void CallLua(std::string_view function, bool passModule);

  // The stage grid nodes of the two ends are not kept: nothing reads them.
  std::vector<Vec3> _points;
  int _mapID = 0;
  Vec3 _targetPos;
  Vec3 _hostPlayerPos;
  bool _isIsland = false;
  int _lastHostPlayerDistance = 10;
  int _nearTargetDistance = 6;
  int _breakAwayDisstance = 20;
  Ref<PathHandle> _pathHandle = MakeRef<PathHandle>();
  std::vector<TrackCurvePoint> _trackCurvePoint;
  float _trimDis = 8;
  float _curveLength = 40;
  Vec3 _curveOffset{0, 1, 0};
  Vec3 _lastHostCurvePos;
  float _textureOffset = 0;
  float _textureSpeed = -1.5f;
  Handle<LineRenderer> _lineRenderer;
  Ref<ResourceRequest2> _rr;
  Ref<AnyAsset> _aa;
  Ref<Material> _lineMat;
  bool _notifySuccess = false;
  int _next_call_FindPathStep2_frame = 0;
  std::vector<float> _blockInputDataBuff;
  std::vector<uint32_t> _blockOutputCellsBuff;
  std::unordered_map<int64_t, std::array<float, 4>> _allBlockData;
};

void DescribeTrackLine(reflect::Registry& types);

}  // namespace quorvel::nav
