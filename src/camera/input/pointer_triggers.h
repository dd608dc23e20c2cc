#pragma once

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/widgets/events/event_data.h"
#include "engine/widgets/events/widget_event.h"

namespace quorvel {

using PointerEvent = WidgetEvent<Ref<PointerData>>;

/// Offers a widget's pointer callbacks as events.
class PointerEventTrigger : public Component,
                            public HandlesPointerEnter,
                            public HandlesPointerExit,
                            public HandlesPointerDown,
                            public HandlesPointerUp {
 public:
  void OnPointerEnter(PointerData& data) override;
  void OnPointerExit(PointerData& data) override;
  void OnPointerDown(PointerData& data) override;
  void OnPointerUp(PointerData& data) override;
  /// Forgets a pointer that is over it or down on it, and raises `onReset` if there was one.
  void ResetState();

  Ref<PointerEvent> onPointerEnter = MakeRef<PointerEvent>();
  Ref<PointerEvent> onPointerExit = MakeRef<PointerEvent>();
  Ref<PointerEvent> onPointerDown = MakeRef<PointerEvent>();
  Ref<PointerEvent> onPointerUp = MakeRef<PointerEvent>();
  Ref<PlainEvent> onReset = MakeRef<PlainEvent>();

 protected:
  void OnDisable() override { ResetState(); }

 private:
  bool down = false;
  bool enter = false;
};

/// Offers a widget's drag callbacks as events.
class PointerDragTrigger : public Component, public HandlesBeginDrag, public HandlesDrag, public HandlesEndDrag {
 public:
  void OnBeginDrag(PointerData& data) override { onBeginDrag->Raise(&data); }
  void OnDrag(PointerData& data) override { onDrag->Raise(&data); }
  void OnEndDrag(PointerData& data) override { onEndDrag->Raise(&data); }

  Ref<PointerEvent> onBeginDrag = MakeRef<PointerEvent>();
  Ref<PointerEvent> onDrag = MakeRef<PointerEvent>();
  Ref<PointerEvent> onEndDrag = MakeRef<PointerEvent>();
};

void DescribePointerTriggers(reflect::Registry& types);

}  // namespace quorvel
