/*
 * Draws at once into the active target, with its state held by the current Gpu: the target, the
 * view's matrices and keywords, and the culling flag. SetTarget and SetViewport choose where to
 * draw, SetView and SetPixelView choose how, and Now submits a call under that state. Set the
 * target before the view, because the view functions also send the viewport's size. FullQuad and
 * Blit share CoverViewport, which borrows the view-projection matrix for one quad, and Read uses
 * Blit to convert formats.
 */
#include "engine/render/draw.h"

#include <epoxy/gl.h>

#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/shader.h"
#include "engine/render/gl/gpu.h"
#include "engine/render/scene/camera.h"

namespace quorvel {
namespace {

using gl::Gpu;

const PropertyId kMainTexture = "_MainTex";
const PropertyId kView = "q_View";
const PropertyId kProjection = "q_Projection";
const PropertyId kViewProjection = "q_ViewProjection";
const PropertyId kInverseViewProjection = "q_InverseViewProjection";
const PropertyId kCameraPosition = "q_CameraPosition";
const PropertyId kViewport = "q_Viewport";

// Held through Global, so the quad and the copying material are made on first use and then reused.
struct Blitter {
  Mesh& Quad() {
    if (!quad) {
      quad = MakeRef<Mesh>();
      quad->SetPositions(std::array<Vec3, 4>{{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}});
      quad->SetUvs(0, std::array<Vec2, 4>{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
      quad->SetIndices(std::array{0, 1, 2, 0, 2, 3});
    }
    return *quad;
  }
  Material& Copying() {
    // Also made again if the material has lost its shader.
    if (!copying || !copying->GetShader()) copying = Material::WithShader("Quorvel/Blit");
    return *copying;
  }

  Ref<Mesh> quad;
  Ref<Material> copying;
  // Carries Blit's source beside the material, so that the caller's material is not changed.
  PropertySet source;
};

void SendViewport() {
  Gpu& gpu = Gpu::Current();
  // Keeps both sides at 1 or more, so the reciprocals stay finite. A 1920 by 1080 viewport sends
  // (1920, 1080, 1/1920, 1/1080).
  const Vec2 size = glm::max(gpu.Viewport().Size(), 1.0f);
  gpu.view.values.SetVector(kViewport, {size, 1.0f / size});
}

/// The camera's other values stay, since image shaders rebuild the scene from them.
void CoverViewport(const Material& material, int pass, const PropertySet* properties) {
  static const StateOverrides kIgnoreDepth{.depthTest = Comparison::Always, .culling = FaceCulling::Off};
  gl::ViewState& view = Gpu::Current().view;
  const Mat4 viewProjection = view.values.GetMatrix(kViewProjection);
  const uint32_t keywords = std::exchange(view.keywords, 0);
  // Puts the scene's matrix and keywords back on every way out, an exception included.
  const ScopeExit restore([&] {
    view.values.SetMatrix(kViewProjection, viewProjection);
    view.keywords = keywords;
  });
  // On the far plane, so that a pass that writes depth hides nothing that is drawn later.
  view.values.SetMatrix(kViewProjection, OrthographicProjection(0, 1, 0, 1, -1, 0));
  // Blit has just changed the target without setting a view, so the old size could still be in
  // place.
  SendViewport();
  Draw::Now({.mesh = &Global<Blitter>().Quad(),
             .material = &material,
             .pass = pass,
             .properties = properties,
             .overrides = &kIgnoreDepth});
}

}  // namespace

Ref<RenderTexture> Draw::Target() { return Gpu::Current().target.texture; }

void Draw::SetTarget(Ref<RenderTexture> target, Ref<RenderTexture> second) {
  Gpu::Current().SetTarget({std::move(target), std::move(second)});
}

void Draw::SetViewport(Rect area) {
  Gpu& gpu = Gpu::Current();
  // Passes the same textures back with the new area. SetTarget without an area returns to the
  // whole target, so a viewport has to be set after it.
  gpu.SetTarget({gpu.target.texture, gpu.target.second, area});
}

void Draw::SetView(const Mat4& view, const Mat4& projection) {
  PropertySet& values = Gpu::Current().view.values;
  const Mat4 viewProjection = projection * view;
  values.SetMatrix(kView, view);
  values.SetMatrix(kProjection, projection);
  values.SetMatrix(kViewProjection, viewProjection);
  values.SetMatrix(kInverseViewProjection, Inverse(viewProjection));
  // The fourth column of the inverse view is the eye in the world: a view that moves the world by
  // (0, 0, -5) gives (0, 0, 5, 1).
  values.SetVector(kCameraPosition, Inverse(view)[3]);
  SendViewport();
}

void Draw::SetPixelView() {
  constexpr float kDepthRange = 10000;
  const Rect area = Gpu::Current().Viewport();
  SetView(ViewFrom(kZero, kNoRotation),
          OrthographicProjection(0, area.width, 0, area.height, -kDepthRange, kDepthRange));
}

void Draw::Clear(std::optional<Color> color, bool depth) {
  Gpu& gpu = Gpu::Current();
  if (!gpu.IsDrawing()) return;
  gpu.BindTarget();
  // OpenGL's clear ignores the viewport but obeys the scissor, which is what confines it here.
  gpu.SetScissor(gpu.target.viewport);
  gpu.ClearBound(color, depth);
}

void Draw::Now(const DrawCall& call) { Gpu::Current().Submit(call); }

void Draw::Now(Mesh& mesh, const Material& material, const Mat4& toWorld, int pass) {
  for (int part = 0; part < mesh.PartCount(); ++part) Now({&mesh, &material, toWorld, part, pass});
}

void Draw::FullQuad(const Material& material, int pass) { CoverViewport(material, pass, nullptr); }

void Draw::Blit(Ref<Texture> source, Ref<RenderTexture> destination, Material* material, int pass) {
  Blitter& blitter = Global<Blitter>();
  Ref<RenderTexture> copy;
  // Captures `copy` by reference, so a texture borrowed further down is given back too.
  const ScopeExit release([&] {
    RenderTexture::GiveBack(copy);
    blitter.source.ClearValues();
  });
  // A texture cannot be sampled while it is drawn into.
  if (const RenderTexture& written = destination ? *destination : *Gpu::Current().surface; source == &written) {
    copy = RenderTexture::Borrow(written.Width(), written.Height(), 0, written.Format());
    // This nested call fills and then clears the same `blitter.source`, so the outer call may set
    // its own texture only afterwards.
    Blit(source, copy);
    source = copy;
  }
  SetTarget(std::move(destination));
  if (source) blitter.source.SetTexture(kMainTexture, std::move(source));
  // A pass number refers to the caller's material, so without one it is ignored.
  CoverViewport(material ? *material : blitter.Copying(), material ? pass : 0, &blitter.source);
}

Bitmap Draw::Read(Rect area) {
  Bitmap pixels(RoundToInt(area.width), RoundToInt(area.height));
  Gpu& gpu = Gpu::Current();
  if (!gpu.context || pixels.Data().empty()) return pixels;

  const gl::TargetScope scope;
  Ref<RenderTexture> converted;
  if (RenderTexture& texture = gpu.TargetTexture(); !texture.HoldsBytes()) {
    converted = RenderTexture::Borrow(texture.Width(), texture.Height());
    Blit(&texture, converted);
  }
  // Blit leaves `converted` as the active target, so the bytes are read from there.
  gpu.BindTarget();
  const auto corner = [](float place) { return Clamp(RoundToInt(place), -Bitmap::kMaxSide, Bitmap::kMaxSide); };
  glReadPixels(corner(area.x), corner(area.y), pixels.Width(), pixels.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.Data().data());
  RenderTexture::GiveBack(converted);
  return pixels;
}

bool Draw::IsCullingInverted() { return Gpu::Current().invertsCulling; }
void Draw::SetCullingInverted(bool inverted) { Gpu::Current().invertsCulling = inverted; }

void DescribeDraw(reflect::Registry& types) {
  types.Class<Draw>("Draw")
      .StaticProperty("Target", &Draw::Target)
      .StaticMethod("SetTarget", &Draw::SetTarget, Defaults(nullptr))
      .StaticMethod("Clear", &Draw::Clear, Defaults(true))
      .StaticMethod("Blit", &Draw::Blit, Defaults(nullptr, kAllPasses));
}

}  // namespace quorvel
