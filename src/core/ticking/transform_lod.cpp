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

const LodCalculator::LodValue& LodCalculator::GetLod(Transform& target) {
  if (_targets.size() > _sweepAt) DropDestroyedTargets();
  LodValue& value = _targets[&target];
  if (const int frame = Time::Frame(); value.frameCount < frame) {
    value = {UpdateLod(target, _tickDatum, value.tickLod), UpdateLod(target, _renderDatum, value.renderLod), frame};
  }
  return value;
}

uint16_t LodCalculator::UpdateLod(const Transform& target, const Datum& datum, uint16_t current) {
  const Transform* center = datum.center.Get();
  if (!center) return kLodWithoutCenter;
  const float distance = Distance(target.Position(), center->Position());
  const bool leftDeadBand = std::abs(datum.interval * current - distance) > datum.threshold;
  return leftDeadBand ? ToInt<uint16_t>(distance / datum.interval) : current;
}

// Runs when the map has doubled, which makes its cost constant for each added target.
void LodCalculator::DropDestroyedTargets() {
  std::erase_if(_targets, [](const auto& target) { return !target.first; });
  _sweepAt = 2 * _targets.size() + 64;
}

}  // namespace quorvel
