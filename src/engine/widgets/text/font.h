#pragma once

#include <memory>

#include "engine/assets/asset.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class ImageTexture;

/// The picture of one character at one size.
struct Glyph {
  /// Pixels from the pen, y up; empty for a blank.
  Rect box;
  /// Its lower left texel in the atlas.
  Vec2 texel;
};

/// A TrueType or OpenType face, with an atlas of the glyphs asked for so far. What it lacks comes from the built-in
/// font.
class Font : public Asset {
 public:
  /// Looks like the built-in font.
  Font();
  /// Throws when the bytes are not a scalable font.
  explicit Font(std::span<const uint8_t> file);
  ~Font() override;

  /// Covers Latin and Chinese; saved as "builtin:fonts/default".
  static Ref<Font> BuiltIn();
  /// Where the built-in font's file is installed.
  static std::string BuiltInFile();

  /// Measures are shares of the font size.
  float Ascent() const;
  float LineHeight() const;
  float Advance(char32_t code) const;
  bool HasCharacter(char32_t code) const;

  /// Draws the glyph into the atlas on first use. Sizes are held to 1..`kMaxPixelSize`.
  Glyph GlyphOf(char32_t code, int pixelSize, bool bold);
  /// White, with the glyphs in its alpha. Uploads what was drawn since the last call.
  Ref<ImageTexture> Atlas();
  /// Texels along a side of the atlas.
  int AtlasSize() const;
  /// Changes when the atlas grows or starts afresh, which spoils the meshes made before.
  uint32_t AtlasVersion() const;

  static constexpr int kMaxPixelSize = 256;
  static constexpr std::string_view kBuiltInPath = "fonts/default";

 private:
  class Face;
  class GlyphAtlas;

  Face& OwnFace() const;
  /// The face that has `code`; this font's own when none has.
  Face& FaceFor(char32_t code) const;

  Ref<Face> _face;
  std::unique_ptr<GlyphAtlas> _atlas;
};

void DescribeFont(reflect::Registry& types);

}  // namespace quorvel
