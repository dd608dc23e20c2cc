#pragma once

#include <span>
#include <string>
#include <vector>
#include "engine/base/ordered_map.h"

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Entity;
struct GameArea;
struct StageAreaTarget;

/// Tells listeners when the host player enters or leaves a stage area of a kind they asked for.
class AreaManager2 : public Object {
 public:
  using Listener = Callback<void(int areaId, bool entered)>;

  void Reset();
  void Init() { Reset(); }
  void Release() { Reset(); }
  /// Replaces the areas without telling anyone, then evaluates.
  void SetAreas(std::span<const GameArea> areas);
  void SetHostPlayer(const Ref<Entity>& entity);
  void Tick();
  void AddListener(Listener fun, int mask);
  void RemoveListener(const Listener& fun);
  std::vector<int> GetArea(Vec3 position, int mask) const;
  std::vector<int> GetArea(int mask) const;
  static std::vector<int> GetAreaNew(Vec3 position, int mask, std::span<const GameArea> areas);
  const OrderedMap<int, GameArea>& GetAllAreas() const { return _allAreas; }
  const std::vector<Vec3>& GetPoints() const { return _points; }
  const std::vector<int>& InAreas() const { return _inAreas; }

  float moveStep = 0.5f;

 private:
  struct AreaListener {
    int mask = 0;
    Listener fun;
  };

  void Tell(int areaId, bool entered);
  void RecomputeMask();

  /// In the order the stage lists them, which is the order of the enter notifications.
  OrderedMap<int, GameArea> _allAreas;
  std::vector<Vec3> _points;
  std::vector<int> _inAreas;
  /// Scratch: the areas that hold the host at this tick.
  std::vector<int> _tempList;
  /// Scratch of the queries, which answer a copy of it.
  mutable std::vector<int> _checkList;
  Weak<Entity> _hostPlayer;
  Vec3 _lastPos;
  int _dataMask = 0;
  std::vector<AreaListener> _listeners;
};

/// The polygon geometry of areas, shared with the editor.
struct StageAreaUtil {
  static bool IsPointIn(std::span<const Vec3> points, Vec3 point);
  static bool IsPointIn(const StageAreaTarget* area, Vec3 point);
  /// Whether `begin2` and `end2` lie on different sides of the line through the first pair, or on it.
  static bool CheckCrose(Vec3 begin1, Vec3 end1, Vec3 begin2, Vec3 end2);
  static bool CheckTwoLineCrose(Vec3 begin1, Vec3 end1, Vec3 begin2, Vec3 end2);
  /// Whether moving point `index` to `position` makes an edge cross another.
  static bool CheckCross(const StageAreaTarget* area, int index, Vec3 position);
  static Vec3 GetPointSafe(const StageAreaTarget* area, int index);
  static bool SetPoint(StageAreaTarget* area, int index, Vec3 position);
  static std::vector<Vec3> CreateDefault(Vec3 position);
  static void GetMinMax(std::span<const Vec3> points, Vec3& min, Vec3& max);
  static Vec2 V3ToV2(Vec3 point) { return {point.x, point.z}; }
  /// The area's box in x and z, bounds included, then the polygon.
  static bool Contains(const GameArea& area, Vec3 point);
};

/// The resource paths of area barrier models.
struct StageAreaBarrierUtils {
  static std::string GetAreaBarrierName(int mapId, int strongholdId, int areaType);
  static std::string GetAreaBarrierFolder(int mapId);
  static std::string GetAreaBarrierPath(int mapId, int strongholdId, int areaType);
  static std::string ClientGetAreaBarrierPath(int mapId, int strongholdId, int areaType);
};

void DescribeAreas(reflect::Registry& types);

}  // namespace quorvel
