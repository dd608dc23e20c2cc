#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/controls/control.h"
#include "engine/widgets/text/label.h"

namespace quorvel {

struct Keystroke;

enum class InputContent { Any, Integer, Decimal, Alphanumeric, Password };

/// Text that the player edits. Indexes and the limit count UTF-16 units.
class InputField : public Control,
                   public HandlesPointerClick,
                   public HandlesDrag,
                   public HandlesSubmit,
                   public HandlesTyping {
 public:
  /// Given the text, the index of the insertion and a UTF-16 unit, answers the unit to insert, or 0 to drop it.
  using Validator = Callback<int(const std::string&, int, int)>;

  std::string Text() const;
  /// Passes through the limit and the validation, as typing does, and notifies only on a change.
  void SetText(std::string_view text);

  bool IsEditing() const { return _editing; }
  /// Selects the field and all its text.
  void BeginEditing();
  void EndEditing();
  int Caret() const { return _caret; }
  void SetCaret(int index) { MoveCaret(index, false); }

  void OnPointerDown(PointerData& data) override;
  void OnPointerClick(PointerData& data) override;
  void OnDrag(PointerData& data) override;
  void OnSubmit(EventData& data) override;
  void OnDeselect(EventData& data) override;
  bool OnTyping() override;
  void OnRectChanged() override { ShowText(); }

  /// Shows the part of the text around the caret.
  Handle<Label> label;
  /// Enabled while the text is empty.
  Handle<Graphic> placeholder;
  InputContent content = InputContent::Any;
  /// Replaces the rule of `content`.
  Validator validator;
  /// 0 for none.
  int characterLimit = 0;
  /// Whether Enter starts a new line instead of ending the edit.
  bool multiLine = false;
  bool readOnly = false;

  Ref<TextEvent> onValueChanged = MakeRef<TextEvent>("onValueChanged");
  /// Escape first brings back the text from before the edit.
  Ref<TextEvent> onEndEdit = MakeRef<TextEvent>("onEndEdit");

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(const Keystroke& stroke);
  void Edit(const Keystroke& stroke);
  void ApplyShortcut(const Keystroke& stroke);
  std::optional<int> CaretAfter(const Keystroke& stroke) const;
  void ReplaceSelection(std::string_view typed);
  char16_t Validated(char16_t unit);
  void MoveCaret(int index, bool extendSelection);
  void MoveCaretTo(const PointerData& data, bool extendSelection);
  int Length() const { return static_cast<int>(_text.size()); }
  /// One character to the left or right, stepping over a surrogate pair.
  int Step(int index, int direction) const;

  std::u16string ShownUnits() const;
  void ScrollToCaret();
  void ShowText();
  void ShowCaret();

  std::u16string _text;
  std::u16string _textBeforeEdit;
  /// The selection runs between these two.
  int _caret = 0;
  int _anchor = 0;
  /// The part of the text that the label shows.
  int _firstShown = 0;
  int _endShown = 0;
  bool _editing = false;
  float _blinkStart = 0;
  Handle<Graphic> _caretGraphic;
};

void DescribeInputField(reflect::Registry& types);

}  // namespace quorvel
