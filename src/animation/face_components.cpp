/*
 * Copies one transform's world pose to another in every frame, and registers the face types for
 * reflection. The expression types are plain data and take no part in the copying.
 */
#include "animation/face_components.h"

#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"

namespace quorvel {

void FollowUnitFaceDirection::OnFrame() {
  // With either handle empty the frame is skipped, and `source` keeps the pose that it has.
  if (!source || !target) return;
  source->SetPosition(target->Position());
  source->SetRotation(target->Rotation());
}

void DescribeFaceComponents(reflect::Registry& types) {
  // Enumerators are registered one by one, so a new one in the header must be added here too.
  types.Enum<ExpressionSheetMode::Sheet2X2, ExpressionSheetMode::Sheet4X4>("ExpressionSheetMode");
  types.Enum<ExpressionType::Eye, ExpressionType::Mouth>("ExpressionType");
  types.Struct<ExpressionItem>("ExpressionItem")
      .Field("Name", &ExpressionItem::Name)
      .Field("ExSheetMode", &ExpressionItem::ExSheetMode)
      .Field("ExType", &ExpressionItem::ExType)
      .Field("OffsetValue", &ExpressionItem::OffsetValue);
  types.Class<MBFaceExpression, Component>("Framework.MBFaceExpression")
      .Field("EyeRenderer", &MBFaceExpression::EyeRenderer)
      .Field("MouthRenderer", &MBFaceExpression::MouthRenderer)
      .Field("Expressions", &MBFaceExpression::Expressions);
  types.Class<FollowUnitFaceDirection, Component>("Framework.FollowUnitFaceDirection")
      .Field("source", &FollowUnitFaceDirection::source)
      .Field("target", &FollowUnitFaceDirection::target);
}

}  // namespace quorvel
