/*
 * Two components turn the widget system's pointer and drag callbacks into event objects that
 * scripts can reach. Every event starts out as an object made for that one trigger, under a fixed
 * name, and its setter can put another in its place. The pointer trigger also remembers whether a
 * pointer is over it or down on it, and disabling it clears that memory through ResetState. The
 * drag trigger keeps nothing between callbacks but its events.
 */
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

  // The events, which scripts may replace. None raises nothing.
  const Ref<PointerEvent>& onPointerEnter() const { return m_onPointerEnter; }
  // Swaps the whole event: whatever was listening to the old one is not carried over. The getter
  // returns a reference to the member, so a reference held across this call sees the new event,
  // while a copied Ref still points at the old one.
  void SetOnPointerEnter(Ref<PointerEvent> event) { m_onPointerEnter = std::move(event); }
  const Ref<PointerEvent>& onPointerExit() const { return m_onPointerExit; }
  void SetOnPointerExit(Ref<PointerEvent> event) { m_onPointerExit = std::move(event); }
  const Ref<PointerEvent>& onPointerDown() const { return m_onPointerDown; }
  void SetOnPointerDown(Ref<PointerEvent> event) { m_onPointerDown = std::move(event); }
  const Ref<PointerEvent>& onPointerUp() const { return m_onPointerUp; }
  void SetOnPointerUp(Ref<PointerEvent> event) { m_onPointerUp = std::move(event); }
  const Ref<PlainEvent>& onReset() const { return m_reset; }
  void SetOnReset(Ref<PlainEvent> event) { m_reset = std::move(event); }

 protected:
  // Without this, a hover or press that was under way when the component went off would still
  // count when it came on again.
  void OnDisable() override { ResetState(); }

 private:
  Ref<PointerEvent> m_onPointerEnter = MakeRef<PointerEvent>("onPointerEnter");
  Ref<PointerEvent> m_onPointerExit = MakeRef<PointerEvent>("onPointerExit");
  Ref<PointerEvent> m_onPointerDown = MakeRef<PointerEvent>("onPointerDown");
  Ref<PointerEvent> m_onPointerUp = MakeRef<PointerEvent>("onPointerUp");
  // The event's own name is "reset", although scripts reach it through `onReset`.
  Ref<PlainEvent> m_reset = MakeRef<PlainEvent>("reset");
  // What ResetState has to forget. Both start false, so a trigger that no pointer has touched has
  // nothing to report when it is disabled.
  bool down = false;
  bool enter = false;
};

/// Offers a widget's drag callbacks as events.
class PointerDragTrigger : public Component, public HandlesBeginDrag, public HandlesDrag, public HandlesEndDrag {
 public:
  void OnBeginDrag(PointerData& data) override;
  void OnDrag(PointerData& data) override;
  void OnEndDrag(PointerData& data) override;

  // The events, which scripts may replace. None raises nothing.
  const Ref<PointerEvent>& onBeginDrag() const { return m_onBeginDrag; }
  void SetOnBeginDrag(Ref<PointerEvent> event) { m_onBeginDrag = std::move(event); }
  const Ref<PointerEvent>& onDrag() const { return m_onDrag; }
  void SetOnDrag(Ref<PointerEvent> event) { m_onDrag = std::move(event); }
  const Ref<PointerEvent>& onEndDrag() const { return m_onEndDrag; }
  void SetOnEndDrag(Ref<PointerEvent> event) { m_onEndDrag = std::move(event); }

 private:
  Ref<PointerEvent> m_onBeginDrag = MakeRef<PointerEvent>("onBeginDrag");
  Ref<PointerEvent> m_onDrag = MakeRef<PointerEvent>("onDrag");
  Ref<PointerEvent> m_onEndDrag = MakeRef<PointerEvent>("onEndDrag");
};

void DescribePointerTriggers(reflect::Registry& types);

}  // namespace quorvel
