/*
 * Lays text out in lines inside a rectangle and answers where carets, clicks and quads go. The
 * constructor measures each character, breaks and stacks the lines downwards from zero, then
 * shifts them into the area by the alignment. The character list keeps one entry for each UTF-16
 * unit, with code 0 for markup and for the second half of a surrogate pair, so that indices agree
 * with those of the styles and the mesh. Y points up, so lower lines have smaller tops.
 */
#include "engine/widgets/text/text_layout.h"

#include "engine/base/text/text.h"
#include "engine/widgets/text/font.h"

namespace quorvel {
namespace {

constexpr float kItalicSlant = 0.2f;
// A share of the font size, equal to the 25th by which the font thickens bold outlines.
constexpr float kBoldExtraAdvance = 0.04f;
constexpr float kSpacesPerTab = 4;
// A rectangle sized to its text must hold it despite rounding.
constexpr float kFitTolerance = 0.01f;

bool IsBlank(char32_t code) { return code == U' ' || code == U'\t' || code == U'\u3000' || code == U'\n'; }
bool IsWide(char32_t code) { return code >= 0x2E80; }

bool MayBreakBetween(char32_t before, char32_t after) {
  constexpr std::u32string_view kNeverFirst = U",.!?:;)]，。、！？：；）】》」』”’…";
  constexpr std::u32string_view kNeverLast = U"([（【《「『“‘";
  // The order of the tests counts: a blank allows a break even before a closing mark, while the
  // marks overrule the freedom to break beside wide characters.
  if (IsBlank(before)) return true;
  if (kNeverFirst.find(after) != kNeverFirst.npos || kNeverLast.find(before) != kNeverLast.npos) return false;
  return before == U'-' || IsWide(before) || IsWide(after);
}

float AdvanceOf(const Font& font, char32_t code, const CharacterStyle& style) {
  const auto size = static_cast<float>(style.size);
  if (code == U'\t') return font.Advance(U' ') * kSpacesPerTab * size;
  // This covers code 0 too, so hidden units take no room.
  if (code < U' ') return 0;
  return (font.Advance(code) + (style.bold ? kBoldExtraAdvance : 0)) * size;
}

}  // namespace

TextLayout::TextLayout(std::string_view text, const Font& font, const TextSettings& settings) {
  Measure(text, font, settings);
  StackLines(font, settings);
  Align(settings);
}

void TextLayout::Measure(std::string_view text, const Font& font, const TextSettings& settings) {
  const CharacterStyle base{Color32::From(settings.color), std::max(settings.fontSize, 1), settings.bold,
                            settings.italic};
  std::vector<CharacterStyle> styles;
  if (settings.richText && text::Contains(text, "<")) styles = RichText::Parse(text::ToUtf16(text), base);
  _characters.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    // The number of entries so far is the UTF-16 index of this character, which is how `styles` is
    // numbered.
    const CharacterStyle& style = styles.empty() ? base : styles[_characters.size()];
    const char32_t read = text::NextCodePoint(text, at);
    const char32_t code = style.markup ? 0 : read;
    _characters.push_back({code, style, {}, AdvanceOf(font, code, style)});
    if (read > 0xFFFF) _characters.push_back({0, style});
  }
}

// Returns the index after the line's last unit, its line feed included. With advances of 10 and a
// width of 50, "abc defg" overflows at "e" and goes back to the break before "d", so the result is
// 4.
int TextLayout::EndOfLine(int first, float width) const {
  const int count = static_cast<int>(_characters.size());
  int lastBreak = first;
  int previous = -1;
  float used = 0;
  for (int i = first; i < count; ++i) {
    const Character& character = _characters[i];
    if (character.code == U'\n') return i + 1;
    if (character.code == 0) continue;
    used += character.advance;
    // Blanks may hang past the width. The first character is taken however narrow the area is, so
    // each line makes progress.
    if (previous >= 0 && !IsBlank(character.code)) {
      if (MayBreakBetween(_characters[previous].code, character.code)) lastBreak = i;
      // A word with no break in it is split at the character that overflows.
      if (used > width + kFitTolerance) return lastBreak > first ? lastBreak : i;
    }
    previous = i;
  }
  return count;
}

void TextLayout::StackLines(const Font& font, const TextSettings& settings) {
  const int count = static_cast<int>(_characters.size());
  float top = 0;
  for (int first = 0;;) {
    Line line{.first = first, .end = EndOfLine(first, settings.wrap ? settings.area.width : kInfinity), .top = top};
    const std::span characters(_characters.data() + first, static_cast<size_t>(line.end - first));
    int largest = 0;
    float x = 0;
    for (Character& character : characters) {
      character.pen.x = x;
      x += character.advance;
      if (character.code != 0) largest = std::max(largest, character.style.size);
      // Trailing blanks do not widen the line, so they do not shift centred or right-aligned text.
      if (character.code != 0 && !IsBlank(character.code)) line.width = x;
    }
    // A line without characters of its own, such as an empty text, is as high as the font size
    // makes it.
    const auto size = static_cast<float>(largest > 0 ? largest : settings.fontSize);
    for (Character& character : characters) character.pen.y = top - font.Ascent() * size;
    line.height = font.LineHeight() * size;

    // `top` is zero or less with ordinary spacing, so the difference is the height so far: 12 -
    // (-12) = 24 for two lines of 12. The first line stays even if it does not fit.
    if (settings.truncate && !_lines.empty() && line.height - top > settings.area.height + kFitTolerance) {
      return _characters.resize(static_cast<size_t>(first));
    }
    _lines.push_back(line);
    _size = {std::max(_size.x, line.width), line.height - top};
    // A line feed at the very end starts one more, empty line.
    if (line.end == count && (characters.empty() || characters.back().code != U'\n')) return;
    top -= line.height * settings.lineSpacing;
    first = line.end;
  }
}

void TextLayout::Align(const TextSettings& settings) {
  const Vec2 share = LeadingShare(settings.alignment);
  // Spare room is divided by the share: an area of 100 with text of 40 and a share of 0.5 starts
  // 30 below the upper edge. Text that is too large has negative room and spills over.
  const float top = settings.area.YMax() - (settings.area.height - _size.y) * share.y;
  for (Line& line : _lines) {
    line.left = settings.area.x + (settings.area.width - line.width) * share.x;
    line.top += top;
    for (int i = line.first; i < line.end; ++i) _characters[i].pen += Vec2(line.left, top);
  }
}

const TextLayout::Line& TextLayout::LineOf(int index) const {
  // An index equal to a line's end belongs to the next line, or to the last one when none follows.
  // There is at least one line, since the first is not truncated.
  const auto found = std::ranges::upper_bound(_lines, index, {}, &Line::end);
  return found == _lines.end() ? _lines.back() : *found;
}

Rect TextLayout::CaretAt(int index) const {
  const Line& line = LineOf(index);
  float x = line.left;
  // The caret stands after the character before it, or at the line's left edge when it has none.
  // An index beyond the text is held to the line's end.
  if (const int before = std::min(index, line.end) - 1; before >= line.first) {
    x = _characters[before].pen.x + _characters[before].advance;
  }
  return {x, line.top - line.height, 0, line.height};
}

int TextLayout::IndexAt(Vec2 point) const {
  // The last line is left out of the search, so that it catches the points below the text.
  const auto line = std::find_if(_lines.begin(), _lines.end() - 1,
                                 [&](const Line& candidate) { return point.y >= candidate.top - candidate.height; });
  int last = line->first;
  for (int i = line->first; i < line->end; ++i) {
    const Character& character = _characters[i];
    if (character.code == 0) continue;
    // The left half of a character gives its own index, the right half moves on to the next.
    if (point.x < character.pen.x + character.advance / 2) return i;
    last = i;
  }
  // The end of an earlier line would put the caret on the line below, so a point to its right
  // gives its last character instead.
  return line + 1 == _lines.end() ? line->end : last;
}

void TextLayout::AddQuads(WidgetMesh& mesh, Font& font, float pixelsPerUnit) const {
  const size_t firstVertex = mesh.vertices.size();
  mesh.vertices.reserve(firstVertex + _characters.size() * 4);
  mesh.indices.reserve(mesh.indices.size() + _characters.size() * 6);
  for (const Character& character : _characters) {
    const CharacterStyle& style = character.style;
    const auto size = static_cast<float>(style.size);
    const int pixelSize = Clamp(RoundToInt(size * pixelsPerUnit), 1, Font::kMaxPixelSize);
    // Makes up for the rounded pixel size: 13 units at 1.3 pixels each are drawn at 17 pixels, and
    // a texel then covers 13/17 of a unit.
    const float unitsPerTexel = size / static_cast<float>(pixelSize);
    // Blanks and hidden units still add a quad without area, which keeps four vertices for each
    // unit.
    const bool shows = character.code > U' ' && !IsBlank(character.code);
    const Glyph glyph = shows ? font.GlyphOf(character.code, pixelSize, style.bold) : Glyph{};
    // The pen moves to a whole pixel: 10.3 at 2 pixels per unit is 20.6, which becomes 21 and so
    // 10.5.
    const Vec2 pen = glm::floor(character.pen * pixelsPerUnit + 0.5f) / pixelsPerUnit;
    const auto corner = [&](Vec2 share) {
      Vec2 offset = (glyph.box.Min() + glyph.box.Size() * share) * unitsPerTexel;
      // The slant grows with the height above the baseline, and parts below it lean left.
      if (style.italic) offset.x += offset.y * kItalicSlant;
      return WidgetVertex{{pen + offset, 0}, style.color, glyph.texel + glyph.box.Size() * share};
    };
    const WidgetVertex corners[] = {corner({0, 1}), corner({1, 1}), corner({1, 0}), corner({0, 0})};
    mesh.AddQuad(corners);
  }
  // Only now is the size known, since the atlas may have grown on the way.
  const auto side = static_cast<float>(font.AtlasSize());
  // Until here the coordinates are in texels. Vertices that were in the mesh before are left
  // alone.
  for (WidgetVertex& vertex : std::span(mesh.vertices).subspan(firstVertex)) vertex.uv /= side;
}

}  // namespace quorvel
