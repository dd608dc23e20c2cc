/*
 * Measures characters and draws them through FreeType, packing the pictures into one alpha texture
 * for each font. A request first picks a face, the font's own or the shared built-in one, then
 * looks in a cache, and only on a miss asks FreeType. Advances are cached on the face and glyphs
 * in the atlas. Drawing changes only the pixels in memory; they are uploaded when the atlas
 * texture is next asked for, so a mesh's glyphs have to be requested before its texture.
 */
#include "engine/widgets/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include "engine/assets/built_in_assets.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"

namespace quorvel {
namespace {

// Each face holds a reference to this, so the library outlives the faces opened from it.
struct FreeType : Object {
  FreeType() {
    if (FT_Init_FreeType(&library) != 0) Fail("FreeType does not start");
  }
  ~FreeType() override { FT_Done_FreeType(library); }

  FT_Library library = nullptr;
};

}  // namespace

/// One opened font file.
class Font::Face : public Object {
 public:
  Face() : Face(files::Read(BuiltInFile())) {}

  // FreeType reads from the given memory without copying it, so the bytes move into the member
  // before the face is opened. The face is handed to its owner before the checks, so that one
  // which opens but is refused is still closed when this throws.
  explicit Face(Bytes file) : _file(std::move(file)) {
    FT_Face opened = nullptr;
    FT_New_Memory_Face(_freeType->library, _file.data(), static_cast<FT_Long>(_file.size()), 0, &opened);
    _face.reset(opened);
    if (!_face || !FT_IS_SCALABLE(_face) || _face->units_per_EM == 0) Fail<FormatFailure>("not a scalable font");
  }

  bool Has(char32_t code) const { return FT_Get_Char_Index(_face.get(), code) != 0; }
  float Ascent() const { return InEms(_face->ascender); }
  float LineHeight() const { return InEms(_face->height); }

  // Unscaled advances are in font units: 1024 in a face of 2048 units per em gives 0.5. If
  // FreeType fails, the advance stays 0.
  float Advance(char32_t code) const {
    FT_Fixed advance = 0;
    FT_Get_Advance(_face.get(), FT_Get_Char_Index(_face.get(), code), FT_LOAD_NO_SCALE, &advance);
    return InEms(advance);
  }

  /// Valid until the next call; null for a glyph that is damaged or absurdly large.
  FT_GlyphSlot Render(char32_t code, int pixelSize, bool bold) {
    const FT_GlyphSlot slot = _face->glyph;
    if (FT_Set_Pixel_Sizes(_face.get(), 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
    if (FT_Load_Char(_face.get(), code, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return nullptr;
    // Metrics are in 64ths of a pixel, so the limit is 4 * 256 = 1024 pixels a side.
    if (std::max(slot->metrics.width, slot->metrics.height) > 4 * kMaxPixelSize * 64) return nullptr;
    // The strength is a 25th of the size, in 64ths: at 50 pixels it is 128, or 2 pixels. It needs
    // an outline, hence the loading without bitmaps.
    if (bold) FT_Outline_Embolden(&slot->outline, pixelSize * 64 / 25);
    return FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 ? slot : nullptr;
  }

  /// Of the font that owns this face, fallbacks included.
  std::unordered_map<char32_t, float> advances;

 private:
  struct Close {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
  };

  float InEms(long units) const { return static_cast<float>(units) / static_cast<float>(_face->units_per_EM); }

  // The order of these three matters: members die in reverse, so the face closes before its bytes
  // and the library go.
  Ref<FreeType> _freeType = &Global<FreeType>();
  Bytes _file;
  std::unique_ptr<FT_FaceRec, Close> _face;
};

/// Packs glyphs on shelves. It doubles when it is full, and at its largest starts afresh.
class Font::GlyphAtlas {
 public:
  GlyphAtlas() { _texture->SetWrapMode(TextureWrap::Clamp); }

  Glyph Add(const FT_GlyphSlotRec& slot) {
    const FT_Bitmap& bitmap = slot.bitmap;
    // A clear rim keeps the neighbours out when the glyph is filtered.
    const Vec2i cell(bitmap.width + 2, bitmap.rows + 2);
    // A cell of at most half the largest side fits an emptied atlas, which is what lets the loop
    // in `Reserve` end.
    if (std::max(cell.x, cell.y) > kLargestSide / 2) return {};
    // Reserving may replace the pixels, so the span over them is taken afterwards.
    const Vec2i corner = Reserve(cell);
    const std::span<uint8_t> texels = _texture->Pixels().Data();
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      // FreeType's rows run from the top down and the atlas's from the bottom up, so the last row
      // is copied first.
      const uint8_t* from = bitmap.buffer + static_cast<ptrdiff_t>(bitmap.rows - 1 - row) * bitmap.pitch;
      std::copy_n(from, bitmap.width, &texels[(corner.y + 1 + row) * side + corner.x + 1]);
    }
    _changed = true;
    // The box takes in the rim. With a top of 10 and 12 rows the cell is 14 high, and the box runs
    // from -3 to 11.
    const Vec2 low(slot.bitmap_left - 1, slot.bitmap_top + 1 - cell.y);
    return {Rect::FromMinMax(low, low + Vec2(cell)), corner};
  }

  Ref<ImageTexture> Committed() {
    if (std::exchange(_changed, false)) _texture->Commit();
    return _texture;
  }

  std::unordered_map<uint64_t, Glyph> glyphs;
  int side = 256;
  uint32_t version = 0;

 private:
  static constexpr int kLargestSide = 2048;

  struct Shelf {
    int y, height, used;
  };

  Vec2i Reserve(Vec2i cell) {
    // Heights round up to a multiple of 8, so 13 and 16 share a shelf while 17 needs one of 24.
    const int height = (cell.y + 7) / 8 * 8;
    for (;; MakeRoom()) {
      for (Shelf& shelf : _shelves) {
        if (shelf.height == height && shelf.used + cell.x <= side) {
          return {std::exchange(shelf.used, shelf.used + cell.x), shelf.y};
        }
      }
      const int y = _shelves.empty() ? 0 : _shelves.back().y + _shelves.back().height;
      if (y + height > side || cell.x > side) continue;
      _shelves.push_back({y, height, cell.x});
      return {0, y};
    }
  }

  // Growing keeps the old pixels at the same texels, so cached glyphs stay right and the shelves
  // just get longer. At the largest size the glyphs and shelves are dropped together, since their
  // places will be reused.
  void MakeRoom() {
    ++version;
    const bool grows = side < kLargestSide;
    if (grows) side *= 2;
    Bitmap pixels(side, side, PixelFormat::Alpha8);
    if (grows) {
      pixels.Paste(_texture->Pixels(), 0, 0);
    } else {
      glyphs.clear();
      _shelves.clear();
    }
    _texture->SetPixels(std::move(pixels));
  }

  Ref<ImageTexture> _texture = MakeRef<ImageTexture>(side, side, PixelFormat::Alpha8);
  std::vector<Shelf> _shelves;
  bool _changed = false;
};

Font::Font() : _atlas(std::make_unique<GlyphAtlas>()) {}

Font::Font(std::span<const uint8_t> file) : Font() { _face = MakeRef<Face>(Bytes(file.begin(), file.end())); }

Font::~Font() = default;

Ref<Font> Font::BuiltIn() { return BuiltInAssets::Load<Font>(kBuiltInPath); }

std::string Font::BuiltInFile() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }

Font::Face& Font::OwnFace() const { return _face ? *_face : Global<Face>(); }

Font::Face& Font::FaceFor(char32_t code) const {
  return OwnFace().Has(code) || !Global<Face>().Has(code) ? OwnFace() : Global<Face>();
}

float Font::Ascent() const { return OwnFace().Ascent(); }
float Font::LineHeight() const { return OwnFace().LineHeight(); }
bool Font::HasCharacter(char32_t code) const { return FaceFor(code).Has(code); }

float Font::Advance(char32_t code) const {
  const auto [entry, isNew] = OwnFace().advances.try_emplace(code);
  if (isNew) entry->second = FaceFor(code).Advance(code);
  return entry->second;
}

Glyph Font::GlyphOf(char32_t code, int pixelSize, bool bold) {
  pixelSize = Clamp(pixelSize, 1, kMaxPixelSize);
  // The code fills the upper half, the size the bits from 1 up and bold bit 0. Bold at 20 pixels
  // gives a lower half of 41.
  const uint64_t key = uint64_t{code} << 32 | static_cast<uint32_t>(pixelSize) << 1 | bold;
  if (const auto found = _atlas->glyphs.find(key); found != _atlas->glyphs.end()) return found->second;
  const FT_GlyphSlot slot = FaceFor(code).Render(code, pixelSize, bold);
  const Glyph glyph = slot && slot->bitmap.width > 0 ? _atlas->Add(*slot) : Glyph{};
  // Blanks and failures are cached too, as empty glyphs. The entry is made after `Add`, which may
  // clear the map.
  return _atlas->glyphs[key] = glyph;
}

Ref<ImageTexture> Font::Atlas() { return _atlas->Committed(); }
int Font::AtlasSize() const { return _atlas->side; }
uint32_t Font::AtlasVersion() const { return _atlas->version; }

void DescribeFont(reflect::Registry& types) {
  types.Class<Font, Asset>("Font").StaticMethod("BuiltIn", &Font::BuiltIn);
}

}  // namespace quorvel
