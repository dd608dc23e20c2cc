#pragma once

#include <string>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class Model;

/// Moves one float property of a model's materials in a straight line, ending exactly on `EndValue`.
class MaterialPropertyEffector {
 public:
  explicit MaterialPropertyEffector(Weak<Model> model) : _model(model) {}

  /// Without a life, sets the end value at once.
  void Start();
  void Tick(float deltaTime);
  void Reset() { currentTime = 0; }
  bool IsEnd() const { return LifeTime <= currentTime; }

  std::string PropertyName;
  float StartValue = 0;
  float EndValue = 0;
  /// In seconds.
  float LifeTime = 0;

 private:
  void Write(float value) const;

  Weak<Model> _model;
  bool _playing = false;
  float currentTime = 0;
};

}  // namespace quorvel
