#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// The value is the number of bytes in a pixel. `Alpha8` reads as white with that alpha.
enum class PixelFormat { Alpha8 = 1, Rgb24 = 3, Rgba32 = 4 };

/// A picture in main memory: tightly packed rows, the bottom one first.
class Bitmap {
 public:
  static constexpr int kMaxSide = 16384;

  Bitmap() = default;
  /// All bytes zero. Throws for a side outside 0..`kMaxSide`.
  Bitmap(int width, int height, PixelFormat format = PixelFormat::Rgba32);

  /// From a PNG, JPEG, GIF (its first frame) or TGA file; throws when it is damaged.
  static Bitmap Decode(std::span<const uint8_t> file);
  std::vector<uint8_t> EncodePng() const;
  std::vector<uint8_t> EncodeJpeg(int quality = 75) const;

  int Width() const { return _width; }
  int Height() const { return _height; }
  PixelFormat Format() const { return _format; }
  size_t RowSize() const { return static_cast<size_t>(_width) * static_cast<size_t>(_format); }
  std::span<uint8_t> Data() { return _data; }
  std::span<const uint8_t> Data() const { return _data; }

  /// These throw outside the picture.
  Color32 Pixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);

  void Fill(Color32 color);
  /// Copies `source` with its lower left corner at (x, y); what falls outside is dropped.
  void Paste(const Bitmap& source, int x, int y);

 private:
  size_t Offset(int x, int y) const;

  int _width = 0;
  int _height = 0;
  PixelFormat _format = PixelFormat::Rgba32;
  std::vector<uint8_t> _data;
};

void DescribePixelFormat(reflect::Registry& types);

}  // namespace quorvel
