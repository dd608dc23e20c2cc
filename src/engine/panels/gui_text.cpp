#include "engine/panels/gui_text.h"

#include "engine/base/text/text.h"
#include "engine/widgets/text/rich_text.h"

namespace quorvel {

GuiText::GuiText(std::string_view text, const GuiStyle& style, float width)
    : _font(GuiContext::Current().FontFor(style.fontSize, text)) {
  const std::u16string units = text::ToUtf16(text);
  const std::vector<CharacterStyle> styles = RichText::Parse(units, {.color = Color32::From(style.textColor)});
  for (size_t i = 0; i < units.size(); ++i) {
    if (styles[i].markup || units[i] == '\r') continue;
    const float advance = _font->GetCharAdvance(units[i]);
    const bool overflows = style.wraps && width > 0 && _lineWidths.back() > 0 && _lineWidths.back() + advance > width;
    if (units[i] == '\n' || overflows) _lineWidths.push_back(0);
    if (units[i] == '\n') continue;
    _letters.push_back({units[i], styles[i].color, _lineWidths.back(), static_cast<int>(_lineWidths.size()) - 1});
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
