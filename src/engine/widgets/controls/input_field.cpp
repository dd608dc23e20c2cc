/*
 * Edits a UTF-16 string with keyboard and pointer and shows the stretch of it that fits in a
 * label. OnTyping passes the frame's keystrokes to Apply, which moves the caret, runs a shortcut
 * or edits; typed, pasted and assigned text alike enters through ReplaceSelection, which checks it
 * unit by unit. ShowText then scrolls, fills the label and places the caret. Caret and anchor
 * index the whole text, while the label's layout counts from _firstShown, so code that crosses
 * between the two adds or subtracts it.
 */
#include "engine/widgets/controls/input_field.h"

#include <algorithm>

#include "engine/base/text/text.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

constexpr float kBlinkSeconds = 1;
constexpr float kCaretWidth = 1.5f;
constexpr float kSelectionAlpha = 0.3f;
/// More characters than any field has room for; it bounds the work of scrolling.
constexpr int kMostShown = 2000;

bool IsSecondOfPair(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsFirstOfPair(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// `text` no longer holds the selection that is being replaced. Nothing may go in front of a
// leading minus, so "-5" refuses both a 3 and another minus at index 0; "1.5" refuses a second
// point.
bool Allows(InputContent content, std::u16string_view text, int index, char16_t unit) {
  const bool digit = unit >= u'0' && unit <= u'9';
  switch (content) {
    case InputContent::Alphanumeric:
      return digit || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
    case InputContent::Integer:
    case InputContent::Decimal:
      if (index == 0 && text.starts_with(u'-')) return false;
      if (unit == u'.') return content == InputContent::Decimal && text.find(u'.') == text.npos;
      return digit || (unit == u'-' && index == 0);
    default:
      return true;
  }
}

/// The caret, or the boxes behind the selection.
class CaretGraphic : public Graphic {
 public:
  void Show(std::vector<Rect> boxes) {
    if (Assign(_boxes, boxes)) SetVerticesDirty();
  }

 private:
  void OnPopulateMesh(WidgetMesh& mesh) override {
    for (const Rect& box : _boxes) mesh.AddQuad(box, {}, Color32::From(GetColor()));
  }

  std::vector<Rect> _boxes;
};

std::vector<Rect> SelectionBoxes(const TextLayout& layout, int from, int to) {
  std::vector<Rect> boxes;
  for (const TextLayout::Line& line : layout.Lines()) {
    const int first = std::max(from, line.first), end = std::min(to, line.end);
    if (first >= end) continue;
    const TextLayout::Character& last = layout.Characters()[end - 1];
    boxes.push_back(Rect::FromMinMax(layout.CaretAt(first).Min(), {last.pen.x + last.advance, line.top}));
  }
  return boxes;
}

}  // namespace

std::string InputField::Text() const { return text::FromUtf16(_text); }

void InputField::SetText(std::string_view text) {
  if (text == Text()) return;
  // Kept to compare with the result, since validation can turn new text into the old: with a limit
  // of 3, "abcd" over "abc" ends as "abc" and raises nothing.
  const std::u16string before = std::exchange(_text, {});
  _caret = _anchor = 0;
  ReplaceSelection(text);
  ShowText();
  if (_text != before) onValueChanged->Raise(Text());
}

void InputField::BeginEditing() {
  // The click that follows a press in a field being edited must change nothing, or it would select
  // everything again and lose the text that Escape brings back.
  if (_editing || !IsUsable()) return;
  Select();
  _editing = true;
  _textBeforeEdit = _text;
  _anchor = 0;
  MoveCaret(Length(), true);
}

void InputField::EndEditing() {
  // Clearing the flag first makes nested calls, say from a handler of onEndEdit, do nothing.
  // ShowText relies on it too: without the flag it shows the text from its start and creates no
  // new caret.
  if (!std::exchange(_editing, false)) return;
  DestroyNow(_caretGraphic ? _caretGraphic->GetSceneObject() : nullptr);
  ShowText();
  onEndEdit->Raise(Text());
}

void InputField::OnPointerDown(PointerData& data) {
  Control::OnPointerDown(data);
  if (_editing && Accepts(data)) MoveCaretTo(data, Input::IsHeld(InputKey::LeftShift));
}

void InputField::OnPointerClick(PointerData& data) {
  if (Accepts(data)) BeginEditing();
}

void InputField::OnDrag(PointerData& data) {
  if (_editing && Accepts(data)) MoveCaretTo(data, true);
}

void InputField::OnSubmit(EventData&) { BeginEditing(); }

void InputField::OnDeselect(EventData& data) {
  Control::OnDeselect(data);
  EndEditing();
}

bool InputField::OnTyping() {
  if (!_editing) return false;
  for (const Keystroke& stroke : Input::Keystrokes()) {
    if (_editing) Apply(stroke);
  }
  if (Input::WasPressed(InputKey::PadB)) EndEditing();
  if (_caretGraphic) {
    // A selection stays lit. A lone caret is lit for half a second after it moved, then dark for
    // as long: 1.7 s wraps to 0.7 and is dark.
    const bool lit = _caret != _anchor || Wrap(Time::UnscaledNow() - _blinkStart, kBlinkSeconds) < kBlinkSeconds / 2;
    _caretGraphic->SetTint(lit ? kWhite : kClear);
  }
  return true;
}

void InputField::OnEnable() {
  Control::OnEnable();
  ShowText();
}

void InputField::OnDisable() {
  Control::OnDisable();
  EndEditing();
}

void InputField::Apply(const Keystroke& stroke) {
  using enum InputKey;
  if (const std::optional<int> caret = CaretAfter(stroke)) return MoveCaret(*caret, stroke.shift);
  const bool enter = stroke.key == Enter || stroke.key == KeypadEnter;
  const bool ends = stroke.key == Escape || (enter && !multiLine);
  const std::u16string before = _text;

  if (stroke.key == Escape && !readOnly) {
    _text = _textBeforeEdit;
    _caret = _anchor = Length();
  } else if (stroke.control && stroke.key >= A && stroke.key <= Z) {
    // Read-only fields come here too, as selecting all and copying still work; ApplyShortcut
    // itself holds back what would change the text.
    ApplyShortcut(stroke);
  } else if (!readOnly && !ends) {
    Edit(stroke);
  }
  MoveCaret(_caret, true);
  if (_text != before) onValueChanged->Raise(Text());
  if (ends) EndEditing();
}

void InputField::Edit(const Keystroke& stroke) {
  using enum InputKey;
  if (stroke.key == Backspace || stroke.key == Delete) {
    // With nothing selected, selects the neighbouring character, both halves of a pair included,
    // for the erasure below. Backspace at the start and Delete at the end get the same index back
    // and erase nothing.
    if (_caret == _anchor) _anchor = Step(_caret, stroke.key == Delete ? 1 : -1);
    ReplaceSelection({});
  } else if (stroke.key == Enter || stroke.key == KeypadEnter) {
    ReplaceSelection("\n");
  } else if (!stroke.text.empty()) {
    ReplaceSelection(stroke.text);
  }
}

void InputField::ApplyShortcut(const Keystroke& stroke) {
  using enum InputKey;
  const int from = std::min(_caret, _anchor), count = std::abs(_caret - _anchor);
  if (stroke.key == A) {
    _anchor = 0;
    _caret = Length();
  } else if (stroke.key == V && !readOnly) {
    ReplaceSelection(Device::Clipboard());
  } else if ((stroke.key == C || stroke.key == X) && count > 0 && content != InputContent::Password) {
    Device::SetClipboard(text::FromUtf16(_text.substr(from, count)));
    if (stroke.key == X && !readOnly) ReplaceSelection({});
  }
}

std::optional<int> InputField::CaretAfter(const Keystroke& stroke) const {
  const bool collapses = _caret != _anchor && !stroke.shift;
  switch (stroke.key) {
    case InputKey::Left:
      return collapses ? std::min(_caret, _anchor) : Step(_caret, -1);
    case InputKey::Right:
      return collapses ? std::max(_caret, _anchor) : Step(_caret, 1);
    case InputKey::Home:
      return 0;
    case InputKey::End:
      return Length();
    case InputKey::Up:
    case InputKey::Down: {
      const bool up = stroke.key == InputKey::Up;
      if (!multiLine || !label) return up ? 0 : Length();
      // Lays out the whole text, since the line above or below may lie outside the shown part,
      // then aims one line height over or under the caret's middle.
      TextSettings settings = label->Settings();
      settings.truncate = false;
      const TextLayout layout(text::FromUtf16(ShownUnits()), *label->ShownFont(), settings);
      const Rect caret = layout.CaretAt(_caret);
      return layout.IndexAt(caret.Center() + Vec2(0, caret.height * settings.lineSpacing * (up ? 1 : -1)));
    }
    default:
      return std::nullopt;
  }
}

void InputField::ReplaceSelection(std::string_view typed) {
  const int from = std::min(_caret, _anchor);
  _text.erase(from, std::abs(_caret - _anchor));
  _caret = _anchor = from;
  for (const char16_t offered : text::ToUtf16(typed)) {
    // A first half counts for two units, so that the limit does not split a pair: with a limit of
    // 5 and 4 units present, a letter still fits, but an emoji ends the loop and drops the rest.
    if (characterLimit > 0 && Length() + IsFirstOfPair(offered) >= characterLimit) break;
    const char16_t unit = Validated(offered);
    // A second half is kept only right behind a first half, so one whose partner was refused is
    // dropped too.
    const bool afterFirstOfPair = _caret > 0 && IsFirstOfPair(_text[_caret - 1]);
    if (unit == 0 || (IsSecondOfPair(unit) && !afterFirstOfPair)) continue;
    _text.insert(_caret, 1, unit);
    _anchor = ++_caret;
  }
}

char16_t InputField::Validated(char16_t unit) {
  // Control characters go before any rule or validator sees them. With content Any, pasting
  // "a\r\nb" leaves "a\nb" in a multi-line field and "ab" in a single-line one.
  if (unit < u' ' && !(multiLine && (unit == u'\n' || unit == u'\t'))) return 0;
  if (validator) return static_cast<char16_t>(validator(Text(), _caret, unit));
  return Allows(content, _text, _caret, unit) ? unit : 0;
}

void InputField::MoveCaret(int index, bool extendSelection) {
  _caret = Clamp(index, 0, Length());
  if (_caret < Length() && IsSecondOfPair(_text[_caret])) _caret = Step(_caret, 1);
  if (!extendSelection) _anchor = _caret;
  _blinkStart = Time::UnscaledNow();
  ShowText();
}

void InputField::MoveCaretTo(const PointerData& data, bool extendSelection) {
  if (!label) return;
  if (const auto point = label->GetRectTransform()->ScreenToLocal(data.position, data.pressCamera)) {
    MoveCaret(_firstShown + label->LayOut(label->Text()).IndexAt(*point), extendSelection);
  }
}

// With a pair at units 1 and 2, going right from 1 lands on the second half at 2 and so goes on to
// 3; going left from 3 ends at 1.
int InputField::Step(int index, int direction) const {
  index = Clamp(index + direction, 0, Length());
  return index > 0 && index < Length() && IsSecondOfPair(_text[index]) ? index + direction : index;
}

std::u16string InputField::ShownUnits() const {
  // One star for each unit keeps indexes into the shown text equal to those into _text; a pair
  // shows as two stars.
  return content == InputContent::Password ? std::u16string(_text.size(), u'*') : _text;
}

/// Moves the shown part as little as it must to hold the caret, and makes it as long as fits.
void InputField::ScrollToCaret() {
  const std::u16string units = ShownUnits();
  const Vec2 room = label->GetRectTransform()->Size();
  TextSettings settings = label->Settings();
  settings.truncate = false;
  const auto fits = [&](int first, int end) {
    const TextLayout layout(text::FromUtf16(units.substr(first, end - first)), *label->ShownFont(), settings);
    // A single line counts as fitting however tall it is, so that a low multi-line field still
    // shows something.
    return multiLine ? layout.Lines().size() == 1 || layout.Size().y <= room.y : layout.Size().x <= room.x;
  };
  // The first index of [low, high) where `holds`, which stays true from there on, is true; else `high`.
  const auto firstWhere = [](int low, int high, const auto& holds) {
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (holds(middle)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  };
  const auto startFor = [&](int end) {
    return firstWhere(std::max(end - kMostShown, 0), end, [&](int first) { return fits(first, end); });
  };

  const int caret = _editing ? _caret : 0;
  // Keeps the old start if the caret then fits, the start is not past the caret, and no gap opens
  // after the text's end. In a single line with room for 10 equal characters of 30, start 5 and
  // caret 25 give max(15, min(5, 25, 20)) = 15; going back to caret 18 leaves 15, and caret 12
  // gives 12.
  _firstShown = std::max(startFor(caret), std::min({_firstShown, caret, startFor(Length())}));
  const int farthest = std::min(Length(), _firstShown + kMostShown);
  _endShown = firstWhere(caret, farthest, [&](int end) { return !fits(_firstShown, end + 1); });
  // Neither edge may cut a pair, as half of one has no valid UTF-8 form. This can leave the end
  // one before the start, which ShowText takes as an empty part.
  if (_firstShown < Length() && IsSecondOfPair(units[_firstShown])) ++_firstShown;
  if (_endShown > _firstShown && IsFirstOfPair(units[_endShown - 1])) --_endShown;
}

void InputField::ShowText() {
  if (!IsLive()) return;
  if (placeholder) placeholder->SetEnabled(_text.empty());
  if (!label) return;
  // What the player types is never markup.
  label->SetRichText(false);
  // Set before ScrollToCaret, which measures with the label's settings.
  label->SetWraps(multiLine);
  ScrollToCaret();
  label->SetText(text::FromUtf16(ShownUnits().substr(_firstShown, std::max(_endShown - _firstShown, 0))));
  if (_editing) ShowCaret();
}

void InputField::ShowCaret() {
  if (!_caretGraphic) {
    _caretGraphic = SceneObject::Create("Caret", label->GetTransform())->AddComponent<CaretGraphic>();
    _caretGraphic->takesPointers = false;
  }
  // Sharing the label's pivot and covering it gives both the same local space, so boxes from the
  // label's layout need no conversion.
  _caretGraphic->GetRectTransform()->SetPivot(label->GetRectTransform()->Pivot());
  _caretGraphic->GetRectTransform()->Stretch();

  const TextLayout layout = label->LayOut(label->Text());
  const auto [from, to] = std::minmax({_caret - _firstShown, _anchor - _firstShown});
  Rect bar = layout.CaretAt(from);
  bar.width = kCaretWidth;
  _caretGraphic->SetColor(label->GetColor().WithAlpha(from == to ? 1 : kSelectionAlpha));
  _caretGraphic.Cast<CaretGraphic>()->Show(from == to ? std::vector{bar} : SelectionBoxes(layout, from, to));
}

void DescribeInputField(reflect::Registry& types) {
  types.Enum<InputContent::Any, InputContent::Integer, InputContent::Decimal, InputContent::Alphanumeric,
             InputContent::Password>("InputContent");
  types.Class<InputField, Control>("InputField")
      .Field("label", &InputField::label)
      .Field("placeholder", &InputField::placeholder)
      .Field("content", &InputField::content)
      .Field("validator", &InputField::validator)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("multiLine", &InputField::multiLine)
      .Field("readOnly", &InputField::readOnly)
      .Property("Text", &InputField::Text, &InputField::SetText, reflect::kStored)
      .Property("Caret", &InputField::Caret, &InputField::SetCaret)
      .Property("IsEditing", &InputField::IsEditing)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Method("BeginEditing", &InputField::BeginEditing)
      .Method("EndEditing", &InputField::EndEditing);
}

}  // namespace quorvel
