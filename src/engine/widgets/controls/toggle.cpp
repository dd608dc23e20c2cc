/*
 * Switches a control on and off and holds its set to one choice. Clicks, submits and both setters
 * end in Switch, which stores the state, claims the set, fades the check mark, then notifies. The
 * set remembers its last claimant and checks it again at each read.
 */
#include "engine/widgets/controls/toggle.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void Toggle::SetCheckMark(Handle<Graphic> mark) {
  _checkMark = mark;
  ShowCheckMark(true);
}

void Toggle::JoinSet(Handle<ToggleSet> set) {
  _set = set;
  EnterSet();
}

void Toggle::OnPointerClick(PointerData& data) {
  if (Accepts(data)) SetOn(!_on);
}

void Toggle::OnSubmit(EventData&) {
  if (IsUsable()) SetOn(!_on);
}

void Toggle::OnEnable() {
  Control::OnEnable();
  // EnterSet does nothing while the toggle is not live, so one that was switched on before makes
  // its claim here.
  EnterSet();
  ShowCheckMark(true);
}

void Toggle::Switch(bool on, bool notify) {
  // Silent switches are refused too.
  const bool mustStayOn = _set && !_set->allowsNone && _set->Chosen() == this;
  if (mustStayOn || !Assign(_on, on)) return;
  EnterSet();
  ShowCheckMark(false);
  if (notify) onValueChanged->Raise(_on);
}

void Toggle::EnterSet() {
  if (!_on || !_set || !IsLive()) return;
  const Handle<Toggle> before = _set->Chosen();
  // Written before the old toggle goes off: with A on and B clicked, Chosen already skips A, so A
  // may go off. A notifies even if B was switched silently.
  _set->_chosen = this;
  if (before && before != this) before->SetOn(false);
}

void Toggle::ShowCheckMark(bool instantly) {
  if (_checkMark) _checkMark->FadeAlpha(_on ? 1 : 0, instantly ? 0 : Tints().fadeSeconds);
}

Handle<Toggle> ToggleSet::Chosen() const {
  return _chosen && _chosen->IsLive() && _chosen->IsOn() && _chosen->GetSet() == this ? _chosen : nullptr;
}

void DescribeToggle(reflect::Registry& types) {
  types.Class<Toggle, Control>("Toggle")
      .Property("IsOn", &Toggle::IsOn, &Toggle::SetOn, reflect::kStored)
      .Property("CheckMark", &Toggle::CheckMark, &Toggle::SetCheckMark, reflect::kStored)
      .Property("Set", &Toggle::GetSet, &Toggle::JoinSet, reflect::kStored)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetOnSilently", &Toggle::SetOnSilently);
  types.Class<ToggleSet, Component>("ToggleSet")
      .Property("Chosen", &ToggleSet::Chosen)
      .Field("allowsNone", &ToggleSet::allowsNone);
}

}  // namespace quorvel
