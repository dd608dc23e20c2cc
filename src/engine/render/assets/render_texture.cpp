#include "engine/render/assets/render_texture.h"

#include <epoxy/gl.h>

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/draw.h"
#include "engine/render/gl/gpu.h"

namespace quorvel {
namespace {

constexpr int kIdleFramesKept = 15;

struct Pool {
  struct Idle {
    Ref<RenderTexture> texture;
    int frames = 0;
  };
  std::vector<Idle> idle;
  std::vector<Weak<RenderTexture>> borrowed;
};

int RoundedDepth(int bits) { return bits <= 0 ? 0 : bits <= 16 ? 16 : bits <= 24 ? 24 : 32; }

GLenum DepthStorageOf(int bits) {
  return bits == 16 ? GL_DEPTH_COMPONENT16 : bits == 24 ? GL_DEPTH24_STENCIL8 : GL_DEPTH32F_STENCIL8;
}

GLenum StorageOf(TargetFormat format) {
  const bool hasHalves = gl::Gpu::Current().hasHalfFloatTargets;
  switch (format) {
    case TargetFormat::Depth:
      return GL_DEPTH_COMPONENT24;
    case TargetFormat::ArgbHalf:
    case TargetFormat::DefaultHdr:
      return hasHalves ? GL_RGBA16F : GL_RGBA8;
    case TargetFormat::RgHalf:
      return hasHalves ? GL_RG16F : GL_RGBA8;
    case TargetFormat::RHalf:
      return hasHalves ? GL_R16F : GL_RGBA8;
    case TargetFormat::Rgb565:
      return GL_RGB565;
    case TargetFormat::Argb4444:
      return GL_RGBA4;
    case TargetFormat::Argb1555:
      return GL_RGB5_A1;
    case TargetFormat::Argb2101010:
      return GL_RGB10_A2;
    case TargetFormat::R8:
      return GL_R8;
    case TargetFormat::Rg16:
      return GL_RG8;
    default:
      return GL_RGBA8;
  }
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, TargetFormat format)
    : _depthBits(RoundedDepth(depthBits)), _format(format) {
  _wrap = TextureWrap::Clamp;
  Resize(width, height);
}

Ref<RenderTexture> RenderTexture::Borrow(int width, int height, int depthBits, TargetFormat format) {
  Pool& pool = Global<Pool>();
  const auto found = std::find_if(pool.idle.rbegin(), pool.idle.rend(), [&](const Pool::Idle& idle) {
    const RenderTexture* kept = idle.texture.Get();
    return kept && kept->_width == width && kept->_height == height && kept->_depthBits == RoundedDepth(depthBits) &&
           kept->_format == format;
  });
  Ref<RenderTexture> texture;
  if (found == pool.idle.rend()) {
    texture = MakeRef<RenderTexture>(width, height, depthBits, format);
  } else {
    texture = found->texture;
    pool.idle.erase(std::next(found).base());
    texture->SetFilter(TextureFilter::Bilinear);
    texture->SetWrapMode(TextureWrap::Clamp);
    texture->SetHasMipmaps(false);
  }
  pool.borrowed.emplace_back(texture);
  return texture;
}

void RenderTexture::GiveBack(const Ref<RenderTexture>& texture) {
  // At shut-down the pool may be gone before its borrowers.
  Pool* pool = ExistingGlobal<Pool>();
  if (!texture || !pool) return;
  if (std::erase(pool->borrowed, texture) == 0) {
    Log::Error("Render texture \"{}\" was given back but is not borrowed", texture->Name());
    return;
  }
  pool->idle.push_back({texture});
}

int RenderTexture::BorrowedCount() {
  return static_cast<int>(std::ranges::count_if(Global<Pool>().borrowed, [](const auto& held) { return !!held; }));
}

void RenderTexture::TrimPool() {
  Pool& pool = Global<Pool>();
  for (Pool::Idle& idle : pool.idle) ++idle.frames;
  std::erase_if(pool.idle, [](const Pool::Idle& idle) { return idle.frames > kIdleFramesKept; });
  std::erase(pool.borrowed, nullptr);
}

void RenderTexture::SetDepthBits(int depthBits) {
  _depthBits = RoundedDepth(depthBits);
  ReleaseStorage();
}

void RenderTexture::SetFormat(TargetFormat format) {
  _format = format;
  ReleaseStorage();
}

void RenderTexture::Resize(int width, int height) {
  if (std::min(width, height) < 1 || std::max(width, height) > Bitmap::kMaxSide) {
    Fail<RangeFailure>("A render texture cannot be {} by {}", width, height);
  }
  if (width == _width && height == _height) return;
  _width = width;
  _height = height;
  ReleaseStorage();
}

void RenderTexture::ReleaseStorage() {
  if (_framebuffer) gl::Gpu::Current().ForgetBindings();
  _framebuffer.Reset();
  _depth.Reset();
  _name.Reset();
  MarkStale();
}

void RenderTexture::Discard() {
  if (!_framebuffer) return;
  static constexpr GLenum kAttachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.Get());
  glInvalidateFramebuffer(GL_FRAMEBUFFER, std::size(kAttachments), kAttachments);
  gl::Gpu::Current().ForgetBindings();
}

bool RenderTexture::HoldsBytes() const {
  const GLenum storage = StorageOf(_format);
  return storage != GL_DEPTH_COMPONENT24 && storage != GL_RGBA16F && storage != GL_RG16F && storage != GL_R16F;
}

Bitmap RenderTexture::Read() {
  const gl::TargetScope scope;
  Draw::SetTarget(this);
  return Draw::Read({0, 0, static_cast<float>(_width), static_cast<float>(_height)});
}

void RenderTexture::Upload() {
  // Storage cannot change once it is given, so each upload starts from a new texture.
  ReleaseStorage();
  _isStale = false;
  if (_depthBits > 0 && _format != TargetFormat::Depth) {
    glBindTexture(GL_TEXTURE_2D, _depth.Get());
    glTexStorage2D(GL_TEXTURE_2D, 1, DepthStorageOf(_depthBits), _width, _height);
  }
  const int levels = _hasMipmaps ? std::bit_width(static_cast<unsigned>(std::max(_width, _height))) : 1;
  glBindTexture(GL_TEXTURE_2D, _name.Get());
  glTexStorage2D(GL_TEXTURE_2D, levels, StorageOf(_format), _width, _height);
  MakeFramebuffer();
}

void RenderTexture::MakeFramebuffer() {
  const auto attach = [](GLenum place, gl::Name& texture) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, place, GL_TEXTURE_2D, texture.Get(), 0);
  };
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.Get());
  attach(_format == TargetFormat::Depth ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0, _name);
  if (_depth) attach(_depthBits == 16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT, _depth);
  _hasSecond = false;

  gl::Gpu& gpu = gl::Gpu::Current();
  gpu.SetScissor(std::nullopt);
  gpu.ClearBound(kClear, true);
  gpu.ForgetBindings();
}

void RenderTexture::BindAsTarget(RenderTexture* second) {
  for (RenderTexture* buffer : {second, this}) {
    if (!buffer) continue;
    if (buffer->_isStale || !buffer->_name) buffer->Bind();
    buffer->_areMipmapsStale = true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.Get());
  if (!second && !_hasSecond) return;
  static constexpr GLenum kBuffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, second ? second->_name.Get() : 0, 0);
  glDrawBuffers(second ? 2 : 1, kBuffers);
  _hasSecond = second != nullptr;
}

void DescribeTargetFormat(reflect::Registry& types) {
  using Format = TargetFormat;
  types.Enum<Format::Argb32, Format::Depth, Format::ArgbHalf, Format::Rgb565, Format::Argb4444, Format::Argb1555,
             Format::Default, Format::Argb2101010, Format::DefaultHdr, Format::RgHalf, Format::RHalf, Format::R8,
             Format::Rg16>("TargetFormat");
}

void DescribeRenderTexture(reflect::Registry& types) {
  using Format = TargetFormat;
  using reflect::kStored;
  types.Class<RenderTexture, Texture>("RenderTexture")
      .Constructor<int, int, int, TargetFormat>(Defaults(0, Format::Argb32))
      .StaticMethod("Borrow", &RenderTexture::Borrow, Defaults(0, Format::Argb32))
      .StaticMethod("GiveBack", &RenderTexture::GiveBack)
      .Property(
          "Size",
          [](RenderTexture& self) {
            return std::array{self.Width(), self.Height()};
          },
          [](RenderTexture& self, const std::array<int, 2>& size) { self.Resize(size[0], size[1]); },
          kStored | reflect::kHidden)
      .Property("DepthBits", &RenderTexture::DepthBits, &RenderTexture::SetDepthBits, kStored)
      .Property("Format", &RenderTexture::Format, &RenderTexture::SetFormat, kStored)
      .Method("Resize", &RenderTexture::Resize)
      .Method("ReleaseStorage", &RenderTexture::ReleaseStorage)
      .Method("Discard", &RenderTexture::Discard);
}

}  // namespace quorvel
