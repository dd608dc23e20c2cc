#pragma once

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"
#include "foundation/values/range_value.h"

namespace quorvel {

/// Where a camera looks, in degrees: a pitch that is clamped, and a yaw that wraps unless it is told not to.
struct PitchYaw {
  PitchYaw(float pitchMin, float pitchMax, float startPitch)
      : pitch(MakeRef<FloatRangeValue>(pitchMin, pitchMax, startPitch)), rotation(FromEuler(startPitch, 0, 0)) {}

  void Set(float newPitch, float pitchMin, float pitchMax, float newYaw) {
    pitch->SetRange(pitchMin, pitchMax);
    pitch->SetValue(newPitch);
    SetYaw(newYaw);
  }

  void SetYaw(float newYaw) {
    yaw->SetValue(newYaw);
    rotation = FromEuler(pitch->Value(), yaw->Value(), 0);
  }

  void Turn(float dtPitch, float dtYaw) {
    if (dtPitch == 0 && dtYaw == 0) return;
    pitch->SetValue(pitch->Value() + dtPitch);
    SetYaw(yaw->Value() + dtYaw);
  }

  const Ref<FloatRangeValue> pitch;
  const Ref<FloatRoundRangeValue> yaw = MakeRef<FloatRoundRangeValue>(-180.0f, 180.0f, 0.0f);
  Quat rotation;
};

}  // namespace quorvel
