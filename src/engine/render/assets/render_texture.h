#pragma once

#include "engine/reflect/forward.h"
#include "engine/render/assets/texture.h"

namespace quorvel {

/// Scripts pass these codes, 0..25. One that is not named here, or that the device lacks, is stored as `Argb32`.
enum class TargetFormat {
  Argb32 = 0,
  /// No colour; sampling gives the depth.
  Depth = 1,
  ArgbHalf = 2,
  Rgb565 = 4,
  Argb4444 = 5,
  Argb1555 = 6,
  Default = 7,
  Argb2101010 = 8,
  DefaultHdr = 9,
  RgHalf = 13,
  RHalf = 15,
  R8 = 16,
  Rg16 = 25,
};

/// A texture that is drawn into. It starts clear, clamped and bilinear.
class RenderTexture : public Texture {
 public:
  /// `depthBits` is 0, 16, 24 or 32 (floating); 24 and 32 come with a stencil buffer. Throws for a side
  /// outside 1..16384.
  explicit RenderTexture(int width = 256, int height = 256, int depthBits = 0,
                         TargetFormat format = TargetFormat::Argb32);

  /// One from the temporary pool, clamped and bilinear, with whatever it last held.
  static Ref<RenderTexture> Borrow(int width, int height, int depthBits = 0,
                                   TargetFormat format = TargetFormat::Argb32);
  /// Gives a borrowed one back; none is allowed. One that stays idle for some frames is freed.
  static void GiveBack(const Ref<RenderTexture>& texture);
  /// How many are borrowed now.
  static int BorrowedCount();
  /// Ages the idle ones by a frame.
  static void TrimPool();

  int DepthBits() const { return _depthBits; }
  TargetFormat Format() const { return _format; }
  /// These lose the content.
  void SetDepthBits(int depthBits);
  void SetFormat(TargetFormat format);
  void Resize(int width, int height);
  /// Frees the device's memory until the next use.
  void ReleaseStorage();
  /// Tells the device that the content need not be kept.
  void Discard();
  /// The content; clear on the null device.
  Bitmap Read();

  /// Whether its colours can be read as bytes without converting them first.
  bool HoldsBytes() const;
  /// For the device: binds it for drawing, with `second` as its second colour buffer.
  void BindAsTarget(RenderTexture* second);

 protected:
  void Upload() override;
  bool CanFilter() const override { return _format != TargetFormat::Depth; }

 private:
  void MakeFramebuffer();

  int _depthBits;
  TargetFormat _format;
  bool _hasSecond = false;
  gl::Name _depth{gl::Name::Kind::Texture};
  gl::Name _framebuffer{gl::Name::Kind::Framebuffer};
};

void DescribeTargetFormat(reflect::Registry& types);
void DescribeRenderTexture(reflect::Registry& types);

}  // namespace quorvel
