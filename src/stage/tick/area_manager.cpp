/*
 * Follows the host player through polygonal areas and tells listeners when it enters or leaves
 * one. `SetAreas`, `AddListener` and `SetHostPlayer` supply the data; `Tick` compares the areas
 * around the host with `_inAreas` and sends the differences through `Tell`. `_dataMask` joins the
 * masks of the listeners, so that areas nobody listens for are passed over. The polygon helpers
 * below work on x and z and ignore height when they test points and edges.
 */
#include "stage/tick/area_manager.h"

#include <algorithm>

#include "engine/reflect/registry.h"
#include "foundation/console.h"
#include "stage/records/area_records.h"
#include "stage/records/spawns/task_records.h"
#include "stage/stage_path_helper.h"
#include "world/entities/entity.h"
#include "world/nodes/movable_object.h"

namespace quorvel {
namespace {

// None when the entity is gone or has no node, so that `Tick` does nothing rather than take the
// host to be at the origin.
std::optional<Vec3> PositionOf(const Weak<Entity>& entity) {
  const Ref<Entity> host = entity.Lock();
  const Ref<MovableObject> node = host ? host->GetMovableObject() : nullptr;
  return node ? std::optional(node->GetPosition()) : std::nullopt;
}

std::vector<Vec3> PointsOf(const StageAreaTarget& area) {
  std::vector<Vec3> points;
  // A null point becomes zero instead of being skipped, which keeps the positions at the same
  // indices as the area's points.
  for (const Ref<AreaPointData>& point : Items(area.points)) points.push_back(point ? point->pos() : kZero);
  return points;
}

bool Contains(const std::vector<int>& ids, int id) { return std::ranges::find(ids, id) != ids.end(); }

}  // namespace

// Empties the lists without telling anyone: listeners get no leave call for the areas the host was
// in.
void AreaManager2::Reset() {
  _dataMask = 0;
  _hostPlayer = nullptr;
  _lastPos = kZero;
  _listeners.clear();
  _allAreas.Clear();
  _inAreas.clear();
}

void AreaManager2::SetAreas(std::span<const GameArea> areas) {
  _allAreas.Clear();
  // The old areas are dropped without leave calls. One that is in the new list too is reported as
  // entered again by the next tick that tests it.
  _inAreas.clear();
  for (const GameArea& area : areas) _allAreas.Set(area.id, area);
  Tick();
}

void AreaManager2::SetHostPlayer(const Ref<Entity>& entity) {
  if (_hostPlayer.Get() == entity.Get() && static_cast<bool>(_hostPlayer) == static_cast<bool>(entity)) return;
  // Leave calls for the old host go out before the new one is set. The list is emptied first, so a
  // listener that calls back in does not find these areas still held.
  for (const int id : std::exchange(_inAreas, {})) Tell(id, false);
  _hostPlayer = entity;
  // The next tick measures from the origin, so a new host at least `moveStep` away from it is
  // tested right away.
  _lastPos = kZero;
  Tick();
}

void AreaManager2::Tick() {
  const std::optional<Vec3> host = PositionOf(_hostPlayer);
  // Measured from the last tested position, not the last tick, so slow movement adds up: with a
  // `moveStep` of 0.5, steps of 0.2 in one direction pass on the third.
  if (!host || Distance(*host, _lastPos) < moveStep) return;
  std::vector<int>& inside = _tempList;
  inside.clear();
  for (const auto& [id, area] : _allAreas) {
    // Once no listener's mask matches an area, it counts as left at the next test.
    if ((area.dataMask & _dataMask) && StageAreaUtil::Contains(area, *host)) inside.push_back(id);
  }
  // Runs backwards so that erasing does not shift the entries still to come. A listener may
  // shorten the list during `Tell`, hence the second check of the index.
  for (int i = static_cast<int>(_inAreas.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(_inAreas.size())) continue;
    const int id = _inAreas[i];
    if (Contains(inside, id)) continue;
    // The list is updated before the listener hears of it, here and on entry, so that a nested
    // `Tick` does not report the same change again.
    _inAreas.erase(_inAreas.begin() + i);
    Tell(id, false);
  }
  // A copy, because a `Tick` called by a listener refills `_tempList`, which `inside` refers to.
  const std::vector<int> entering = inside;
  for (const int id : entering) {
    if (Contains(_inAreas, id)) continue;
    _inAreas.push_back(id);
    Tell(id, true);
  }
  _lastPos = *host;
}

// A listener may change the list; the copy is walked.
void AreaManager2::Tell(int areaId, bool entered) {
  // An area that a listener has meanwhile removed is not reported.
  const GameArea* found = _allAreas.Find(areaId);
  if (!found) return;
  // Read before the calls, since a listener may replace the areas and leave `found` pointing at
  // nothing.
  const int mask = found->dataMask;
  const std::vector<AreaListener> listeners = _listeners;
  for (const AreaListener& listener : listeners) {
    if (listener.fun && (listener.mask & mask)) listener.fun(areaId, entered);
  }
}

// A new listener is not told of areas already in `_inAreas`; it hears of the next change.
void AreaManager2::AddListener(Listener fun, int mask) {
  _listeners.push_back({mask, std::move(fun)});
  RecomputeMask();
}

void AreaManager2::RemoveListener(const Listener& fun) {
  // Takes out the first match only, so a function added twice has to be removed twice.
  const auto found =
      std::ranges::find_if(_listeners, [&](const AreaListener& listener) { return listener.fun == fun; });
  if (found != _listeners.end()) _listeners.erase(found);
  RecomputeMask();
}

// Built anew because listeners may share bits: with masks 3 and 1, removing 3 must leave 1.
void AreaManager2::RecomputeMask() {
  _dataMask = 0;
  for (const AreaListener& listener : _listeners) _dataMask |= listener.mask;
}

// Gathers into a shared buffer but returns a copy, so a later query does not alter an earlier
// result.
std::vector<int> AreaManager2::GetArea(Vec3 position, int mask) const {
  _checkList.clear();
  for (const auto& [id, area] : _allAreas) {
    if ((area.dataMask & mask) && StageAreaUtil::Contains(area, position)) _checkList.push_back(id);
  }
  return _checkList;
}

std::vector<int> AreaManager2::GetArea(int mask) const {
  _checkList.clear();
  for (const auto& [id, area] : _allAreas) {
    if (area.dataMask & mask) _checkList.push_back(id);
  }
  return _checkList;
}

std::vector<int> AreaManager2::GetAreaNew(Vec3 position, int mask, std::span<const GameArea> areas) {
  std::vector<int> ids;
  for (const GameArea& area : areas) {
    if ((area.dataMask & mask) && StageAreaUtil::Contains(area, position)) ids.push_back(area.id);
  }
  return ids;
}

bool StageAreaUtil::Contains(const GameArea& area, Vec3 point) {
  // A cheap test first. It relies on `min` and `max` enclosing all the points, or parts of the
  // polygon would be lost.
  if (point.x < area.min.x || point.x > area.max.x || point.z < area.min.z || point.z > area.max.z) return false;
  return IsPointIn(area.Points, point);
}

bool StageAreaUtil::IsPointIn(std::span<const Vec3> points, Vec3 point) {
  try {
    // The box starts at the origin and grows from there, so it may exceed the polygon; the edges
    // decide. Without points it stays empty and holds nothing.
    Vec2 low(0, 0), high(0, 0);
    for (const Vec3& corner : points) {
      low = glm::min(low, V3ToV2(corner));
      high = glm::max(high, V3ToV2(corner));
    }
    if (point.x < low.x || point.x >= high.x || point.z < low.y || point.z >= high.y) return false;
    // Counts the edges to the left of the point; an odd number means inside. In a square from 0 to
    // 4, the point (1, 2) has only the edge at x = 0 on its left.
    bool inside = false;
    const size_t count = points.size();
    for (size_t i = 0; i < count; ++i) {
      const Vec3 a = points[i], b = points[(i + 1) % count];
      // One end counts as strictly below and the other as level or above, so a shared corner is
      // not counted twice. A level edge never spans, which keeps the division below from a zero
      // divisor.
      const bool spans = (a.z < point.z && point.z <= b.z) || (b.z < point.z && point.z <= a.z);
      if (!spans || (point.x < a.x && point.x < b.x)) continue;
      if (point.x > a.x + (b.x - a.x) * (point.z - a.z) / (b.z - a.z)) inside = !inside;
    }
    return inside;
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("StagePolygonUtil::IsPointIn hit Exception {0}", failure.what());
    return false;
  }
}

bool StageAreaUtil::IsPointIn(const StageAreaTarget* area, Vec3 point) {
  if (!area || area->PointCount() < 3) return false;
  return IsPointIn(PointsOf(*area), point);
}

// Tests whether the second pair lies on both sides of the endless line through the first, or
// touches it. For (0, 0) to (4, 0), the pair (9, 1) and (9, -1) passes, though it lies beyond the
// end.
bool StageAreaUtil::CheckCrose(Vec3 begin1, Vec3 end1, Vec3 begin2, Vec3 end2) {
  const Vec2 a = V3ToV2(begin1), b = V3ToV2(end1), c = V3ToV2(begin2), d = V3ToV2(end2);
  const auto side = [&](Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
  return side(c) * side(d) <= 0;
}

// Asking both ways rules out such a pair: seen from the line x = 9, both ends of the first segment
// are on one side.
bool StageAreaUtil::CheckTwoLineCrose(Vec3 begin1, Vec3 end1, Vec3 begin2, Vec3 end2) {
  return CheckCrose(begin1, end1, begin2, end2) && CheckCrose(begin2, end2, begin1, end1);
}

// Tells whether moving corner k to q would make its two edges cross another edge. An area without
// points also answers true.
bool StageAreaUtil::CheckCross(const StageAreaTarget* area, int k, Vec3 q) {
  if (!area || !area->points) return true;
  const std::vector<Vec3> points = PointsOf(*area);
  const int n = static_cast<int>(points.size());
  if (n == 0) return true;
  // The remainder of a negative number is negative in C++: with 5 points, -1 becomes 4.
  const auto wrap = [n](int i) { return ((i % n) + n) % n; };
  const Vec3 a = points[wrap(k - 1)], b = points[wrap(k + 1)];
  k = wrap(k);
  for (int e = 0; e < n; ++e) {
    const Vec3 from = points[e], to = points[wrap(e + 1)];
    // Leaves out the two edges being replaced and the one that shares corner a, which would always
    // touch. With 5 points and k = 0, edges 1 and 2 are tested here, and 2 and 3 against the other
    // side.
    if (k != e && k != wrap(e + 1) && k != wrap(e + 2) && CheckTwoLineCrose(a, q, from, to)) return true;
    if (k != e && k != wrap(e + 1) && e != wrap(k + 1) && CheckTwoLineCrose(q, b, from, to)) return true;
  }
  return false;
}

// Wraps round, so -1 gives the last point; `SetPoint` refuses such an index instead.
Vec3 StageAreaUtil::GetPointSafe(const StageAreaTarget* area, int index) {
  if (!area || area->PointCount() == 0) return kZero;
  const int n = area->PointCount();
  const Ref<AreaPointData>& point = Items(area->points)[((index % n) + n) % n];
  return point ? point->pos() : kZero;
}

bool StageAreaUtil::SetPoint(StageAreaTarget* area, int index, Vec3 position) {
  if (!area || index < 0 || index >= area->PointCount()) return false;
  const Ref<AreaPointData>& point = Items(area->points)[index];
  // An unchanged position returns false, so true means that the area was really altered.
  if (!point || point->pos() == position) return false;
  point->SetPos(position);
  return true;
}

// A square with sides of 20 around p at height 0, its corners in order around the edge.
std::vector<Vec3> StageAreaUtil::CreateDefault(Vec3 p) {
  return {{p.x + 10, 0, p.z - 10}, {p.x + 10, 0, p.z + 10}, {p.x - 10, 0, p.z + 10}, {p.x - 10, 0, p.z - 10}};
}

// Without points `min` stays above `max`, a box in which `Contains` finds nothing.
void StageAreaUtil::GetMinMax(std::span<const Vec3> points, Vec3& min, Vec3& max) {
  min = Vec3(kMaxFloat);
  max = Vec3(-kMaxFloat);
  for (const Vec3& point : points) {
    min = glm::min(min, point);
    max = glm::max(max, point);
  }
}

std::string StageAreaBarrierUtils::GetAreaBarrierName(int mapId, int strongholdId, int areaType) {
  return fmt::format("area_barrier{}_{}_{}", mapId, strongholdId, areaType);
}

std::string StageAreaBarrierUtils::GetAreaBarrierFolder(int mapId) {
  return fmt::format("Assets/{}/model", StagePathHelper::GetStageFolder(mapId));
}

std::string StageAreaBarrierUtils::GetAreaBarrierPath(int mapId, int strongholdId, int areaType) {
  return fmt::format("{}/{}.prefab", GetAreaBarrierFolder(mapId), GetAreaBarrierName(mapId, strongholdId, areaType));
}

// The same file as `GetAreaBarrierPath` but without the leading `Assets/`. Map 12, stronghold 3
// and type 1 end in `model/area_barrier12_3_1.prefab`.
std::string StageAreaBarrierUtils::ClientGetAreaBarrierPath(int mapId, int strongholdId, int areaType) {
  return fmt::format("{}/model/{}.prefab", StagePathHelper::GetStageFolder(mapId),
                     GetAreaBarrierName(mapId, strongholdId, areaType));
}

void DescribeAreas(reflect::Registry& types) {
  types.Struct<GameArea>("GameArea")
      .Field("id", &GameArea::id)
      .Field("dataMask", &GameArea::dataMask)
      .Field("Points", &GameArea::Points)
      .Field("min", &GameArea::min)
      .Field("max", &GameArea::max);
  using T = AreaManager2;
  // `GetAreaNew` is static and takes a span, so a lambda offers it to scripts as a method that
  // takes a vector.
  types.Class<T>("AreaManager2")
      .Constructor<>()
      .Method("Reset", &T::Reset)
      .Method("Init", &T::Init)
      .Method("Release", &T::Release)
      .Method("SetHostPlayer", &T::SetHostPlayer)
      .Method("Tick", &T::Tick)
      .Method("AddListener", &T::AddListener)
      .Method("RemoveListener", &T::RemoveListener)
      .Method("GetArea", Overload<Vec3, int>(&T::GetArea))
      .Method("GetArea", Overload<int>(&T::GetArea))
      .Method("GetAreaNew", [](T&, Vec3 position, int mask,
                               const std::vector<GameArea>& areas) { return T::GetAreaNew(position, mask, areas); })
      .Field("moveStep", &T::moveStep);
  using B = StageAreaBarrierUtils;
  types.StaticClass("StageAreaBarrierUtils")
      .StaticMethod("GetAreaBarrierName", &B::GetAreaBarrierName)
      .StaticMethod("GetAreaBarrierFolder", &B::GetAreaBarrierFolder)
      .StaticMethod("GetAreaBarrierPath", &B::GetAreaBarrierPath)
      .StaticMethod("ClientGetAreaBarrierPath", &B::ClientGetAreaBarrierPath);
}

}  // namespace quorvel
