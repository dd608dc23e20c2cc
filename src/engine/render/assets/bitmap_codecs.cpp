/*
 * Turns image files into bitmaps, and bitmaps into PNG or JPEG bytes. `Decode` picks a codec by
 * the first bytes, checks the size in the header and then hands the file to SDL_image; what
 * matches no signature goes to the TGA reader here. `Encode` copies a picture into the wanted
 * format and lets SDL_image write it into a byte vector. SDL surfaces start with the top row and
 * bitmaps with the bottom one, so rows are turned over both ways.
 */
#include <SDL_image.h>

#include <cstring>

#include "engine/base/bytes.h"
#include "engine/render/assets/bitmap.h"

namespace quorvel {
namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface Own(SDL_Surface* surface) {
  if (!surface) Fail<FormatFailure>("Damaged image: {}", SDL_GetError());
  return {surface, SDL_FreeSurface};
}

// Steps by `pitch`, since SDL may pad its rows. In a surface 4 high, row 0 from the bottom is
// surface row 3.
uint8_t* RowFromBottom(SDL_Surface& surface, int y) {
  return static_cast<uint8_t*>(surface.pixels) + static_cast<size_t>(surface.h - 1 - y) * surface.pitch;
}

int BigEndian16(ByteView file, size_t at) { return At(file, at) << 8 | At(file, at + 1); }
int LittleEndian16(ByteView file, size_t at) { return At(file, at + 1) << 8 | At(file, at); }

void CheckSize(int width, int height) {
  if (std::min(width, height) < 1 || std::max(width, height) > Bitmap::kMaxSide) {
    Fail<FormatFailure>("Damaged image: it claims to be {} by {}", width, height);
  }
}

// The codecs allocate whatever a header claims, so each size is checked first.

void CheckPng(ByteView file) {
  // The sides are 32-bit numbers. Anything in an upper half means at least 65536, beyond
  // `kMaxSide`; with both at zero the lower halves are the whole size.
  if (BigEndian16(file, 16) != 0 || BigEndian16(file, 20) != 0) Fail<FormatFailure>("Damaged image: it is too large");
  CheckSize(BigEndian16(file, 18), BigEndian16(file, 22));
}

void CheckJpeg(ByteView file) {
  // Frame headers are 0xC0 to 0xCF without 0xC4, 0xC8 and 0xCC, which have other uses.
  const auto startsFrame = [](int marker) { return (marker & 0xF0) == 0xC0 && (marker == 0xC0 || marker % 4 != 0); };
  // Starts behind the two-byte start marker and walks from segment to segment. A segment's length
  // counts itself but not its marker, so a length of 16 moves on by 18. A second 0xFF is padding
  // and moves on by one.
  size_t at = 2;
  while (!startsFrame(At(file, at + 1))) at += file[at + 1] == 0xFF ? 1 : 2 + BigEndian16(file, at + 2);
  CheckSize(BigEndian16(file, at + 7), BigEndian16(file, at + 5));
  // The codec pads a cut file with grey and calls that success.
  constexpr uint8_t kEnd[] = {0xFF, 0xD9};
  if (std::ranges::search(file.subspan(at), kEnd).empty()) Fail<FormatFailure>("Damaged image: it is cut short");
}

void CheckGif(ByteView file) {
  // A colour table may follow the 13 fixed bytes. It has 3 * 2^(n + 1) bytes, which is 6 << n: 768
  // for n = 7.
  size_t at = 13 + (At(file, 10) & 0x80 ? 6u << (file[10] & 7) : 0);
  while (At(file, at) == '!') {
    // An extension is two bytes and then blocks, each led by its length; a length of zero ends it.
    for (at += 2; At(file, at) != 0;) at += 1 + file[at];
    ++at;
  }
  if (file[at] != ',') Fail<FormatFailure>("Damaged image: it has no frame");
  CheckSize(LittleEndian16(file, at + 5), LittleEndian16(file, at + 7));
}

Bitmap DecodeWithCodec(ByteView file, const char* type) {
  const Surface loaded = Own(IMG_LoadTyped_RW(SDL_RWFromConstMem(file.data(), ToInt(double(file.size()))), 1, type));
  const Surface rgba = Own(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  Bitmap bitmap(rgba->w, rgba->h);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(&bitmap.Data()[y * bitmap.RowSize()], RowFromBottom(*rgba, y), bitmap.RowSize());
  }
  return bitmap;
}

/// Grey and true-colour, plain or run-length coded. The codec's own reader does not notice a cut file.
Bitmap DecodeTga(ByteView file) {
  constexpr size_t kHeaderSize = 18;
  constexpr size_t kLongestRun = 128;
  const int type = At(file, 2);
  const size_t pixelSize = At(file, 16) / 8;
  const bool isGrey = (type & ~8) == 3 && pixelSize == 1;
  // Bit 8 of the type marks run-length coding, so 10 and 11 pass as 2 (true colour) and 3 (grey).
  if (file[1] != 0 || !(isGrey || ((type & ~8) == 2 && (pixelSize == 3 || pixelSize == 4)))) {
    Fail<FormatFailure>("Not an image of a known kind");
  }
  const int width = LittleEndian16(file, 12), height = LittleEndian16(file, 14);
  CheckSize(width, height);
  const bool isCoded = type & 8, startsAtTop = At(file, 17) & 0x20;
  const size_t count = static_cast<size_t>(width) * height;
  // A coded packet yields at most 128 pixels and a plain pixel takes at least a byte, so a header
  // that claims more than the file can hold fails before the bitmap is allocated.
  if (count / (isCoded ? kLongestRun : 1) > file.size()) Fail<FormatFailure>("Damaged image: it is cut short");

  Bitmap bitmap(width, height);
  size_t at = kHeaderSize + file[0];
  for (size_t done = 0; done < count;) {
    // The top bit says that one pixel repeats, the other seven hold the count less one: 0x82
    // repeats a pixel three times. Plain files are read as packets of one pixel.
    const int packet = isCoded ? At(file, at++) : 0;
    const bool repeats = packet & 0x80;
    for (int left = packet & 0x7F; left >= 0 && done < count; --left, ++done) {
      // Reading the pixel's last byte through `At` comes first, so that the unchecked reads of its
      // other bytes stay inside the file.
      const uint8_t last = At(file, at + pixelSize - 1);
      const Color32 color = isGrey
                                ? Color32{last, last, last, 255}
                                : Color32{file[at + 2], file[at + 1], file[at], pixelSize == 4 ? last : uint8_t{255}};
      const int row = static_cast<int>(done / width);
      bitmap.SetPixel(static_cast<int>(done % width), startsAtTop ? height - 1 - row : row, color);
      // A run stays on its pixel until the last copy is made; other packets move on every time.
      if (!repeats || left == 0) at += pixelSize;
    }
  }
  return bitmap;
}

template <class Save>
Bytes Encode(const Bitmap& source, PixelFormat format, Save save) {
  Bitmap bitmap(source.Width(), source.Height(), format);
  bitmap.Paste(source, 0, 0);
  if (bitmap.Data().empty()) Fail<RangeFailure>("An empty picture cannot be encoded");
  const Surface surface = Own(
      SDL_CreateRGBSurfaceWithFormat(0, bitmap.Width(), bitmap.Height(), 0,
                                     format == PixelFormat::Rgb24 ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32));
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::memcpy(RowFromBottom(*surface, y), &bitmap.Data()[y * bitmap.RowSize()], bitmap.RowSize());
  }

  Bytes file;
  SDL_RWops sink{};
  // The sink points at the local `file`, and both live on this stack frame. The savers therefore
  // pass 0 to SDL_image, so that it does not close the sink.
  sink.hidden.unknown.data1 = &file;
  sink.seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
    return static_cast<Bytes*>(self->hidden.unknown.data1)->size();
  };
  sink.write = [](SDL_RWops* self, const void* data, size_t size, size_t count) {
    Bytes& bytes = *static_cast<Bytes*>(self->hidden.unknown.data1);
    bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size * count);
    return count;
  };
  if (save(surface.get(), &sink) != 0) Fail("Cannot encode an image: {}", SDL_GetError());
  return file;
}

}  // namespace

Bitmap Bitmap::Decode(ByteView file) {
  struct Codec {
    std::string_view signature;
    const char* type;
    void (*check)(ByteView);
  };
  static constexpr Codec kCodecs[] = {
      {"\x89PNG", "PNG", CheckPng}, {"\xFF\xD8", "JPG", CheckJpeg}, {"GIF8", "GIF", CheckGif}};

  const std::string_view start(reinterpret_cast<const char*>(file.data()), file.size());
  try {
    for (const Codec& codec : kCodecs) {
      if (!start.starts_with(codec.signature)) continue;
      codec.check(file);
      return DecodeWithCodec(file, codec.type);
    }
    // TGA has no signature at its start, so it can only be tried last.
    return DecodeTga(file);
  } catch (const RangeFailure&) {
    Fail<FormatFailure>("Damaged image: it is cut short");
  }
}

Bytes Bitmap::EncodePng() const {
  // PNG is written here as RGB or RGBA, so an `Alpha8` picture becomes white with its alpha.
  return Encode(*this, _format == PixelFormat::Rgb24 ? _format : PixelFormat::Rgba32,
                [](SDL_Surface* surface, SDL_RWops* sink) { return IMG_SavePNG_RW(surface, sink, 0); });
}

Bytes Bitmap::EncodeJpeg(int quality) const {
  return Encode(*this, PixelFormat::Rgb24, [quality](SDL_Surface* surface, SDL_RWops* sink) {
    return IMG_SaveJPG_RW(surface, sink, 0, Clamp(quality, 1, 100));
  });
}

}  // namespace quorvel
