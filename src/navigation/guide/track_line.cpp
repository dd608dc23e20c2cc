/*
 * Guides the host player to a target with a line drawn along the path. Setting a target ends the
 * old track, checks the new one and prepares a path handle; the late frame then searches that
 * handle in steps, turns the points into a curve and draws the stretch near the player. When the
 * target lies in another area, the exit towards it takes its place. Arriving or straying too far
 * tells the script module and ends the track. Sphere blocks mark cells of the chunked navigation
 * and report when they hit the path.
 */
#include "navigation/guide/track_line.h"

#include "core/game_hooks.h"
#include "core/scripting/script_manager.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/storage.h"
#include "engine/render/assets/material.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "engine/script/script_state.h"
#include "foundation/disposable.h"
#include "foundation/helpers/extented_component.h"
#include "navigation/blockers/path_collider.h"
#include "navigation/navigation_manager.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"

namespace quorvel::nav {
namespace {

constexpr uint8_t kUnPass = 1;
constexpr uint8_t kRoughPass = 3;
constexpr float kSphereFactor = 0.5f;

std::optional<Vec3> HostPosition() { return GameQuery::HostPosition(); }

NavigationManager& Navigation() { return NavigationManager::Instance(); }

// Gives an empty table when there is no script state, when the module is not a table or when
// loading fails, so the caller needs just one test.
ScriptTable RequireModule() {
  const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
  if (!lua) return {};
  try {
    const reflect::Value module = lua->Require(TrackLine::LUA_MODULE);
    return module.Is<ScriptTable>() ? module.As<ScriptTable>() : ScriptTable();
  } catch (const Failure& failure) {
    // A game need not have the module.
    if (!std::string_view(failure.what()).starts_with("module ")) LogFailure(failure);
    return {};
  }
}

}  // namespace

void TrackLine::OnSingletonInit() {
  // With chunked navigation off no renderer exists, which is why the other methods test
  // `_lineRenderer` before they use it.
  if (!NavigationManager::CHUNKED_NAV_ENABLE) return;
  const Handle<SceneObject> line = SceneObject::Create("LineObj", GetSceneObject()->GetTransform());
  line->GetTransform()->SetLocalPosition(kZero);
  line->GetTransform()->SetLocalEulerAngles({90, 0, 0});
  _lineRenderer = line->AddComponent<LineRenderer>();
  _lineRenderer->texturing = RibbonTexturing::Tile;
  _lineRenderer->shadowCasting = ShadowCasting::Off;
  _lineRenderer->receivesShadows = false;
  _lineRenderer->startWidth = _lineRenderer->endWidth = 0.4f;
  _lineRenderer->capVertices = 6;
  _lineRenderer->alignment = RibbonAlignment::Local;
  // No points, so nothing is drawn before a path has been found.
  _lineRenderer->SetPointCount(0);
  LoadLineMat(LINE_MAT_PATH);
}

void TrackLine::OnSingletonRelease() {
  // Comes first because stopping still uses the renderer. The material is then taken off the
  // renderer before UnloadLineMat releases its asset.
  _StopTrack();
  if (_lineRenderer) {
    _lineRenderer->SetSharedMaterial(nullptr);
    DestroyNow(_lineRenderer->GetSceneObject());
    _lineRenderer = nullptr;
  }
  UnloadLineMat();
}

// Materials

void TrackLine::LoadLineMat(std::string_view path) { _rr = ResourceManager2::Instance().LoadResource(path, 0); }

// Polled from OnFrame until the request has finished.
void TrackLine::UpdateLineMatLoading() {
  if (!_rr || !_rr->IsLoaded()) return;
  _aa = _rr->ToAnyAsset();
  if (_aa) OnLineMatLoaded(_aa->material());
  // The field is emptied before the request is disposed of, so the next frame does not handle it
  // again. A load that gave no asset is dropped here too and not retried.
  std::exchange(_rr, nullptr)->Dispose();
}

void TrackLine::OnLineMatLoaded(const Ref<Material>& material) {
  _lineMat = material;
  if (_lineRenderer) _lineRenderer->SetSharedMaterial(material);
}

void TrackLine::UnloadLineMat() {
  if (_lineMat) {
    if (_aa) _aa->Release();
    _aa = nullptr;
    _lineMat = nullptr;
  }
  // Also drops a request that is still loading.
  DisposeAndDrop(_rr);
}

// Targets

void TrackLine::SetLineVisible(bool visible) {
  if (_lineRenderer) _lineRenderer->SetEnabled(visible);
}

void TrackLine::SetTarget(Vec3 pos) {
  // Must come before the assignment, since stopping sets `_targetPos` back to zero.
  _StopTrack();
  _targetPos = pos;
  if (_CheckTrack()) _StartTrack();
}

void TrackLine::SetTarget(int mapID, Vec3 pos) {
  // A `_testPos` other than zero overrides the position the caller passed.
  if (_testPos != kZero) pos = _testPos;
  _mapID = mapID;
  SetTarget(pos);
}

void TrackLine::RemoveTarget() {
  _mapID = 0;
  _StopTrack();
}

// Converts the position to a cell and looks up its pass value. Without a loaded stage the answer
// is false, so _CheckTrack tests for the stage first.
bool TrackLine::IsPosUnPass(float x, float z) const {
  const Ref<SceneData> stage = GameScene::CurrentData();
  if (!stage) return false;
  const uint8_t pass = stage->GetCellPass(stage->PosXZToIndex(x, z));
  return pass == kUnPass || pass == kRoughPass;
}

bool TrackLine::_CheckTrack() const {
  // Zero stands for no target, so a target exactly at the origin is never tracked.
  if (_targetPos == kZero) return false;
  if (!HostPosition()) {
    Log::Error("主角不存在就寻路");
    return false;
  }
  const Ref<SceneData> stage = GameScene::HasInstance() ? GameScene::CurrentData() : nullptr;
  if (!stage) {
    Log::Error("场景未加载就寻路");
    return false;
  }
  return !IsPosUnPass(_targetPos.x, _targetPos.z);
}

// Relies on _CheckTrack having passed: the stage is used below without a test. It prepares the
// handle only; the search itself runs in FindPathStep.
void TrackLine::_StartTrack() {
  if (!NavigationManager::CHUNKED_NAV_ENABLE) return;
  NavigationManager& navigation = Navigation();
  _points.clear();
  AreaConnectInfo.clear();
  _lastHostCurvePos = kZero;
  _trackCurvePoint.clear();
  _hostPlayerPos = HostPosition().value_or(kZero);
  // Zero lets the first search step run without waiting.
  _next_call_FindPathStep2_frame = 0;

  // Where no free cell is near an end, nothing is searched.
  Vec3 start = _hostPlayerPos;
  // A blocked start is replaced by a free cell near it, with the other end passed along. On
  // failure the method returns with the handle still empty from _StopTrack, so the late frame has
  // nothing to do.
  if (navigation.IsPosBlocked(start.x, start.z) &&
      !navigation.GetNearCellNotBlocked(_hostPlayerPos.x, _hostPlayerPos.z, _targetPos.x, _targetPos.z, start)) {
    return;
  }
  Vec3 end = _targetPos;
  if (navigation.IsPosBlocked(end.x, end.z) &&
      !navigation.GetNearCellNotBlocked(_targetPos.x, _targetPos.z, _hostPlayerPos.x, _hostPlayerPos.z, end)) {
    return;
  }
  // The line begins at the player's real position, even when the search starts from a neighbouring
  // cell.
  _points.push_back(_hostPlayerPos);
  _lastHostPlayerPos = _hostPlayerPos;

  const Ref<SceneData> stage = GameScene::CurrentData();
  const int startCell = stage->PosToIndex(start);
  int endCell = stage->PosToIndex(end);
  _isIsland = false;
  int startArea = -1, endArea = -1;
  navigation.PositionAreaPair(start, end, startArea, endArea);
  // A negative area counts as unknown, and the path then goes straight for the target.
  if (startArea != endArea && startArea >= 0 && endArea >= 0) {
    const std::optional<std::vector<int>> route = navigation.AreaDijkstra(startArea, endArea);
    // Just the first hop matters. For a route of 3, 7, 9 the exit is the one from 3 to 7; a route
    // of a single area has none.
    const std::optional<Vec3> exit =
        route && route->size() > 1 ? navigation.ExitPosition((*route)[0], (*route)[1]) : std::nullopt;
    if (exit) {
      // From here on the exit is the target, so arrival is measured against it, and `_isIsland`
      // makes that arrival show the teleport tip. Without an exit the original end stays.
      _targetPos = *exit;
      AreaConnectInfo = navigation.GetAreaConnectInfo((*route)[0], (*route)[1]).value_or("");
      endCell = stage->PosToIndex(_targetPos);
      _isIsland = true;
    }
  }
  // Going from index to position makes the search start and end at the positions of cells, not at
  // the raw ones.
  _pathHandle->Reset(navigation.GetLayerWays(stage->IndexToPos(startCell), stage->IndexToPos(endCell)));
  _notifySuccess = true;
}

// Resets the track but leaves `_mapID` alone, which lets SetTarget store the id before it calls
// here.
void TrackLine::_StopTrack() {
  _notifySuccess = false;
  _targetPos = kZero;
  _lastHostPlayerPos = kZero;
  _points.clear();
  SetLineVisible(false);
  // Runs after the points are cleared, so the curve becomes empty as well.
  UpdateTrackCurve();
  if (_lineRenderer) _lineRenderer->SetPointCount(0);
  _pathHandle->Clear();
}

// Frames

void TrackLine::OnFrame() {
  UpdateLineMatLoading();
  if (const Ref<ChunkedNavigation>& chunks = Navigation().ChunkedNav()) chunks->Update();
}

void TrackLine::OnLateFrame() {
  if (!NavigationManager::CHUNKED_NAV_ENABLE || !_pathHandle->HasData()) return;
  if (_lineRenderer && _lineRenderer->SharedMaterial()) {
    _textureOffset = _textureSpeed * Time::RealTime();
    // Keeps the fraction only: 3.75 becomes 0.75 and -0.25 becomes 0.75. The offset thus stays
    // small however long the game runs.
    _textureOffset -= std::floor(_textureOffset);
    const Ref<Material> material = _lineRenderer->SharedMaterial();
    material->SetMainTextureOffset({_textureOffset, 0});
    // The alpha texture moves by the same offset, or it would slide against the main one.
    material->SetTextureOffset(PropertyId("_AlphaTex"), {_textureOffset, 0});
  }
  // Must come before the success report, because a failed search clears the handle and the report
  // depends on that.
  const bool changed = FindPathStep(_pathHandle);
  if (changed) UpdateTrackCurve();
  const std::optional<Vec3> host = HostPosition();
  if (!host) return;
  if (_notifySuccess) {
    // A start whose path failed this frame has nothing to report.
    if (_pathHandle->HasData()) {
      try {
        // A failing script is caught here so that the rest of the frame still runs.
        CallLua("NavigateSuccessDelegate", false);
      } catch (const std::exception& failure) {
        if (Engine::IsEditor()) LogFailure(failure);
      }
    }
    // Cleared whether or not the script was called, so each start reports at most once.
    _notifySuccess = false;
  }
  const Vec3 pos = *host;
  // Arrival has emptied the curve, so there is nothing left to draw or to stray from.
  if (_OnHostPlayerArrived(pos)) return;
  // The line is redrawn only after the player has moved more than 3 from the last drawing
  // position, or when the path has grown.
  if (Length(pos - _lastHostCurvePos) > 3 || changed) {
    const int index = TrackLineHelper::GetNearestCurvePointIndex(_trackCurvePoint, pos, _breakAwayDisstance);
    if (index >= 0) {
      // Begins one point before the nearest, so that the segment the player is on is not cut off.
      // A negative index means no point was near enough, and the other branch handles that.
      DrawCurveLine(_trackCurvePoint, std::max(0, index - 1), _curveLength);
    } else {
      _OnHostPlayerBreakAWay(pos);
    }
    _lastHostCurvePos = pos;
  }
}

// Answers whether the path gained points in this call. A failed step clears the handle and answers
// false.
bool TrackLine::FindPathStep(const Ref<PathHandle>& handle) {
  const Ref<ChunkedNavigation>& chunks = Navigation().ChunkedNav();
  if (!handle || !chunks || !handle->HasData() || !handle->NeedSearch()) return false;
  bool appended = false;
  do {
    // After one step the next is due FINDEPATHSTEP2_CALL_INTERVAL frames later. With an interval
    // of 5, a step at frame 100 puts the next at 105 and the loop leaves here; with 0, all steps
    // run in one frame.
    if (Time::Frame() < _next_call_FindPathStep2_frame) return appended;
    const CellPath cells = chunks->FindPathStep2(handle);
    if (!cells) {
      handle->Clear();
      return false;
    }
    for (const Cell& cell : *cells) _points.push_back(Navigation().GetCellPos(static_cast<int>(cell.cellID)));
    // Once the search is complete, the cell position of the target closes the path.
    if (!handle->NeedSearch()) _points.push_back(Navigation().GetCellPos(_targetPos.x, _targetPos.z));
    appended = true;
    _next_call_FindPathStep2_frame = Time::Frame() + ChunkedNavigation::FINDEPATHSTEP2_CALL_INTERVAL;
  } while (handle->NeedSearch());
  return true;
}

void TrackLine::UpdateTrackCurve() {
  _trackCurvePoint.clear();
  TrackLineHelper::Trim(_points, _trimDis);
  _trackCurvePoint.reserve(_points.size());
  for (size_t i = 0; i < _points.size(); ++i) {
    // Lengths add up from the start: gaps of 3 and 4 give 0, 3 and 7.
    const float length = i == 0 ? 0 : Length(_points[i] - _points[i - 1]) + _trackCurvePoint.back().length;
    // Only the drawn copy is shifted; `_points` stays as it is for the distance and block tests.
    _trackCurvePoint.push_back({_points[i] + _curveOffset, length});
  }
}

// Hands back the index it was given, drawn or not.
int TrackLine::DrawCurveLine(const std::vector<TrackCurvePoint>& curve, int index, float length) {
  if (!_lineRenderer) {
    Log::Warning("_lineRenderer == null");
    return index;
  }
  const std::vector<Vec3> line = TrackLineHelper::GetCurLine(curve, index, length);
  _lineRenderer->SetPointCount(static_cast<int>(line.size()));
  _lineRenderer->FillPoints(line);
  return index;
}

bool TrackLine::_OnHostPlayerArrived(Vec3 hostPosition) {
  if (_targetPos == kZero) return false;
  // Height is ignored: a player above or below the target has arrived too.
  const float dx = hostPosition.x - _targetPos.x, dz = hostPosition.z - _targetPos.z;
  if (!(dx * dx + dz * dz < static_cast<float>(_nearTargetDistance * _nearTargetDistance))) return false;
  const bool wasIsland = _isIsland;
  // Stopping before the call means that a target set by the script is not wiped afterwards.
  _StopTrack();
  CallLua(wasIsland ? "ShowTeleportTip" : "ShowReachTargetTip", false);
  return true;
}

void TrackLine::_OnHostPlayerBreakAWay(Vec3 hostPosition) {
  // `_lastHostPlayerPos` is where the track started, so the player must first get some way from
  // there. Zero means that no track is running.
  if (!(Length(hostPosition - _lastHostPlayerPos) > _lastHostPlayerDistance) || _lastHostPlayerPos == kZero) return;
  const float near = static_cast<float>(_breakAwayDisstance);
  // One path point within reach is enough to keep the track.
  if (std::ranges::any_of(_points, [&](Vec3 point) { return Length(point - hostPosition) < near; })) return;
  if (_targetPos == kZero) return;
  // Called before the stop, so the script still finds the target and points in place.
  CallLua("ShowBreakAwayTip", true);
  _StopTrack();
}

// Blocks

void TrackLine::ChangeSphereBlock(bool isAdd, float x, float, float z, float radius) {
  const Ref<ChunkedNavigation> chunks = Navigation().ChunkedNav();
  if (!chunks || chunks->ChunkCount() == 0) Fail<NullFailure>("no chunked navigation is loaded");
  // Holds x, z and radius, each halved: x 10, z 6 and radius 4 become 5, 3 and 2. The height plays
  // no part.
  _blockInputDataBuff = {x * kSphereFactor, z * kSphereFactor, radius * kSphereFactor};
  const std::unique_ptr<BlockShape> shape =
      BlockShape::GenShape(BlockShape::BlockShapeType::Sphere, _blockInputDataBuff);
  _blockOutputCellsBuff = CalculateBlockCells(*chunks, *shape);
  if (!isAdd) {
    chunks->RemoveBlocks(_blockOutputCellsBuff);
  } else if (chunks->AddBlocks(_blockOutputCellsBuff) && IsPathBrocked(_blockOutputCellsBuff, _points)) {
    CallLua("OnPathChanged", true);
  }
}

void TrackLine::AddSphereBlock(int64_t id, float x, float y, float z, float radius) {
  // Also turns away NaN. The test precedes the lookup, so a known id keeps its block when called
  // with such a radius.
  if (!(radius > 0)) return;
  // A known id moves its block: keeping the first values would leave the new circle blocked for good.
  if (const auto known = _allBlockData.find(id); known != _allBlockData.end()) {
    // Copied because erasing the entry invalidates the iterator.
    const std::array<float, 4> old = known->second;
    _allBlockData.erase(known);
    ChangeSphereBlock(false, old[0], old[1], old[2], old[3]);
  }
  // The values are stored as given, since removal computes the cells again from them and must
  // arrive at the same ones.
  _allBlockData[id] = {x, y, z, radius};
  ChangeSphereBlock(true, x, y, z, radius);
}

void TrackLine::RemoveSphereBlock(int64_t id) {
  const auto known = _allBlockData.find(id);
  // Forgotten once removed, so that a second removal cannot unblock what another blocker holds.
  if (known == _allBlockData.end()) return;
  const std::array<float, 4> block = known->second;
  _allBlockData.erase(known);
  ChangeSphereBlock(false, block[0], block[1], block[2], block[3]);
}

// Compares the position of each cell with each segment on the ground plane. Fewer than two points
// make no segment, so the answer is false.
bool TrackLine::IsPathBrocked(const std::vector<uint32_t>& cells, const std::vector<Vec3>& points) const {
  for (const uint32_t id : cells) {
    const Vec3 c = Navigation().GetCellPos(static_cast<int>(id));
    for (size_t i = 1; i < points.size(); ++i) {
      const Vec3 a = points[i - 1], b = points[i];
      // Limits the match to the segment's own extent; the slope test alone would accept the whole
      // endless line.
      if (c.x < std::min(a.x, b.x) || c.x > std::max(a.x, b.x) || c.z < std::min(a.z, b.z) || c.z > std::max(a.z, b.z))
        continue;
      // Exact float division, as the line's own test: a vertical segment gives infinities or NaN.
      if ((b.x - a.x) / (b.z - a.z) == (c.x - a.x) / (c.z - a.z)) return true;
    }
  }
  return false;
}

// Looks the module up again for each call. A missing module or function is passed over silently,
// but a failure inside the function goes on to the caller.
void TrackLine::CallLua(std::string_view function, bool passModule) {
  const ScriptTable module = RequireModule();
  if (!module) return;
  const ScriptFunction call = module.Function(function);
  if (!call) return;
  if (passModule) {
    // The module goes in as the first argument, as a Lua method expects its self.
    call.Call(module);
  } else {
    call.Call();
  }
}

namespace {

// Ignores its index, so that expanding the pack yields one more parameter of the same type for
// each number.
template <size_t>
using AnyArgument = const reflect::Value&;

/// A position, or a map id and a position, told apart by their count; scripts get one text for any other arguments,
/// up to as many as a described method can take.
template <size_t... Extra>
void DescribeSetTarget(reflect::ClassBuilder<TrackLine>& line, std::index_sequence<Extra...>) {
  // Every parameter defaults to null, so a missing argument reads as none, and the lambda works
  // out the count from that.
  line.Method(
      "SetTarget",
      [](TrackLine& self, const reflect::Value& first, const reflect::Value& second, AnyArgument<Extra>... extra) {
        constexpr std::string_view kWrong =
            "invalid arguments to method: Framework.Stages.Navigation.TrackLine.SetTarget";
        // A further argument that is not none skips both forms and falls through to the common
        // error.
        if ((extra.IsNone() && ...)) {
          if (second.IsNone() && first.Is<Vec3>()) return self.SetTarget(first.As<Vec3>());
          if (!second.IsNone() && second.Is<Vec3>() && !first.IsNone() && !first.Is<Vec3>()) {
            std::optional<int> mapID;
            // A first value that does not convert to a number leaves `mapID` empty and ends in
            // that error as well.
            try {
              mapID = first.As<int>();
            } catch (const CastFailure&) {
            }
            if (mapID) return self.SetTarget(*mapID, second.As<Vec3>());
          }
        }
        Fail<CastFailure>("{}", kWrong);
      },
      reflect::DefaultValues{reflect::Value(nullptr), reflect::Value(nullptr),
                             (static_cast<void>(Extra), reflect::Value(nullptr))...});
}

}  // namespace

void DescribeTrackLine(reflect::Registry& types) {
  using T = TrackLine;
  reflect::ClassBuilder<T> line = types.Class<T>("TrackLine");
  // Two parameters are named in the lambda, and the rest fill up the limit: with a limit of 8
  // there would be 6 extra.
  DescribeSetTarget(line, std::make_index_sequence<reflect::kMaxParameters - 2>());
  line.StaticProperty("Instance", []() -> T& { return T::Instance(); })
      .StaticProperty("HasInstance", &T::HasInstance)
      .StaticProperty("InstanceName", &T::InstanceName)
      .Property("IsRelease", &T::IsRelease)
      .Method("Release", &T::Release)
      .Method("SetLineVisible", &T::SetLineVisible)
      .Method("RemoveTarget", &T::RemoveTarget)
      .Method("IsPosUnPass", &T::IsPosUnPass)
      .Method("AddSphereBlock", &T::AddSphereBlock)
      .Method("RemoveSphereBlock", &T::RemoveSphereBlock)
      .Method("ChangeSphereBlock", &T::ChangeSphereBlock)
      .Method("GetComponentEx",
              [](T& self, const std::string& typeName) { return ExtentedComponent::GetComponentEx(self, typeName); })
      .Field("drawPathDelegate", &T::drawPathDelegate)
      .Field("AreaConnectInfo", &T::AreaConnectInfo)
      .Field("_lastHostPlayerPos", &T::_lastHostPlayerPos)
      .Property(
          "LastHostPlaterPos", [](const T& self) { return self._lastHostPlayerPos; },
          [](T& self, Vec3 position) { self._lastHostPlayerPos = position; })
      .Property("Points", [](const T& self) { return self.Points(); })
      .Property("MapID", &T::MapID, &T::SetMapID)
      .Property("TargetPos", &T::TargetPos, &T::SetTargetPos)
      .Property("HostPlayerPos", &T::HostPlayerPos, &T::SetHostPlayerPos);
}

}  // namespace quorvel::nav
