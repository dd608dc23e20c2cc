/*
 * Links widgets to their rectangle and canvas, and lets groups tell the widgets below them about
 * changes. A group enters itself in its rectangle's `parts`, where `AllowInteraction` finds it on
 * the way up the hierarchy.
 */
#include "engine/widgets/canvas/widget.h"

#include "engine/reflect/registry.h"
#include "engine/widgets/canvas/canvas.h"

namespace quorvel {

// The handle is cached and looked up again whenever it is empty. Without a scene object the answer
// is an empty handle.
Handle<RectTransform> Widget::GetRectTransform() const {
  if (!m_Rect && GetSceneObject()) m_Rect = GetSceneObject()->GetOrAddComponent<RectTransform>();
  return m_Rect;
}

Handle<Canvas> Widget::GetCanvas() const { return Canvas::Around(GetTransform()); }

// Clamped before the comparison, so going from 1 to 1.5 counts as no change.
void WidgetGroup::SetAlpha(float alpha) {
  if (Assign(_alpha, Clamp01(alpha)) && IsLive()) Announce();
}

void WidgetGroup::SetInteractable(bool interactable) {
  if (Assign(_interactable, interactable) && IsLive()) Announce();
}

void WidgetGroup::SetTakesPointers(bool takes) {
  if (Assign(_takesPointers, takes) && IsLive()) Announce();
}

void WidgetGroup::SetIgnoresOuterGroups(bool ignores) {
  if (Assign(_ignoresOuterGroups, ignores) && IsLive()) Announce();
}

bool WidgetGroup::AllowInteraction(const Transform& transform) {
  for (const Transform* node = &transform; node; node = node->Parent().Get()) {
    const auto* rect = dynamic_cast<const RectTransform*>(node);
    const WidgetGroup* group = rect ? rect->parts.group.Get() : nullptr;
    // A disabled group stays entered in `parts`, so it has to be skipped here.
    if (!group || !group->IsLive()) continue;
    // A locked group settles the answer. One that ignores outer groups ends the climb too, so a
    // usable one stays usable inside a locked one.
    if (!group->_interactable || group->_ignoresOuterGroups) return group->_interactable;
  }
  return true;
}

// Entered before announcing, so that widgets asking back already find the group.
void WidgetGroup::OnEnable() {
  GetRectTransform()->parts.group = this;
  Announce();
}

void WidgetGroup::Announce() {
  if (!GetSceneObject()->ActiveInHierarchy()) return;
  for (const Handle<Widget>& widget : GetSceneObject()->GetComponentsInChildren<Widget>()) {
    // An earlier callback may have destroyed or disabled a widget in the list.
    if (widget && widget->IsLive()) widget->OnGroupChanged();
  }
}

void DescribeWidget(reflect::Registry& types) {
  types.Class<Widget, Component>("Widget")
      .Property("RectTransform", &Widget::GetRectTransform)
      .Property("Canvas", &Widget::GetCanvas);
  types.Class<WidgetGroup, Widget>("WidgetGroup")
      .Property("Alpha", &WidgetGroup::Alpha, &WidgetGroup::SetAlpha, reflect::kStored)
      .Property("Interactable", &WidgetGroup::Interactable, &WidgetGroup::SetInteractable, reflect::kStored)
      .Property("TakesPointers", &WidgetGroup::TakesPointers, &WidgetGroup::SetTakesPointers, reflect::kStored)
      .Property("IgnoresOuterGroups", &WidgetGroup::IgnoresOuterGroups, &WidgetGroup::SetIgnoresOuterGroups,
                reflect::kStored);
}

}  // namespace quorvel
