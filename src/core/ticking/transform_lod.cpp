/*
 * Turns an object's distance from the tick centre and the render centre into two levels, computed
 * together at the first query of a frame and kept on the transform for the later ones.
 */
#include "core/ticking/transform_lod.h"

#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace quorvel {

void LodCalculator::SetTickLodDatum(Handle<Transform> center, float interval, float threshold) {
  _tickDatum = {center, interval, threshold};
}

void LodCalculator::SetRenderLodDatum(Handle<Transform> center, float interval, float threshold) {
  _renderDatum = {center, interval, threshold};
}

const Transform::LodLevels& LodCalculator::GetLod(Transform& target) {
  Transform::LodLevels& levels = target.Levels();
  if (const int frame = Time::Frame(); levels.frame < frame) {
    levels = {UpdateLod(target, _tickDatum, levels.tickLod), UpdateLod(target, _renderDatum, levels.renderLod), frame};
  }
  return levels;
}

uint16_t LodCalculator::UpdateLod(const Transform& target, const Datum& datum, uint16_t current) {
  const Transform* center = datum.center.Get();
  if (!center) return kLodWithoutCenter;
  const float distance = Distance(target.Position(), center->Position());
  // With the default 5 and 2.5, an object on level 2 keeps it between 7.5 and 12.5 metres; outside
  // that band the level is taken afresh from the distance.
  const bool leftDeadBand = std::abs(datum.interval * current - distance) > datum.threshold;
  return leftDeadBand ? ToInt<uint16_t>(distance / datum.interval) : current;
}

}  // namespace quorvel
