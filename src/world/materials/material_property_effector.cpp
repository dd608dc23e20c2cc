/*
 * Steps a float property toward its end value, one Tick at a time, after Start has set it going.
 */
#include "world/materials/material_property_effector.h"

#include "world/models/model.h"

namespace quorvel {

void MaterialPropertyEffector::Start() {
  constexpr float kNoLife = 2.8e-45f;
  _playing = LifeTime > kNoLife;
  if (!_playing) Write(EndValue);
}

void MaterialPropertyEffector::Tick(float deltaTime) {
  if (!_playing) return;
  // Stops at LifeTime, which makes IsEnd true and the last write EndValue itself.
  currentTime = std::min(currentTime + deltaTime, LifeTime);
  _playing = !IsEnd();
  Write(_playing ? LerpUnclamped(StartValue, EndValue, currentTime / LifeTime) : EndValue);
}

void MaterialPropertyEffector::Write(float value) const {
  Guarded([&] { _model->SetMaterialProperty(PropertyName, value, true); });
}

}  // namespace quorvel
