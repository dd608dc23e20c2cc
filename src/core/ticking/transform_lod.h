#pragma once

#include <cstdint>

#include "engine/scene/transform.h"
#include "foundation/singleton.h"

namespace quorvel {

/// Counts an object's distance from two centres in levels, at most once a frame for each object.
class LodCalculator : public Singleton<LodCalculator> {
 public:
  /// Every object's level while there is no centre.
  static constexpr uint16_t kLodWithoutCenter = 50;

  /// `interval` is the metres of one level; an object that comes closer keeps its level for `threshold` more metres.
  void SetTickLodDatum(Handle<Transform> center, float interval, float threshold);
  void SetRenderLodDatum(Handle<Transform> center, float interval, float threshold);
  int GetTickLod(Transform& target) { return GetLod(target).tickLod; }
  int GetRenderLod(Transform& target) { return GetLod(target).renderLod; }
  /// Forgets the levels of `target`. Those of destroyed transforms go with them.
  void RemoveTarget(Handle<Transform> target) {
    if (target) target->Levels() = {};
  }

 private:
  struct Datum {
    Handle<Transform> center;
    float interval = 5;
    float threshold = 2.5f;
  };

  /// Each target keeps its own levels, which start at 0.
  const Transform::LodLevels& GetLod(Transform& target);
  static uint16_t UpdateLod(const Transform& target, const Datum& datum, uint16_t current);

  Datum _tickDatum;
  Datum _renderDatum;
};

/// The static front of `LodCalculator`.
class TransformLod {
 public:
  static void SetTickLODCentral(Handle<Transform> transform, float lodInterval, float changeThreshold) {
    LodCalculator::Instance().SetTickLodDatum(transform, lodInterval, changeThreshold);
  }
  static void SetRenderLODCentral(Handle<Transform> transform, float lodInterval, float changeThreshold) {
    LodCalculator::Instance().SetRenderLodDatum(transform, lodInterval, changeThreshold);
  }
  static int GetTickLod(Transform& transform) { return LodCalculator::Instance().GetTickLod(transform); }
  static int GetRenderLod(Transform& transform) { return LodCalculator::Instance().GetRenderLod(transform); }
};

}  // namespace quorvel
