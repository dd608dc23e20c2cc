/*
 * Measures what the renderer costs on the processor in two scenes, each with an engine of its own.
 * The first draws 2,000 cubes in 20 materials and is timed in turns with a bare OpenGL loop that
 * issues the same draws from its own context. The second holds 10,000 cubes, nearly all of them
 * behind the camera, and gives the time of a frame; with a shadowed light added, it then gives the
 * heap allocations of a frame.
 */
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/rendering.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "support/figures.h"

namespace quorvel {
namespace {

constexpr int kMeshes = 2000;
constexpr int kMaterials = 20;
// A target of 256 pixels keeps shading small beside the cost of submitting draws.
constexpr int kTargetSide = 16;
constexpr int kCulledRenderers = 10000;

// Fills a wall 50 wide and 40 high at depth 60: index 125 gives (0, -18, 60). From index 2000 on
// the places repeat, so 10,000 cubes lie five deep on the same spots.
Vec3 PlaceOf(int index) { return {index % 50 - 25, index / 50 % 40 - 20, 60}; }
Color ColorOf(int material) { return {static_cast<float>(material) / kMaterials, 1, 0}; }

void AddCube(Vec3 position, Ref<Material> material) {
  const Handle<SceneObject> cube = CreatePrimitive(Primitive::Cube);
  cube->GetTransform()->SetPosition(position);
  cube->GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
}

/// The same draws with nothing around them: already sorted, never culled, and with the unlit shader's arithmetic.
class PlainLoop {
 public:
  // Needs its own context to be current already. The program, vertex array, framebuffer and
  // texture stay bound afterwards, and Draw relies on that instead of binding them again.
  explicit PlainLoop(const Mat4& viewProjection) {
    MakeProgram(viewProjection);
    MakeMesh(*PrimitiveMesh(Primitive::Cube));
    MakeTarget();
    // Cube i goes to group i % 20, the same material that the engine's cube i gets, so each group
    // holds 100 matrices.
    for (int i = 0; i < kMeshes; ++i) _models[i % kMaterials].push_back(ComposeMatrix(PlaceOf(i), kNoRotation, kOne));
    glViewport(0, 0, kTargetSide, kTargetSide);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
  }

  void Draw() const {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    for (int material = 0; material < kMaterials; ++material) {
      const Color color = ColorOf(material);
      // Reads four floats starting at r, so the components of Color must lie side by side in the
      // order r, g, b, a.
      glUniform4fv(_color, 1, &color.r);
      for (const Mat4& model : _models[material]) {
        glUniformMatrix4fv(_model, 1, GL_FALSE, &model[0].x);
        // The null pointer is an offset of zero into the index buffer that the vertex array
        // remembers.
        glDrawElements(GL_TRIANGLES, _indexCount, GL_UNSIGNED_INT, nullptr);
      }
    }
    // Waits for the driver to finish, as the engine's side does after its frame, so both times
    // cover completed work.
    glFinish();
  }

 private:
  void MakeProgram(const Mat4& viewProjection) {
    const GLuint program = glCreateProgram();
    const auto attach = [program](GLenum stage, const char* text) {
      const GLuint shader = glCreateShader(stage);
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      glAttachShader(program, shader);
    };
    attach(GL_VERTEX_SHADER, R"(#version 300 es
      layout(location = 0) in vec3 position; layout(location = 1) in vec2 uv;
      uniform mat4 model, viewProjection; uniform vec4 color; out vec4 tint; out vec2 place;
      void main() { tint = color; place = uv; gl_Position = viewProjection * (model * vec4(position, 1.0)); })");
    attach(GL_FRAGMENT_SHADER, R"(#version 300 es
      precision highp float; uniform sampler2D image; in vec4 tint; in vec2 place; out vec4 result;
      void main() { result = texture(image, place) * tint; })");
    glLinkProgram(program);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "viewProjection"), 1, GL_FALSE, &viewProjection[0].x);
    _model = glGetUniformLocation(program, "model");
    _color = glGetUniformLocation(program, "color");
  }

  void MakeMesh(const Mesh& mesh) {
    GLuint layout = 0;
    glGenVertexArrays(1, &layout);
    glBindVertexArray(layout);
    // Leaves the buffer bound, which the attribute pointer set right after each vertex upload
    // depends on.
    const auto upload = [](GLenum target, const auto& items) {
      GLuint buffer = 0;
      glGenBuffers(1, &buffer);
      glBindBuffer(target, buffer);
      glBufferData(target, std::span(items).size_bytes(), items.data(), GL_STATIC_DRAW);
    };
    upload(GL_ARRAY_BUFFER, mesh.Positions());
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    upload(GL_ARRAY_BUFFER, mesh.Uvs(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    upload(GL_ELEMENT_ARRAY_BUFFER, mesh.Indices());
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    _indexCount = static_cast<GLsizei>(mesh.Indices().size());
  }

  static void MakeTarget() {
    const auto texture = [](GLenum format, int side) {
      GLuint name = 0;
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      glTexStorage2D(GL_TEXTURE_2D, 1, format, side, side);
      return name;
    };
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glActiveTexture(GL_TEXTURE0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture(GL_RGBA8, kTargetSide), 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                           texture(GL_DEPTH24_STENCIL8, kTargetSide), 0);
    // Must come last: it leaves this one-texel texture bound to unit 0, where the sampler reads by
    // default. Otherwise the depth texture, itself attached to the framebuffer, would be the one
    // sampled.
    texture(GL_RGBA8, 1);
  }

  std::array<std::vector<Mat4>, kMaterials> _models;
  GLint _model = -1, _color = -1;
  GLsizei _indexCount = 0;
};

void MeasureSubmission() {
  constexpr int kRuns = 30;
  const RunningEngine engine(bench::ScratchEngine({ScreenDevice::OffScreen, kTargetSide, kTargetSide}));
  const Handle<Camera> camera = SceneObject::Create()->AddComponent<Camera>();
  std::array<Ref<Material>, kMaterials> materials;
  for (int i = 0; i < kMaterials; ++i) {
    materials[i] = Material::WithShader("Quorvel/Unlit");
    materials[i]->SetMainColor(ColorOf(i));
  }
  for (int i = 0; i < kMeshes; ++i) AddCube(PlaceOf(i), materials[i % kMaterials]);
  Rendering::DrawFrame();
  // Fewer or more draws than cubes would mean that the engine culled, merged or repeated some, and
  // the two sides would no longer do the same work.
  if (Rendering::LastFrame().drawCalls != kMeshes) Fail("Only {} meshes were drawn", Rendering::LastFrame().drawCalls);

  // The plain loop has a context of its own, so that the two can take turns without either changing the driver's
  // state behind the other; switching is not timed.
  const EGLDisplay display = eglGetCurrentDisplay();
  const EGLContext engineContext = eglGetCurrentContext();
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
  // The context shares no objects with the engine's, so the loop has to build its own program,
  // buffers and target.
  const EGLContext plainContext = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  const auto use = [display](EGLContext context) {
    // No surface is attached, so drawing in the plain context goes to the framebuffer object that
    // the loop creates.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) Fail("EGL error {:#x}", eglGetError());
  };
  use(plainContext);
  const PlainLoop loop(camera->ViewProjection());
  const double ratio = bench::Ratio({[] { Rendering::DrawFrame(), glFinish(); }, [&] { use(engineContext); }},
                                    {[&] { loop.Draw(); }, [&] { use(plainContext); }}, kRuns);
  if (const GLenum error = glGetError()) Fail("OpenGL error {:#x}", error);
  // The engine's context comes back first, since EGL puts off destroying a context that is still
  // current, and the engine needs its own when it shuts down.
  use(engineContext);
  eglDestroyContext(display, plainContext);
  if (Rendering::LastFrame().drawCalls != kMeshes) Fail("Only {} meshes were drawn", Rendering::LastFrame().drawCalls);
  bench::Figure("draw_submit_ratio", ratio);
}

/// One renderer in fifty is in view.
void MeasureCulling() {
  const RunningEngine engine(bench::ScratchEngine());
  SceneObject::Create()->AddComponent<Camera>();
  // Only the column at x = 0 stays in front, 200 cubes in all. The rest are mirrored through the
  // origin: index 26 moves from (1, -20, 60) to (-1, 20, -60).
  for (int i = 0; i < kCulledRenderers; ++i) AddCube(PlaceOf(i) * (i % 50 == 25 ? 1.0f : -1.0f), Material::Default());
  bench::Figure("cull_10000_ms", 1000 * bench::BestSeconds(Rendering::DrawFrame, 30));

  // Added after the culling time is taken, so shadows count only towards the allocations.
  const Handle<Light> sun = SceneObject::Create()->AddComponent<Light>();
  sun->kind = LightKind::Directional;
  sun->shadows = LightShadows::Hard;
  // These frames let first-time allocations happen before the counted one.
  for (int i = 0; i < 3; ++i) Engine::RunFrame();
  bench::Figure("draw_frame_allocations", static_cast<double>(bench::CountAllocations(Engine::RunFrame)));
}

}  // namespace
}  // namespace quorvel

int main() {
  quorvel::MeasureSubmission();
  quorvel::MeasureCulling();
}
