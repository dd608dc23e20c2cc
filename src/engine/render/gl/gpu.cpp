/*
 * Turns draw calls into OpenGL ES calls. `Submit` chooses the shader, the keywords and the passes;
 * `SubmitPass` then finds the program, sends its values, binds the target, sets the fixed state
 * and lets the mesh draw. Setters compare against members that mirror the driver, so whoever
 * changes the driver's framebuffer or program elsewhere must call `ForgetBindings`. A new context
 * resets those members, since it starts with a state of its own.
 */
#include "engine/render/gl/gpu.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include "engine/render/assets/mesh.h"
#include "engine/render/assets/shader.h"
#include "engine/render/gl/program.h"
#include "engine/render/scene/skinned_renderer.h"

namespace quorvel::gl {
namespace {

// The "q_" prefix makes `Program::Lookup` read both from the engine's values, which is why
// `SendValues` puts them into `view.values`.
const PropertyId kLightmap = "q_Lightmap";
const PropertyId kLightmapTiling = "q_Lightmap_ST";

// In the order of the enumerations.
constexpr GLenum kFactors[] = {GL_ZERO,
                               GL_ONE,
                               GL_DST_COLOR,
                               GL_SRC_COLOR,
                               GL_ONE_MINUS_DST_COLOR,
                               GL_SRC_ALPHA,
                               GL_ONE_MINUS_SRC_COLOR,
                               GL_DST_ALPHA,
                               GL_ONE_MINUS_DST_ALPHA,
                               GL_SRC_ALPHA_SATURATE,
                               GL_ONE_MINUS_SRC_ALPHA};
constexpr GLenum kOperations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
// `GL_ALWAYS` stands at both ends, so the first and the last comparison let everything through.
constexpr GLenum kComparisons[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
constexpr GLenum kStencilActions[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                      GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

template <class Enum>
GLenum ToGl(std::span<const GLenum> table, Enum value) {
  return At(table, static_cast<int>(value));
}

void Switch(GLenum feature, bool on) { on ? glEnable(feature) : glDisable(feature); }

// One times the source plus zero times the destination is the source itself, so blending is
// switched off for that case. The factors left in the driver do not matter then, as the next
// blending state sets them all.
void SetBlending(const RenderState& state) {
  const bool replaces = state.source == BlendFactor::One && state.destination == BlendFactor::Zero &&
                        state.sourceAlpha == BlendFactor::One && state.destinationAlpha == BlendFactor::Zero &&
                        state.operation == BlendOperation::Add;
  Switch(GL_BLEND, !replaces);
  if (replaces) return;
  glBlendFuncSeparate(ToGl(kFactors, state.source), ToGl(kFactors, state.destination),
                      ToGl(kFactors, state.sourceAlpha), ToGl(kFactors, state.destinationAlpha));
  glBlendEquation(ToGl(kOperations, state.operation));
}

void SetStencil(const StencilState& stencil) {
  Switch(GL_STENCIL_TEST, stencil.test != Comparison::Off);
  glStencilFunc(ToGl(kComparisons, stencil.test), stencil.reference, stencil.readMask);
  glStencilOp(GL_KEEP, GL_KEEP, ToGl(kStencilActions, stencil.onPass));
  // Set even when the test is off, because clearing the stencil buffer obeys this mask too.
  glStencilMask(stencil.writeMask);
}

// Only the fields that the overrides fill in are replaced; the others keep the pass's values.
void Override(RenderState& state, const StateOverrides& overrides) {
  state.stencil = overrides.stencil.value_or(state.stencil);
  state.colorMask = overrides.colorMask.value_or(state.colorMask);
  state.depthTest = overrides.depthTest.value_or(state.depthTest);
  state.culling = overrides.culling.value_or(state.culling);
}

/// A software driver allocates and frees megabytes in every frame. Were the C heap to hand them back to the system,
/// faulting them in again would cost several times as much as the drawing.
void KeepFreedMemory() {
  // Up to 64 MiB may stay free at the top of the heap. Blocks below 16 MiB normally come from the
  // heap and not from mappings of their own, which would go back to the system as soon as they are
  // freed.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  // Setting one threshold stops the other from adapting.
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
}

// The sign of the determinant of the upper 3 x 3 part. A scale of (-1, 1, 1) gives a cross product
// of (0, 0, -1) and a dot product of -1, so it mirrors; (-1, -1, 1) gives 1 and is a mere
// rotation.
bool Mirrors(const Mat4& matrix) { return Dot(Cross(matrix[0], matrix[1]), Vec3(matrix[2])) < 0; }

}  // namespace

void Gpu::SetContext(std::unique_ptr<Context> opened) {
  // Every `Name` made so far reads as empty from here on, so the next `Get` makes a new object and
  // no old number is deleted in the new context.
  ++Name::currentContext;
  context = std::move(opened);
  ForgetBindings();
  // An empty state differs from any other, so the first `SetState` sends everything.
  _state.reset();
  // No scissor is the driver's own default, and unmirrored matches the `glFrontFace` call below.
  _scissor.reset();
  _isMirrored = false;
  if (!context) return;

  KeepFreedMemory();
  hasHalfFloatTargets = epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_EXT_color_buffer_float");
  hasAnisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
  // Rows of pixels are read without padding. At the default of 4, a row of three RGB pixels would
  // be taken as 12 bytes instead of 9.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glFrontFace(GL_CW);
  glDisable(GL_DITHER);
  // With the depth test disabled OpenGL would write no depth either, so `SetState` varies only the
  // comparison and the mask.
  glEnable(GL_DEPTH_TEST);
  glActiveTexture(GL_TEXTURE0 + kSpareUnit);
  // What a mesh without normals, tangents or colours gives.
  glVertexAttrib3f(1, 0, 1, 0);
  glVertexAttrib4f(2, 1, 0, 0, 1);
  glVertexAttrib4f(3, 1, 1, 1, 1);
}

// Serials of programs start at 1, so the zeros in an empty `_sent` match none and the next draw
// calls `Use` again.
void Gpu::ForgetBindings() {
  _boundTarget = nullptr;
  _sent = {};
}

Rect Gpu::Viewport() const {
  const RenderTexture& texture = TargetTexture();
  return target.viewport.value_or(
      Rect{0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())});
}

// Nothing is bound until `BindTarget` runs. The texture count goes up because
// `Program::SendValues` puts a blank in place of a texture that is being drawn into, so a new
// target can change what must be bound.
void Gpu::SetTarget(Target next) {
  target = std::move(next);
  _boundTarget = nullptr;
  ++textureChanges;
}

void Gpu::BindTarget() {
  RenderTexture& texture = TargetTexture();
  // The viewport is sent only along with a new binding, so a changed viewport has to come through
  // `SetTarget`, which clears `_boundTarget`.
  if (_boundTarget == &texture) return;
  texture.BindAsTarget(target.second.Get());
  _boundTarget = &texture;
  const Rect area = Viewport();
  // OpenGL rejects a negative width or height.
  glViewport(RoundToInt(area.x), RoundToInt(area.y), std::max(RoundToInt(area.width), 0),
             std::max(RoundToInt(area.height), 0));
}

void Gpu::SetScissor(std::optional<Rect> area) {
  if (area == _scissor) return;
  _scissor = area;
  Switch(GL_SCISSOR_TEST, area.has_value());
  if (!area) return;
  glScissor(RoundToInt(area->x), RoundToInt(area->y), std::max(RoundToInt(area->width), 0),
            std::max(RoundToInt(area->height), 0));
}

void Gpu::ClearBound(std::optional<Color> color, bool depth) {
  // The write masks apply to clearing too.
  SetState({});
  if (color) glClearColor(color->r, color->g, color->b, color->a);
  // Stencil is cleared together with depth. With neither colour nor depth asked for, the mask is 0
  // and nothing happens.
  glClear((color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
}

void Gpu::SetState(const RenderState& next) {
  if (_state == next) return;
  SetBlending(next);
  if (!_state || _state->stencil != next.stencil) SetStencil(next.stencil);
  glDepthFunc(ToGl(kComparisons, next.depthTest));
  glDepthMask(next.writesDepth);
  Switch(GL_CULL_FACE, next.culling != FaceCulling::Off);
  glCullFace(next.culling == FaceCulling::Front ? GL_FRONT : GL_BACK);
  // Red is bit 3 and alpha is bit 0: a mask of 14 (binary 1110) writes the colour and leaves alpha
  // alone.
  glColorMask(next.colorMask >> 3 & 1, next.colorMask >> 2 & 1, next.colorMask >> 1 & 1, next.colorMask & 1);
  Switch(GL_POLYGON_OFFSET_FILL, next.offsetFactor != 0 || next.offsetUnits != 0);
  glPolygonOffset(next.offsetFactor, next.offsetUnits);
  _state = next;
}

// Mirroring reverses the winding of a triangle on screen, so the front face becomes the
// counter-clockwise one.
void Gpu::SetMirrored(bool mirrored) {
  if (std::exchange(_isMirrored, mirrored) != mirrored) glFrontFace(mirrored ? GL_CCW : GL_CW);
}

// Made on first use, and again if its shader has gone.
const Material& Gpu::ErrorMaterial() {
  if (!_errorMaterial || !_errorMaterial->GetShader()) _errorMaterial = Material::WithShader("Quorvel/Error");
  return *_errorMaterial;
}

void Gpu::Submit(const DrawCall& call) {
  if (!call.mesh || call.part < 0 || call.part >= call.mesh->PartCount()) return;
  const Material& material = call.material && call.material->GetShader() ? *call.material : ErrorMaterial();
  // A replacement takes over the shader only; the values still come from the material, but its
  // keyword bits are left out below.
  Shader& shader = view.replacement ? *view.replacement : *material.GetShader();

  uint32_t keywords = view.keywords | shader.GlobalKeywordBits() | (view.replacement ? 0 : material.KeywordBits());
  if (!call.bones.empty()) keywords |= EngineKeyword::kSkinned;
  if (call.lightmap) keywords |= EngineKeyword::kLightmap;

  const ShaderSource& source = shader.Source();
  if (keywords & EngineKeyword::kDepthOnly) {
    // A depth-only view draws one pass whatever `call.pass` says. A negative `depthPass` falls
    // back to pass 0.
    SubmitPass(call, material, shader, std::max(source.depthPass, 0), keywords);
  } else if (call.pass != kAllPasses) {
    SubmitPass(call, material, shader, call.pass, keywords);
  } else {
    for (int pass = 0; pass < std::ssize(source.passes); ++pass) {
      if (!source.passes[pass].isForDepth) SubmitPass(call, material, shader, pass, keywords);
    }
  }
}

void Gpu::SubmitPass(const DrawCall& call, const Material& material, Shader& shader, int pass, uint32_t keywords) {
  const ShaderPass* described = &At(shader.Source().passes, pass);
  // Counted before the test of `IsDrawing`, so the statistics also work when muted or without a
  // context.
  ++stats.drawCalls;
  if (call.mesh->TopologyOf(call.part) == Topology::Triangles)
    stats.triangles += call.mesh->Indices(call.part).size() / 3;
  if (!IsDrawing()) return;

  Program* program = shader.Variant(pass, keywords);
  if (!program) {
    Shader& error = *ErrorMaterial().GetShader();
    described = &error.Source().passes[0];
    // Skinning is the one keyword kept, so that the error shader still follows the bones.
    program = error.Variant(0, keywords & EngineKeyword::kSkinned);
  }
  // Values go first: sampling a new render texture binds its framebuffer.
  SendValues(Require(program), call, material);
  // The mask keeps the index within the 32 entries: layer 33 reads entry 1.
  program->SendObject(call.toWorld, {call.receivesShadows, view.lightBits[call.layer & 31]});
  if (!call.bones.empty()) SendBones(call.bones);
  BindTarget();

  RenderState state = described->StateFor(material, shader.Source().defaults);
  if (call.overrides) Override(state, *call.overrides);
  SetState(state);
  SetScissor(call.overrides ? call.overrides->scissor : std::nullopt);
  // Two reversals cancel out: a mirrored object in a view that inverts culling has the ordinary
  // winding.
  SetMirrored(Mirrors(call.toWorld) != invertsCulling);
  call.mesh->Submit(call.part);
}

void Gpu::SendValues(Program& program, const DrawCall& call, const Material& material) {
  // One shared empty set, so that draws without a block of their own keep giving the same stamp.
  static const PropertySet kNoBlock;
  // Must precede the reading of the stamps below, as `view.values` is among the sets compared.
  if (call.lightmap) {
    view.values.SetTexture(kLightmap, call.lightmap);
    view.values.SetVector(kLightmapTiling, call.lightmapTiling);
  }
  const PropertySet& block = call.properties ? *call.properties : kNoBlock;
  const PropertySet& globals = Shader::Globals();
  const SentValues wanted{program.Serial(), block.Stamp(),       material.Stamp(),
                          globals.Stamp(),  view.values.Stamp(), textureChanges.load(std::memory_order_relaxed)};
  // Draws that differ only in their matrix stop here, and `SendObject` alone tells them apart.
  if (wanted == _sent) return;
  if (wanted.program != _sent.program) program.Use();
  program.SendValues({block, material, globals, view.values}, &TargetTexture());
  _sent = wanted;
}

void Gpu::SendBones(std::span<const Mat4> bones) {
  constexpr size_t kCapacity = SkinnedRenderer::kMaxDeviceBones * sizeof(Mat4);
  // This also binds the buffer to the general uniform target, which the two calls below write to.
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, _bones.Get());
  // Fresh storage, so that the draw before need not finish first.
  glBufferData(GL_UNIFORM_BUFFER, kCapacity, nullptr, GL_STREAM_DRAW);
  // Matrices beyond the capacity are left out.
  glBufferSubData(GL_UNIFORM_BUFFER, 0, std::min(bones.size_bytes(), kCapacity), bones.data());
}

}  // namespace quorvel::gl
