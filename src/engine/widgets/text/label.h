#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/graphics/graphic.h"
#include "engine/widgets/layout/layout.h"
#include "engine/widgets/text/font.h"
#include "engine/widgets/text/text_layout.h"

namespace quorvel {

/// Shows text. Its mesh has four vertices for each UTF-16 unit, markup included, in order; see `TextLayout`.
class Label : public Graphic, public LayoutSource {
 public:
  virtual const std::string& Text() const { return _text; }
  virtual void SetText(std::string_view text);

  /// None draws with the built-in font.
  Ref<Font> GetFont() const { return _font; }
  void SetFont(Ref<Font> font) { Restyle(_font, font); }
  Ref<Font> ShownFont() const;

  int FontSize() const { return _settings.fontSize; }
  void SetFontSize(int size) { Restyle(_settings.fontSize, size); }
  bool IsBold() const { return _settings.bold; }
  void SetBold(bool bold) { Restyle(_settings.bold, bold); }
  bool IsItalic() const { return _settings.italic; }
  void SetItalic(bool italic) { Restyle(_settings.italic, italic); }
  bool IsRichText() const { return _settings.richText; }
  void SetRichText(bool rich) { Restyle(_settings.richText, rich); }
  float LineSpacing() const { return _settings.lineSpacing; }
  void SetLineSpacing(float factor) { Restyle(_settings.lineSpacing, factor); }
  Alignment GetAlignment() const { return _settings.alignment; }
  void SetAlignment(Alignment alignment) { Restyle(_settings.alignment, alignment); }
  /// Off lets the text overflow sideways.
  bool Wraps() const { return _settings.wrap; }
  void SetWraps(bool wraps) { Restyle(_settings.wrap, wraps); }
  /// Off lets the text overflow vertically.
  bool Truncates() const { return _settings.truncate; }
  void SetTruncates(bool truncates) { Restyle(_settings.truncate, truncates); }

  /// With the present rectangle and colour.
  TextSettings Settings() const;
  /// How this label would lay out `text`.
  TextLayout LayOut(std::string_view text) const { return {text, *ShownFont(), Settings()}; }
  /// The width without wrapping, and the height at the present width.
  float PreferredWidth() { return Measure(kHorizontal).preferred; }
  float PreferredHeight() { return Measure(kVertical).preferred; }

  Ref<Texture> MainTexture() const override;
  LayoutSizes Measure(int axis) override;

  /// The name of the font that it was designed with, for choosing one by language.
  std::string i18nFontName;

 protected:
  void OnPopulateMesh(WidgetMesh& mesh) override;
  bool IsMeshStale(float pixelsPerUnit) const override;
  bool SnapsToPixels() const override { return true; }

 private:
  template <class T>
  void Restyle(T& field, const std::type_identity_t<T>& value) {
    if (Assign(field, value)) Invalidate();
  }
  void Invalidate();

  std::string _text;
  Ref<Font> _font;
  mutable Ref<Font> _builtInFont;
  TextSettings _settings;
  /// What the mesh was built with.
  const Font* _meshFont = nullptr;
  uint32_t _atlasVersion = 0;
  /// Negative while unknown. The height holds for `_measuredWidth`.
  Vec2 _preferred{-1};
  float _measuredWidth = 0;
};

void DescribeLabel(reflect::Registry& types);

}  // namespace quorvel
