#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/controls/control.h"

namespace quorvel {

class ToggleSet;

class Toggle : public Control, public HandlesPointerClick, public HandlesSubmit {
 public:
  bool IsOn() const { return _on; }
  /// Notifies only on a change. Its set may refuse to let it go off.
  void SetOn(bool on) { Switch(on, true); }
  void SetOnSilently(bool on) { Switch(on, false); }

  /// Shown while it is on.
  Handle<Graphic> CheckMark() const { return _checkMark; }
  void SetCheckMark(Handle<Graphic> mark);
  Handle<ToggleSet> GetSet() const { return _set; }
  void JoinSet(Handle<ToggleSet> set);

  void OnPointerClick(PointerData& data) override;
  void OnSubmit(EventData& data) override;

  Ref<WidgetEvent<bool>> onValueChanged = MakeRef<WidgetEvent<bool>>("onValueChanged");

 protected:
  void OnEnable() override;

 private:
  void Switch(bool on, bool notify);
  void EnterSet();
  void ShowCheckMark(bool instantly);

  Handle<Graphic> _checkMark;
  Handle<ToggleSet> _set;
  bool _on = false;
};

/// Lets at most one of its live toggles be on.
class ToggleSet : public Component {
 public:
  /// The live toggle that is on, or none.
  Handle<Toggle> Chosen() const;

  /// Whether the one that is on may be switched off.
  bool allowsNone = false;

 private:
  friend class Toggle;

  Handle<Toggle> _chosen;
};

void DescribeToggle(reflect::Registry& types);

}  // namespace quorvel
