#pragma once

#include "engine/panels/gui.h"
#include "engine/panels/gui_context.h"

namespace quorvel {

/// A text with colour tags, broken into lines; private to this folder. Measures are pixels.
class GuiText {
 public:
  /// `width` is where a wrapping style breaks its lines; 0 for no limit.
  GuiText(std::string_view text, const GuiStyle& style, float width);

  Vec2 Size() const { return _size; }
  /// `area` is in the library's screen space.
  void Draw(const Rect& area, Vec2 alignment) const;

 private:
  struct Letter {
    char16_t code;
    Color32 color;
    float x;
    int line;
  };

  ImFont* _font;
  std::vector<Letter> _letters;
  std::vector<float> _lineWidths{0};
  Vec2 _size;
};

}  // namespace quorvel
