#pragma once

#include <string_view>
#include <vector>

#include "engine/widgets/graphics/widget_mesh.h"
#include "engine/widgets/layout/alignment.h"
#include "engine/widgets/text/rich_text.h"

namespace quorvel {

class Font;

struct TextSettings {
  /// The rectangle to lay the text out in.
  Rect area;
  Color color = kWhite;
  int fontSize = 14;
  bool bold = false;
  bool italic = false;
  bool richText = true;
  /// A factor on the distance between lines.
  float lineSpacing = 1;
  Alignment alignment = Alignment::TopLeft;
  /// Lines break at the right edge: after blanks and hyphens, around Chinese characters, else anywhere.
  bool wrap = true;
  /// Lines after the first that would cross the bottom edge are left out.
  bool truncate = true;
};

/// A text broken into lines and placed. It does not depend on the size of the screen.
class TextLayout {
 public:
  struct Character {
    /// 0 for markup and for the second unit of a surrogate pair.
    char32_t code = 0;
    CharacterStyle style;
    /// The left end, on the baseline.
    Vec2 pen;
    float advance = 0;
  };

  struct Line {
    /// Indexes of characters; `end` is one past the last.
    int first = 0, end = 0;
    /// Without blanks at its end.
    float width = 0;
    float left = 0, top = 0, height = 0;
  };

  TextLayout(std::string_view text, const Font& font, const TextSettings& settings);

  /// One for each UTF-16 unit of the text, markup included, up to where it was truncated.
  const std::vector<Character>& Characters() const { return _characters; }
  /// At least one.
  const std::vector<Line>& Lines() const { return _lines; }
  /// The width of the widest line and the height of them all.
  Vec2 Size() const { return _size; }

  /// The line that shows a caret before character `index`.
  const Line& LineOf(int index) const;
  /// A caret before character `index`: no width, and as high as its line.
  Rect CaretAt(int index) const;
  /// The caret index nearest to a point.
  int IndexAt(Vec2 point) const;

  /// Adds four vertices for each character (upper left, upper right, lower right, lower left), which have no area for
  /// blanks and markup. Glyphs are drawn for `pixelsPerUnit`.
  void AddQuads(WidgetMesh& mesh, Font& font, float pixelsPerUnit) const;

 private:
  void Measure(std::string_view text, const Font& font, const TextSettings& settings);
  int EndOfLine(int first, float width) const;
  void StackLines(const Font& font, const TextSettings& settings);
  void Align(const TextSettings& settings);

  std::vector<Character> _characters;
  std::vector<Line> _lines;
  Vec2 _size;
};

}  // namespace quorvel
