#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/canvas/widget.h"

namespace quorvel {

/// Clips the graphics below its object, and their hit areas, to the upright box around its rectangle.
class ClipMask : public Widget {
 public:
  /// Whether the graphic on this object is drawn; it takes pointers either way.
  bool showsGraphic = true;

 protected:
  void OnEnable() override { GetRectTransform()->parts.mask = this; }
};

void DescribeClipMask(reflect::Registry& types);

}  // namespace quorvel
