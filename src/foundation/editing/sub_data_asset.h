#pragma once

#include <string>

#include "engine/assets/asset.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// A data asset with a few kinds of field, for trying out inspectors. The game does not read it.
struct SubDataAsset : DataAsset {
  enum class TTT { A, B, C };

  float _scale = 0.8f;
  float _sharedValue = 0.8f;
  float publicScale = 0.8f;
  float range = 0;
  float range2 = 0;
  TTT mask = TTT::A;
  std::string text;
  std::string text2;
};

void DescribeSubDataAsset(reflect::Registry& types);

}  // namespace quorvel
