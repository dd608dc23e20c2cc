#pragma once

#include <string>
#include <vector>

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Renderer;

enum class ExpressionSheetMode { Sheet2X2, Sheet4X4 };
enum class ExpressionType { Eye, Mouth };

struct ExpressionItem {
  std::string Name;
  ExpressionSheetMode ExSheetMode = ExpressionSheetMode::Sheet2X2;
  ExpressionType ExType = ExpressionType::Eye;
  Vec4 OffsetValue;
};

/// Data on a face's template: what shows the eyes and the mouth, and the expressions that they have.
class MBFaceExpression : public Component {
 public:
  Handle<Renderer> EyeRenderer;
  Handle<Renderer> MouthRenderer;
  std::vector<ExpressionItem> Expressions;
};

/// Gives `source` the world pose of `target` in every frame, so that it follows a bone from outside the model.
class FollowUnitFaceDirection : public Component {
 public:
  Handle<Transform> source;
  Handle<Transform> target;

 private:
  void OnFrame() override;
};

void DescribeFaceComponents(reflect::Registry& types);

}  // namespace quorvel
