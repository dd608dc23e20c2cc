#pragma once

#include <array>

#include "engine/assets/asset.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/render/assets/bitmap.h"
#include "engine/render/gl/name.h"

namespace quorvel {

enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Repeat, Clamp, Mirror };

/// What a shader samples. Bytes reach the shader unconverted, and row 0 is at v = 0.
class Texture : public Asset {
 public:
  int Width() const { return _width; }
  int Height() const { return _height; }
  TextureFilter Filter() const { return _filter; }
  void SetFilter(TextureFilter filter);
  TextureWrap WrapMode() const { return _wrap; }
  void SetWrapMode(TextureWrap wrap);
  bool HasMipmaps() const { return _hasMipmaps; }
  void SetHasMipmaps(bool hasMipmaps);
  virtual bool IsCube() const { return false; }

  /// For the device: binds it to the active unit, uploading what has changed.
  void Bind();

 protected:
  /// Fills the bound driver texture.
  virtual void Upload() = 0;
  virtual bool CanFilter() const { return true; }

  /// Has the next `Bind` upload again.
  void MarkStale();

  int _width = 0;
  int _height = 0;
  TextureWrap _wrap = TextureWrap::Repeat;
  bool _hasMipmaps = false;
  bool _isStale = true;
  bool _areMipmapsStale = true;
  gl::Name _name{gl::Name::Kind::Texture};

 private:
  void ApplySampling();

  TextureFilter _filter = TextureFilter::Bilinear;
  bool _isSamplingStale = true;
};

/// A texture whose pixels come from main memory. Changes show after `Commit`.
class ImageTexture : public Texture {
 public:
  ImageTexture() : ImageTexture(1, 1) {}
  ImageTexture(int width, int height, PixelFormat format = PixelFormat::Rgba32, bool hasMipmaps = false);
  explicit ImageTexture(Bitmap pixels, bool hasMipmaps = false);

  /// One shared pixel each. `FlatNormal` is (0.5, 0.5, 1).
  static Ref<ImageTexture> White();
  static Ref<ImageTexture> Black();
  static Ref<ImageTexture> Gray();
  static Ref<ImageTexture> Clear();
  static Ref<ImageTexture> FlatNormal();

  PixelFormat Format() const { return _format; }
  bool IsReadable() const { return _isReadable; }
  /// Throws when it is not readable, as do all that read or write pixels.
  Bitmap& Pixels();
  /// Replaces size, format and content, and commits.
  void SetPixels(Bitmap pixels);
  /// Places outside follow the wrap mode.
  Color PixelAt(int x, int y);
  void SetPixelAt(int x, int y, Color color);
  /// Copies `area`, in pixels of the active target, to (x, y).
  void ReadFromTarget(Rect area, int x, int y);
  /// Replaces the content from an image file; a damaged one is logged and answers false.
  bool Load(std::span<const uint8_t> file);
  /// Shows the changes. Without `staysReadable` the copy in main memory is freed once it is uploaded.
  void Commit(bool staysReadable = true);
  void CopyUnstored(const Asset& original) override;

 protected:
  void Upload() override;

 private:
  Vec2i Wrapped(int x, int y) const;

  Bitmap _pixels;
  PixelFormat _format = PixelFormat::Rgba32;
  bool _isReadable = true;
};

/// Six square faces, sampled by direction.
class CubeTexture : public Texture {
 public:
  /// In the order +x, -x, +y, -y, +z, -z, each upright as seen from inside; throws unless they are equal squares.
  explicit CubeTexture(std::array<Bitmap, 6> faces);
  /// The six faces side by side.
  static Ref<CubeTexture> FromStrip(const Bitmap& strip);
  static Ref<CubeTexture> Black();

  bool IsCube() const override { return true; }

 protected:
  void Upload() override;

 private:
  std::array<Bitmap, 6> _faces;
};

void DescribeTextureModes(reflect::Registry& types);
void DescribeTextures(reflect::Registry& types);

}  // namespace quorvel
