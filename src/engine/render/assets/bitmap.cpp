/*
 * Builds pictures and reads and writes their pixels. The constructor fixes size and format, and
 * with them the length of the byte buffer. `Offset` turns a checked (x, y) into an index into that
 * buffer. `Pixel` and `SetPixel` convert between the stored bytes and a `Color32`, and `Paste`
 * goes through them when the two formats differ.
 */
#include "engine/render/assets/bitmap.h"

#include <cstring>

#include "engine/reflect/registry.h"

namespace quorvel {

Bitmap::Bitmap(int width, int height, PixelFormat format) : _width(width), _height(height), _format(format) {
  if (std::min(width, height) < 0 || std::max(width, height) > kMaxSide) {
    Fail<RangeFailure>("A picture cannot be {} by {}", width, height);
  }
  // The format's value is a factor in byte offsets, so an integer cast to it, such as 2, must be
  // stopped here.
  if (format != PixelFormat::Alpha8 && format != PixelFormat::Rgb24 && format != PixelFormat::Rgba32) {
    Fail<RangeFailure>("{} is no pixel format", static_cast<int>(format));
  }
  _data.resize(RowSize() * height);
}

size_t Bitmap::Offset(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) {
    Fail<RangeFailure>("({}, {}) is outside a picture of {} by {}", x, y, _width, _height);
  }
  // In an `Rgb24` picture 10 wide a row takes 30 bytes, so (2, 1) is at 30 + 6 = 36.
  return RowSize() * y + static_cast<size_t>(_format) * x;
}

Color32 Bitmap::Pixel(int x, int y) const {
  const uint8_t* pixel = &_data[Offset(x, y)];
  if (_format == PixelFormat::Alpha8) return {255, 255, 255, pixel[0]};
  return {pixel[0], pixel[1], pixel[2], _format == PixelFormat::Rgba32 ? pixel[3] : uint8_t{255}};
}

void Bitmap::SetPixel(int x, int y, Color32 color) {
  const uint8_t channels[] = {color.r, color.g, color.b, color.a};
  std::memcpy(&_data[Offset(x, y)], channels + (_format == PixelFormat::Alpha8 ? 3 : 0), static_cast<size_t>(_format));
}

void Bitmap::Fill(Color32 color) {
  for (int y = 0; y < _height; ++y) {
    for (int x = 0; x < _width; ++x) SetPixel(x, y, color);
  }
}

void Bitmap::Paste(const Bitmap& source, int x, int y) {
  // Keeps the sums below from overflowing. A picture moved by `kMaxSide` already misses this one
  // entirely, so the result stays the same.
  x = Clamp(x, -kMaxSide, kMaxSide);
  y = Clamp(y, -kMaxSide, kMaxSide);
  const int left = std::max(x, 0);
  const int right = std::min(x + source._width, _width);
  if (left >= right) return;
  for (int row = std::max(y, 0); row < std::min(y + source._height, _height); ++row) {
    if (source._format == _format) {
      std::memmove(&_data[Offset(left, row)], &source._data[source.Offset(left - x, row - y)],
                   static_cast<size_t>(_format) * (right - left));
    } else {
      for (int column = left; column < right; ++column) SetPixel(column, row, source.Pixel(column - x, row - y));
    }
  }
}

void DescribePixelFormat(reflect::Registry& types) {
  types.Enum<PixelFormat::Alpha8, PixelFormat::Rgb24, PixelFormat::Rgba32>("PixelFormat");
}

}  // namespace quorvel
