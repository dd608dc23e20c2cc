/*
 * Shows a text by laying it out twice over: once to tell the layout system its preferred size, and
 * once to build its mesh. Setters that change a value drop the cached sizes and mark both vertices
 * and layout dirty. The mesh also depends on the font's atlas, so its version is remembered and
 * compared later to find meshes whose texture coordinates no longer hold.
 */
#include "engine/widgets/text/label.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"

namespace quorvel {

void Label::SetText(std::string_view text) {
  if (_text == text) return;
  _text = text;
  Invalidate();
}

Ref<Font> Label::ShownFont() const {
  if (_font) return _font;
  if (!_builtInFont) _builtInFont = Font::BuiltIn();
  return _builtInFont;
}

TextSettings Label::Settings() const {
  TextSettings settings = _settings;
  settings.area = GetRectTransform()->LocalRect();
  settings.color = GetColor();
  return settings;
}

Ref<Texture> Label::MainTexture() const { return ShownFont()->Atlas(); }

LayoutSizes Label::Measure(int axis) {
  TextSettings settings = Settings();
  // A new width spoils only the height, since the preferred width is measured without wrapping.
  if (Assign(_measuredWidth, settings.area.width)) _preferred.y = -1;
  if (_preferred[axis] < 0) {
    settings.wrap = settings.wrap && axis == kVertical;
    // Truncation would drop the lines that do not fit the present rectangle and so report too
    // small a height.
    settings.truncate = false;
    _preferred[axis] = TextLayout(_text, *ShownFont(), settings).Size()[axis];
  }
  return {0, _preferred[axis]};
}

void Label::OnPopulateMesh(WidgetMesh& mesh) {
  const Ref<Font> font = ShownFont();
  const uint32_t versionBefore = font->AtlasVersion();
  LayOut(_text).AddQuads(mesh, *font, PixelsPerUnit());
  _meshFont = font.Get();
  // An atlas that started afresh on the way has lost this label's first glyphs, so that counts as stale too.
  _atlasVersion = versionBefore;
}

// Before the first mesh there is nothing to be stale. Afterwards a change of scale, of the shown
// font or of its atlas calls for a rebuild.
bool Label::IsMeshStale(float pixelsPerUnit) const {
  if (!_meshFont) return false;
  const Ref<Font> font = ShownFont();
  return pixelsPerUnit != PixelsPerUnit() || font.Get() != _meshFont || font->AtlasVersion() != _atlasVersion;
}

void Label::Invalidate() {
  _preferred = Vec2(-1);
  SetVerticesDirty();
  SetLayoutDirty();
}

void DescribeLabel(reflect::Registry& types) {
  types.Class<Label, Graphic>("Label")
      .Property("Text", &Label::Text, &Label::SetText, reflect::kStored)
      .Property("Font", &Label::GetFont, &Label::SetFont, reflect::kStored)
      .Property("FontSize", &Label::FontSize, &Label::SetFontSize, reflect::kStored)
      .Property("Bold", &Label::IsBold, &Label::SetBold, reflect::kStored)
      .Property("Italic", &Label::IsItalic, &Label::SetItalic, reflect::kStored)
      .Property("RichText", &Label::IsRichText, &Label::SetRichText, reflect::kStored)
      .Property("LineSpacing", &Label::LineSpacing, &Label::SetLineSpacing, reflect::kStored)
      .Property("Alignment", &Label::GetAlignment, &Label::SetAlignment, reflect::kStored)
      .Property("Wraps", &Label::Wraps, &Label::SetWraps, reflect::kStored)
      .Property("Truncates", &Label::Truncates, &Label::SetTruncates, reflect::kStored)
      .Property("PreferredWidth", &Label::PreferredWidth)
      .Property("PreferredHeight", &Label::PreferredHeight)
      .Field("i18nFontName", &Label::i18nFontName);
}

}  // namespace quorvel
