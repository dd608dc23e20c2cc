#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/controls/control.h"

namespace quorvel {

class Button : public Control, public HandlesPointerClick, public HandlesSubmit {
 public:
  void OnPointerClick(PointerData& data) override;
  /// Clicks, and looks pressed for the length of a fade.
  void OnSubmit(EventData& data) override;

  Ref<PlainEvent> onClick = MakeRef<PlainEvent>("onClick");

 private:
  Routine LookPressed();
};

void DescribeButton(reflect::Registry& types);

}  // namespace quorvel
