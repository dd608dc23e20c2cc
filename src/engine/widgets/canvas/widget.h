#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/canvas/rect_transform.h"

namespace quorvel {

/// The base of the UI components. An override of a callback calls the inherited one.
class Widget : public Component {
 public:
  /// Replaces a plain transform on first use.
  Handle<RectTransform> GetRectTransform() const;
  /// The nearest enabled canvas at or above this object, or none.
  Handle<Canvas> GetCanvas() const;

  /// The size or the pivot has changed.
  virtual void OnRectChanged() {}
  /// A `WidgetGroup` at or above this object has changed.
  virtual void OnGroupChanged() {}

 protected:
  void OnCreate() override { GetRectTransform(); }

  /// Stores a value and answers whether it was a new one.
  template <class T>
  static bool Assign(T& field, const std::type_identity_t<T>& value) {
    if (field == value) return false;
    field = value;
    return true;
  }

 private:
  mutable Handle<RectTransform> m_Rect;
};

/// Fades, locks or lets pointers through everything at and below its object.
class WidgetGroup : public Widget {
 public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha);
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable);
  bool TakesPointers() const { return _takesPointers; }
  void SetTakesPointers(bool takes);
  bool IgnoresOuterGroups() const { return _ignoresOuterGroups; }
  void SetIgnoresOuterGroups(bool ignores);

  /// Whether the groups at and above `transform` leave its controls usable.
  static bool AllowInteraction(const Transform& transform);

 protected:
  void OnEnable() override;
  void OnDisable() override { Announce(); }

 private:
  void Announce();

  float _alpha = 1;
  bool _interactable = true;
  bool _takesPointers = true;
  bool _ignoresOuterGroups = false;
};

void DescribeWidget(reflect::Registry& types);

}  // namespace quorvel
