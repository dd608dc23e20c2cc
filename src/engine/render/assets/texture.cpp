/*
 * Keeps pixels in main memory and hands them to OpenGL lazily. Setters and commits leave flags
 * behind and raise the shared counter gl::Gpu::textureChanges; the GL calls wait for Bind, which
 * uploads, applies sampling and builds mipmaps, in that order and as far as the flags ask. Image
 * textures take new pixels through SetPixels and Commit, while cube textures take their faces
 * once, at construction. The one-pixel built-ins share one global BlankTextures and are made on
 * first use. The functions at the end register the types and their modes for reflection.
 */
#include "engine/render/assets/texture.h"

#include <epoxy/gl.h>

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/render/built_in.h"
#include "engine/render/draw.h"
#include "engine/render/gl/gpu.h"
#include "engine/render/quality.h"

namespace quorvel {
namespace {

// The slots behind the built-in textures, shared through Global. An accessor fills its slot when
// it is first asked.
struct BlankTextures {
  Ref<ImageTexture> white, black, gray, clear, normal;
  Ref<CubeTexture> cube;
};

Bitmap OnePixel(Color32 color) {
  Bitmap pixel(1, 1);
  pixel.Fill(color);
  return pixel;
}

// The slot comes as a pointer to member, so one function serves all five accessors. The pixel is
// made only if KeepBuiltIn finds the slot empty.
Ref<ImageTexture> Blank(Ref<ImageTexture> BlankTextures::*slot, std::string_view path, Color32 color) {
  return KeepBuiltIn(Global<BlankTextures>().*slot, path, [=] { return MakeRef<ImageTexture>(OnePixel(color)); });
}

// Fills level 0 only. Alpha8 travels in the red channel of a GL_R8 texture, and
// ImageTexture::Upload swizzles it back to alpha.
void UploadPixels(GLenum target, const Bitmap& pixels) {
  const bool isAlpha = pixels.Format() == PixelFormat::Alpha8;
  const GLenum layout = isAlpha ? GL_RED : pixels.Format() == PixelFormat::Rgb24 ? GL_RGB : GL_RGBA;
  glTexImage2D(target, 0, isAlpha ? GL_R8 : layout, pixels.Width(), pixels.Height(), 0, layout, GL_UNSIGNED_BYTE,
               pixels.Data().data());
}

// With size 4, Repeat takes place 4 to 0. Mirror has period 8, so 4 becomes 8 - 1 - 4 = 3, and -1
// becomes 7 and then 0: the edge pixel shows twice.
int WrapPlace(int place, int size, TextureWrap wrap) {
  if (wrap == TextureWrap::Clamp || size == 0) return Clamp(place, 0, size - 1);
  const int period = wrap == TextureWrap::Mirror ? 2 * size : size;
  // A remainder of a negative number is negative or zero in C++, hence the second round: -5 with
  // period 4 gives -1, then 3.
  const int inPeriod = (place % period + period) % period;
  return inPeriod < size ? inPeriod : period - 1 - inPeriod;
}

}  // namespace

// Needs no upload: sampling parameters are separate from the pixels, so Bind can set them alone.
// Setting the present value again changes nothing.
void Texture::SetFilter(TextureFilter filter) {
  if (std::exchange(_filter, filter) == filter) return;
  _isSamplingStale = true;
  ++gl::Gpu::textureChanges;
}

void Texture::SetWrapMode(TextureWrap wrap) {
  if (std::exchange(_wrap, wrap) == wrap) return;
  _isSamplingStale = true;
  ++gl::Gpu::textureChanges;
}

// Marks the whole texture stale, not just its sampling, so that Bind renews the minifying filter
// and the levels together.
void Texture::SetHasMipmaps(bool hasMipmaps) {
  if (std::exchange(_hasMipmaps, hasMipmaps) != hasMipmaps) MarkStale();
}

void Texture::MarkStale() {
  _isStale = true;
  ++gl::Gpu::textureChanges;
}

void Texture::Bind() {
  const GLenum target = IsCube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  // Tested before Get, so that a texture still without a driver name is uploaded whatever its flag
  // says.
  _isStale |= !_name;
  glBindTexture(target, _name.Get());
  if (std::exchange(_isStale, false)) {
    Upload();
    // New pixels in level 0 outdate the levels computed from the former ones.
    _areMipmapsStale = _isSamplingStale = true;
  }
  if (std::exchange(_isSamplingStale, false)) ApplySampling();
  // Comes after the upload because the levels are computed from level 0. While mipmaps are off,
  // the flag stays raised for later.
  if (_hasMipmaps && CanFilter() && std::exchange(_areMipmapsStale, false)) glGenerateMipmap(target);
}

void Texture::ApplySampling() {
  const GLenum target = IsCube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  const bool isSmooth = _filter != TextureFilter::Point && CanFilter();
  const GLint magnify = isSmooth ? GL_LINEAR : GL_NEAREST;
  // Bilinear smooths within the nearest level; Trilinear also blends two neighboring levels.
  const GLint betweenLevels = !isSmooth                             ? GL_NEAREST_MIPMAP_NEAREST
                              : _filter == TextureFilter::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                                    : GL_LINEAR_MIPMAP_NEAREST;
  const GLint wrap = _wrap == TextureWrap::Clamp    ? GL_CLAMP_TO_EDGE
                     : _wrap == TextureWrap::Mirror ? GL_MIRRORED_REPEAT
                                                    : GL_REPEAT;
  const bool usesMipmaps = _hasMipmaps && CanFilter();
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magnify);
  // Without mipmaps the filter must not name levels, or GL would treat the texture as incomplete.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, usesMipmaps ? betweenLevels : magnify);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
  if (!usesMipmaps) return;

  const QualityStore& quality = QualityStore::Current();
  if (quality.masterTextureLimit > 0) glTexParameteri(target, GL_TEXTURE_MIN_LOD, quality.masterTextureLimit);
  if (isSmooth && quality.anisotropicFiltering > 0 && gl::Gpu::Current().hasAnisotropy) {
    // Setting 1 allows 4 samples, anything higher 8.
    glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, quality.anisotropicFiltering == 1 ? 4 : 8);
  }
}

ImageTexture::ImageTexture(int width, int height, PixelFormat format, bool hasMipmaps)
    : ImageTexture(Bitmap(width, height, format), hasMipmaps) {}

ImageTexture::ImageTexture(Bitmap pixels, bool hasMipmaps) {
  _hasMipmaps = hasMipmaps;
  SetPixels(std::move(pixels));
}

Ref<ImageTexture> ImageTexture::White() { return Blank(&BlankTextures::white, "textures/white", {255, 255, 255, 255}); }
Ref<ImageTexture> ImageTexture::Black() { return Blank(&BlankTextures::black, "textures/black", {0, 0, 0, 255}); }
Ref<ImageTexture> ImageTexture::Gray() { return Blank(&BlankTextures::gray, "textures/gray", {128, 128, 128, 255}); }
Ref<ImageTexture> ImageTexture::Clear() { return Blank(&BlankTextures::clear, "textures/clear", {}); }
Ref<ImageTexture> ImageTexture::FlatNormal() {
  return Blank(&BlankTextures::normal, "textures/normal", {128, 128, 255, 255});
}

Bitmap& ImageTexture::Pixels() {
  if (!_isReadable) Fail("Texture \"{}\" is not readable", Name());
  return _pixels;
}

void ImageTexture::SetPixels(Bitmap pixels) {
  _pixels = std::move(pixels);
  // Must precede Commit, which goes through Pixels and would throw if the former copy had been
  // given up.
  _isReadable = true;
  Commit();
}

Vec2i ImageTexture::Wrapped(int x, int y) const { return {WrapPlace(x, _width, _wrap), WrapPlace(y, _height, _wrap)}; }

Color ImageTexture::PixelAt(int x, int y) {
  const Vec2i place = Wrapped(x, y);
  return Pixels().Pixel(place.x, place.y).ToColor();
}

void ImageTexture::SetPixelAt(int x, int y, Color color) {
  const Vec2i place = Wrapped(x, y);
  Pixels().SetPixel(place.x, place.y, Color32::From(color));
}

void ImageTexture::ReadFromTarget(Rect area, int x, int y) { Pixels().Paste(Draw::Read(area), x, y); }

bool ImageTexture::Load(std::span<const uint8_t> file) {
  // Decoding finishes before SetPixels starts, so a file that fails to decode leaves the former
  // pixels in place.
  return Guarded([&] { SetPixels(Bitmap::Decode(file)); });
}

void ImageTexture::Commit(bool staysReadable) {
  // Throws through Pixels once the copy is given up: after Commit(false), another Commit fails
  // until SetPixels brings new pixels.
  _format = Pixels().Format();
  _width = _pixels.Width();
  _height = _pixels.Height();
  // Clearing the flag frees nothing yet, since Upload still needs the pixels.
  _isReadable = staysReadable;
  MarkStale();
}

void ImageTexture::CopyUnstored(const Asset& original) {
  // The cast is unchecked, so the original must be an ImageTexture.
  const auto& texture = static_cast<const ImageTexture&>(original);
  if (!texture._isReadable) Fail("Texture \"{}\" is not readable", texture.Name());
  SetPixels(texture._pixels);
}

void ImageTexture::Upload() {
  // The copy was freed after an earlier upload. The driver texture keeps its content, and Bind
  // goes on to sampling and mipmaps.
  if (!_isReadable && _pixels.Data().empty()) return;
  UploadPixels(GL_TEXTURE_2D, _pixels);
  const bool isAlpha = _pixels.Format() == PixelFormat::Alpha8;
  // Alpha8 reads as white with the stored byte as alpha. The other formats set the plain order
  // again, because SetPixels may change the format of a texture that was Alpha8 before.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, isAlpha ? GL_ONE : GL_RED);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, isAlpha ? GL_ONE : GL_GREEN);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, isAlpha ? GL_ONE : GL_BLUE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, isAlpha ? GL_RED : GL_ALPHA);
  if (!_isReadable) _pixels = {};
}

CubeTexture::CubeTexture(std::array<Bitmap, 6> faces) {
  _width = _height = faces[0].Width();
  _wrap = TextureWrap::Clamp;
  _hasMipmaps = true;
  for (size_t face = 0; face < faces.size(); ++face) {
    // Comparing both sides with the first face's width checks squareness and equal size at once.
    if (faces[face].Width() != _width || faces[face].Height() != _width) {
      Fail<RangeFailure>("The faces of a cube texture must be equal squares");
    }
    // The device takes a cube's faces top row first.
    _faces[face] = Bitmap(_width, _width);
    // With side 4, row 0 takes source row 3. The target is a new bitmap, so no source row is
    // overwritten before it is read.
    for (int y = 0; y < _width; ++y) {
      for (int x = 0; x < _width; ++x) _faces[face].SetPixel(x, y, faces[face].Pixel(x, _width - 1 - y));
    }
  }
}

Ref<CubeTexture> CubeTexture::FromStrip(const Bitmap& strip) {
  const int side = strip.Height();
  if (strip.Width() != 6 * side) Fail<FormatFailure>("A cube strip must be six times as wide as it is high");
  std::array<Bitmap, 6> faces;
  for (int face = 0; face < 6; ++face) {
    faces[face] = Bitmap(side, side);
    // With side 2, face 3 is pasted at x = -6, which brings columns 6 and 7 of the strip to 0 and
    // 1.
    faces[face].Paste(strip, -face * side, 0);
  }
  return MakeRef<CubeTexture>(std::move(faces));
}

Ref<CubeTexture> CubeTexture::Black() {
  return KeepBuiltIn(Global<BlankTextures>().cube, "textures/black_cube", [] {
    std::array<Bitmap, 6> faces;
    faces.fill(OnePixel({0, 0, 0, 255}));
    return MakeRef<CubeTexture>(std::move(faces));
  });
}

void CubeTexture::Upload() {
  // The six GL face targets are consecutive, in the same order as the faces.
  for (GLenum face = 0; face < 6; ++face) UploadPixels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, _faces[face]);
}

void DescribeTextureModes(reflect::Registry& types) {
  types.Enum<TextureFilter::Point, TextureFilter::Bilinear, TextureFilter::Trilinear>("TextureFilter");
  types.Enum<TextureWrap::Repeat, TextureWrap::Clamp, TextureWrap::Mirror>("TextureWrap");
}

void DescribeTextures(reflect::Registry& types) {
  using reflect::kStored;
  // The sampling settings are stored; the size is read-only and follows from the pixels.
  types.Class<Texture, Asset>("Texture")
      .Property("Width", &Texture::Width)
      .Property("Height", &Texture::Height)
      .Property("Filter", &Texture::Filter, &Texture::SetFilter, kStored)
      .Property("WrapMode", &Texture::WrapMode, &Texture::SetWrapMode, kStored)
      .Property("HasMipmaps", &Texture::HasMipmaps, &Texture::SetHasMipmaps, kStored);
  types.Class<CubeTexture, Texture>("CubeTexture");
  types.Class<ImageTexture, Texture>("ImageTexture")
      .Constructor<int, int, PixelFormat, bool>(Defaults(PixelFormat::Rgba32, false))
      .StaticProperty("White", &ImageTexture::White)
      .StaticProperty("Black", &ImageTexture::Black)
      .Property("Format", &ImageTexture::Format)
      .Property("IsReadable", &ImageTexture::IsReadable)
      .Method("PixelAt", &ImageTexture::PixelAt)
      .Method("SetPixelAt", &ImageTexture::SetPixelAt)
      .Method("ReadFromTarget", &ImageTexture::ReadFromTarget, Defaults(0, 0))
      .Method("Load", &ImageTexture::Load)
      .Method("Commit", &ImageTexture::Commit, Defaults(true))
      .Method("EncodePng", [](ImageTexture& self) {
        const std::vector<uint8_t> file = self.Pixels().EncodePng();
        return std::string(file.begin(), file.end());
      });
}

}  // namespace quorvel
