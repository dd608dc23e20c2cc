#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/base/lifetime/global.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/draw.h"
#include "engine/render/gl/context.h"
#include "engine/render/rendering.h"

namespace quorvel::gl {

class Program;

/// Where drawing goes.
struct Target {
  /// None is the screen.
  Ref<RenderTexture> texture;
  Ref<RenderTexture> second;
  /// None is all of it.
  std::optional<Rect> viewport;
};

/// What a camera decides for all of its draws.
struct ViewState {
  /// The "q_" uniforms.
  PropertySet values;
  /// `EngineKeyword` bits.
  uint32_t keywords = 0;
  /// For each layer, the lights that reach it.
  std::array<float, 32> lightBits{};
  Ref<Shader> replacement;
};

/// The one graphics device, with a copy of the driver's state so that nothing is set twice. Private to engine/render.
class Gpu {
 public:
  /// Stays active between draws, so that an upload disturbs no sampler.
  static constexpr int kSpareUnit = 31;
  /// Counts whatever makes the bound textures out of date.
  static inline std::atomic<uint32_t> textureChanges = 0;

  static Gpu& Current() { return Global<Gpu>(); }
  ~Gpu() { SetContext(nullptr); }

  /// Closes the old context; none is the null device.
  void SetContext(std::unique_ptr<Context> opened);
  bool IsDrawing() const { return context && !isMuted; }

  RenderTexture& TargetTexture() const { return target.texture ? *target.texture : *surface; }
  Rect Viewport() const;
  void SetTarget(Target next);
  void BindTarget();
  void SetScissor(std::optional<Rect> area);
  /// Clears whichever framebuffer is bound, inside the scissor.
  void ClearBound(std::optional<Color> color, bool depth);
  /// After the driver's framebuffer or program was changed behind this class.
  void ForgetBindings();

  void Submit(const DrawCall& call);

  std::unique_ptr<Context> context;
  bool hasHalfFloatTargets = false;
  bool hasAnisotropy = false;
  /// While set, draws are counted but not made.
  bool isMuted = false;
  bool invertsCulling = false;
  Ref<RenderTexture> surface = MakeRef<RenderTexture>(1280, 720, 24);
  Target target;
  ViewState view;
  RenderStats stats;

 private:
  /// All that the uniforms of the last draw depended on.
  struct SentValues {
    uint64_t program = 0, block = 0, material = 0, globals = 0, engine = 0;
    uint32_t textures = 0;

    bool operator==(const SentValues&) const = default;
  };

  void SubmitPass(const DrawCall& call, const Material& material, Shader& shader, int pass, uint32_t keywords);
  const Material& ErrorMaterial();
  void SendValues(Program& program, const DrawCall& call, const Material& material);
  void SendBones(std::span<const Mat4> bones);
  void SetState(const RenderState& next);
  void SetMirrored(bool mirrored);

  SentValues _sent;
  const RenderTexture* _boundTarget = nullptr;
  std::optional<RenderState> _state;
  std::optional<Rect> _scissor;
  bool _isMirrored = false;
  Name _bones{Name::Kind::Buffer};
  Ref<Material> _errorMaterial;
};

/// Makes the target of its beginning active again at its end.
class TargetScope {
 public:
  TargetScope() : _saved(Gpu::Current().target) {}
  TargetScope(const TargetScope&) = delete;
  TargetScope& operator=(const TargetScope&) = delete;
  ~TargetScope() { Restore(); }

  const Target& Saved() const { return _saved; }
  void Restore() const { Gpu::Current().SetTarget(_saved); }

 private:
  Target _saved;
};

}  // namespace quorvel::gl
