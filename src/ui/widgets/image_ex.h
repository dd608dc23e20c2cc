#pragma once

#include <optional>

#include "engine/base/math/geometry.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/widgets/graphics/images.h"

namespace quorvel {

class Sprite;
struct WidgetMesh;

/// An image that mirrors its sprite, so that an atlas holds only a half or a quarter of a symmetric picture, and that
/// restores the margins which packing trimmed.
class ImageEx : public SpriteImage {
 public:
  /// The sprite is the upper half ("Two"), the left half ("LR") or the upper left quarter ("Four"). The "U_TD" and
  /// "L_TR" kinds turn the upper or left half about the centre instead of mirroring it.
  enum class TypeEx {
    One,
    Two,
    TwoLR,
    Four,
    SlicedOne,
    SlicedTwo,
    SlicedTwoLR,
    SlicedFour,
    Two_U_TD,
    Two_L_TR,
    SlicedTwo_U_TD,
    SlicedTwo_L_TR,
    Ring,
    Tiled,
    Filled
  };

  TypeEx typeEx() const { return m_typeEx; }
  void SetTypeEx(TypeEx type) { Reshape(m_typeEx, type); }
  /// Pulls the seam into the sprite.
  int pixelOffsizeEx() const { return m_pixelOffsizeEx; }
  void SetPixelOffsizeEx(int pixels) { Reshape(m_pixelOffsizeEx, pixels); }
  /// Left, bottom, right and top, in the sprite's pixels.
  Vec4 paddingEx() const { return m_paddingEx; }
  void SetPaddingEx(Vec4 padding) { Reshape(m_paddingEx, padding); }
  std::optional<Vec4> overridePaddingEx() const { return m_overridePaddingEx; }
  void SetOverridePaddingEx(std::optional<Vec4> padding) { Reshape(m_overridePaddingEx, padding); }
  Vec4 activePaddingEx() const { return m_overridePaddingEx.value_or(m_paddingEx); }

  void SetSprite(Ref<Sprite> sprite) override;
  void SetOverrideSprite(Ref<Sprite> sprite) override;

  /// Off, it is a plain image.
  bool useEx = true;

 protected:
  void OnCreate() override;
  void OnPopulateMesh(WidgetMesh& mesh) override;

 private:
  Vec2 PaddedSize() const;
  /// The rectangle without the padding's share.
  Rect DrawingDimensions(bool keepAspect) const;
  /// The mirrored kinds "Two", "TwoLR" and "Four".
  void AddMirroredSprite(WidgetMesh& mesh) const;
  void AddMirrored(WidgetMesh& mesh, Vec2 halves, bool turned, bool sliced) const;
  void AddSliced(WidgetMesh& mesh, const Rect& area, Vec4 keptBorders, const Rect& uv, bool fillCenter) const;

  TypeEx m_typeEx = TypeEx::Two;
  int m_pixelOffsizeEx = 0;
  Vec4 m_paddingEx;
  std::optional<Vec4> m_overridePaddingEx;
};

void DescribeImageEx(reflect::Registry& types);

}  // namespace quorvel
