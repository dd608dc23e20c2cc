#include "engine/panels/gui_text.h"

#include "engine/base/text/text.h"
#include "engine/widgets/text/rich_text.h"

namespace quorvel {
namespace {

/// Ideographs and kana need no space between words, so a line may break before any of them.
bool IsBreakableAnywhere(char16_t code) { return code >= 0x2E80 && code < 0xD800; }

}  // namespace

GuiText::GuiText(std::string_view text, const GuiStyle& style, float width)
    : _font(GuiContext::Current().FontFor(style.fontSize, text)) {
  const std::u16string units = text::ToUtf16(text);
  const std::vector<CharacterStyle> styles = RichText::Parse(units, {.color = Color32::From(style.textColor)});
  const bool wraps = style.wraps && width > 0;
  size_t lineStart = 0;    // the first letter of the last line
  size_t wordStart = 0;    // the first letter after the line's last place to break
  float widthToBreak = 0;  // the last line's width up to that place, without the spaces before it
  for (size_t i = 0; i < units.size(); ++i) {
    if (styles[i].markup || units[i] == '\r') continue;
    const char16_t code = units[i];
    if (code == '\n') {
      _lineWidths.push_back(0);
      lineStart = wordStart = _letters.size();
      continue;
    }
    const float advance = _font->GetCharAdvance(code);
    const bool overflows = wraps && _lineWidths.back() > 0 && _lineWidths.back() + advance > width;
    if (code == ' ') {
      if (overflows) {  // a space at the end of a line is not carried to the next one
        _lineWidths.push_back(0);
        lineStart = wordStart = _letters.size();
        continue;
      }
      if (wordStart != _letters.size()) widthToBreak = _lineWidths.back();
      wordStart = _letters.size() + 1;
    } else if (IsBreakableAnywhere(code)) {
      widthToBreak = _lineWidths.back();
      wordStart = _letters.size();
    }
    if (overflows && code != ' ') {
      // The word moves to the next line whole, unless it fills the line alone; then it breaks where it overflows.
      const bool movesWord = wordStart > lineStart && wordStart < _letters.size();
      const float moved = movesWord ? _lineWidths.back() - _letters[wordStart].x : 0;
      const float shift = movesWord ? _letters[wordStart].x : 0;
      _lineWidths.back() = movesWord ? widthToBreak : _lineWidths.back();
      _lineWidths.push_back(moved);
      lineStart = wordStart = movesWord ? wordStart : _letters.size();
      for (size_t moving = lineStart; moving < _letters.size(); ++moving) {
        _letters[moving].x -= shift;
        _letters[moving].line += 1;
      }
    }
    _letters.push_back({code, styles[i].color, _lineWidths.back(), static_cast<int>(_lineWidths.size()) - 1});
    _lineWidths.back() += advance;
  }
  _size = {std::ranges::max(_lineWidths), static_cast<float>(_lineWidths.size()) * _font->FontSize};
}

void GuiText::Draw(const Rect& area, Vec2 alignment) const {
  const GuiContext& context = GuiContext::Current();
  ImDrawList* list = ImGui::GetWindowDrawList();
  const float top = area.y + (area.height - _size.y) * alignment.y;
  for (const Letter& letter : _letters) {
    const ImVec2 at{area.x + (area.width - _lineWidths[letter.line]) * alignment.x + letter.x,
                    top + static_cast<float>(letter.line) * _font->FontSize};
    // The library has room for only so many vertices, so what is scrolled away is not drawn.
    if (at.y + _font->FontSize < list->GetClipRectMin().y || at.y > list->GetClipRectMax().y) continue;
    _font->RenderChar(list, _font->FontSize, at, context.Tinted(letter.color.ToColor()), letter.code);
  }
}

}  // namespace quorvel
