#pragma once

#include <cstdint>

namespace quorvel {

// Materials store these as numbers, so the values are fixed.

enum class BlendFactor : uint8_t {
  Zero,
  One,
  DstColor,
  SrcColor,
  OneMinusDstColor,
  SrcAlpha,
  OneMinusSrcColor,
  DstAlpha,
  OneMinusDstAlpha,
  SrcAlphaSaturate,
  OneMinusSrcAlpha,
};
enum class BlendOperation : uint8_t { Add, Subtract, ReverseSubtract, Min, Max };
enum class Comparison : uint8_t { Off, Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class FaceCulling : uint8_t { Off, Front, Back };
enum class StencilAction : uint8_t { Keep, Zero, Replace, Increment, Decrement, Invert, IncrementWrap, DecrementWrap };

struct StencilState {
  Comparison test = Comparison::Off;
  uint8_t reference = 0;
  StencilAction onPass = StencilAction::Keep;
  uint8_t readMask = 255;
  uint8_t writeMask = 255;

  bool operator==(const StencilState&) const = default;
};

/// The fixed-function state of one pass.
struct RenderState {
  BlendFactor source = BlendFactor::One;
  BlendFactor destination = BlendFactor::Zero;
  BlendFactor sourceAlpha = BlendFactor::One;
  BlendFactor destinationAlpha = BlendFactor::Zero;
  BlendOperation operation = BlendOperation::Add;
  Comparison depthTest = Comparison::LessEqual;
  bool writesDepth = true;
  FaceCulling culling = FaceCulling::Back;
  /// Red 8, green 4, blue 2, alpha 1.
  uint8_t colorMask = 15;
  StencilState stencil;
  int8_t offsetFactor = 0;
  int8_t offsetUnits = 0;

  bool operator==(const RenderState&) const = default;
};

/// Lower queues draw first. Up to `kLastOpaque` they draw roughly near to far; later ones far to near.
struct RenderQueue {
  static constexpr int kBackground = 1000;
  static constexpr int kGeometry = 2000;
  static constexpr int kAlphaTest = 2450;
  static constexpr int kLastOpaque = 2500;
  static constexpr int kTransparent = 3000;
  static constexpr int kOverlay = 4000;
};

}  // namespace quorvel
