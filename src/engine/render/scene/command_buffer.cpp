/*
 * Records rendering steps as small values and replays them in the order they were added. Each
 * recording method appends one step struct, wrapped in a variant, and no step touches the graphics
 * layer until Execute visits the list. Execute holds one gl::TargetScope for the whole run and
 * hands it to every step, so that a step without a target of its own can find or return to the
 * camera's. The list survives a run, so a buffer can execute again until Clear empties it.
 */
#include "engine/render/scene/command_buffer.h"

#include <variant>

#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/shader.h"
#include "engine/render/gl/gpu.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/renderer.h"

namespace quorvel {
namespace {

template <class T>
bool WasDestroyed(const Ref<T>& asset) {
  // Peek still gives a pointer while the Ref tests false, which tells a destroyed asset from one
  // that was never given. A null one must pass, because Copy reads it as the camera's picture or
  // target.
  return asset.Peek() && !asset;
}

// `home` is the target that stands for the camera's.

struct SetNumbers {
  void Run(const gl::TargetScope&) const {
    // A float is recorded as Vec4(value) and read back from x, so one struct serves both setters.
    // The step does not put the old value back, so the global stays set after the run.
    isFloat ? Shader::Globals().SetFloat(id, value.x) : Shader::Globals().SetVector(id, value);
  }
  PropertyId id;
  Vec4 value;
  bool isFloat;
};

struct SetTexture {
  void Run(const gl::TargetScope&) const { Shader::Globals().SetTexture(id, texture); }
  PropertyId id;
  Ref<Texture> texture;
};

struct ChangeTarget {
  void Run(const gl::TargetScope& home) const { target ? Draw::SetTarget(target) : home.Restore(); }
  Ref<RenderTexture> target;
};

struct Erase {
  void Run(const gl::TargetScope&) const { Draw::Clear(color, depth); }
  std::optional<Color> color;
  bool depth;
};

struct Copy {
  void Run(const gl::TargetScope& home) const {
    // Without this test a destroyed source would look like none and be replaced by the camera's
    // picture, and a destroyed destination would let the copy overwrite the camera's target.
    if (WasDestroyed(source) || WasDestroyed(destination)) return;
    // A saved target without a texture is stood in for by the current Gpu's surface, as Blit has
    // to be given an actual texture.
    const Ref<RenderTexture> own = home.Saved().texture ? home.Saved().texture : gl::Gpu::Current().surface;
    Draw::Blit(source ? source : Ref<Texture>(own), destination ? destination : own, material.Get(), pass);
    // Brings back the saved target itself for the steps that follow. After a blit to a named
    // destination, the target stays as Draw::Blit leaves it until a later step or the end of
    // Execute changes it.
    if (!destination) home.Restore();
  }
  Ref<Texture> source;
  Ref<RenderTexture> destination;
  Ref<Material> material;
  int pass;
};

struct PaintRenderer {
  void Run(const gl::TargetScope&) const {
    if (!renderer) return;
    // Inside a camera's render the geometry is built for that camera; when Execute is called
    // outside one, the main camera stands in.
    const Handle<Camera> camera = Camera::Current() ? Camera::Current() : Camera::Main();
    // Asked for at replay, not when recorded, so the draw follows the renderer's present pose,
    // mesh and properties.
    const RenderGeometry geometry = renderer->GeometryFor(*camera);
    Draw::Now({.mesh = geometry.mesh,
               .material = material.Get(),
               .toWorld = geometry.toWorld,
               .part = part,
               .pass = pass,
               .properties = &renderer->Properties(),
               .bones = geometry.bones,
               .layer = renderer->GetSceneObject()->Layer()});
  }
  Handle<Renderer> renderer;
  Ref<Material> material;
  int part;
  int pass;
};

struct PaintMesh {
  // Unlike in PaintRenderer, toWorld was fixed when the step was recorded, so moving an object
  // later does not move this draw.
  void Run(const gl::TargetScope&) const { Draw::Now({mesh.Get(), material.Get(), toWorld, part, pass}); }
  Ref<Mesh> mesh;
  Ref<Material> material;
  Mat4 toWorld;
  int part;
  int pass;
};

}  // namespace

struct CommandBuffer::Command {
  // Every alternative needs a const Run that takes the scope, since Execute calls them all through
  // one generic lambda. A new kind of step has to be listed here.
  std::variant<SetNumbers, SetTexture, ChangeTarget, Erase, Copy, PaintRenderer, PaintMesh> step;
};

CommandBuffer::CommandBuffer(std::string bufferName) : name(std::move(bufferName)) {}
// Defaulted here because destroying the vector needs the full definition of Command, which the
// header only declares.
CommandBuffer::~CommandBuffer() = default;

void CommandBuffer::Clear() { _commands.clear(); }
int CommandBuffer::CommandCount() const { return static_cast<int>(_commands.size()); }

void CommandBuffer::SetGlobalFloat(PropertyId id, float value) {
  _commands.push_back({SetNumbers{id, Vec4(value), true}});
}
void CommandBuffer::SetGlobalVector(PropertyId id, Vec4 value) { _commands.push_back({SetNumbers{id, value, false}}); }
void CommandBuffer::SetGlobalTexture(PropertyId id, Ref<Texture> texture) {
  _commands.push_back({SetTexture{id, std::move(texture)}});
}
void CommandBuffer::SetTarget(Ref<RenderTexture> target) { _commands.push_back({ChangeTarget{std::move(target)}}); }
void CommandBuffer::ClearTarget(std::optional<Color> color, bool depth) { _commands.push_back({Erase{color, depth}}); }

void CommandBuffer::Blit(Ref<Texture> source, Ref<RenderTexture> destination, Ref<Material> material, int pass) {
  _commands.push_back({Copy{std::move(source), std::move(destination), std::move(material), pass}});
}

void CommandBuffer::DrawRenderer(Renderer& renderer, Ref<Material> material, int part, int pass) {
  _commands.push_back({PaintRenderer{&renderer, std::move(material), part, pass}});
}

void CommandBuffer::DrawMesh(Ref<Mesh> mesh, const Mat4& toWorld, Ref<Material> material, int part, int pass) {
  _commands.push_back({PaintMesh{std::move(mesh), std::move(material), toWorld, part, pass}});
}

void CommandBuffer::Execute() const {
  if (_commands.empty()) return;
  // Made before the first step, so it saves the target that was active on entry, and it lives past
  // the last one to bring that target back.
  const gl::TargetScope home;
  for (const Command& command : _commands) std::visit([&](const auto& step) { step.Run(home); }, command.step);
}

void DescribeCommandBuffer(reflect::Registry& types) {
  // The setters take a plain int id here, which the lambdas convert to PropertyId. Defaults must
  // be kept in step with the header by hand, as a member pointer carries no default arguments.
  types.Class<CommandBuffer>("CommandBuffer")
      .Constructor<std::string>(Defaults(""))
      .Field("name", &CommandBuffer::name)
      .Property("CommandCount", &CommandBuffer::CommandCount)
      .Method("Clear", &CommandBuffer::Clear)
      .Method("SetGlobalFloat", [](CommandBuffer& self, int id, float value) { self.SetGlobalFloat(id, value); })
      .Method("SetGlobalVector", [](CommandBuffer& self, int id, Vec4 value) { self.SetGlobalVector(id, value); })
      .Method("SetGlobalTexture",
              [](CommandBuffer& self, int id, Ref<Texture> value) { self.SetGlobalTexture(id, value); })
      .Method("SetTarget", &CommandBuffer::SetTarget)
      .Method("ClearTarget", &CommandBuffer::ClearTarget)
      .Method("CopyTarget", &CommandBuffer::CopyTarget)
      .Method("Blit", &CommandBuffer::Blit, Defaults(nullptr, kAllPasses))
      .Method("DrawRenderer", &CommandBuffer::DrawRenderer, Defaults(0, kAllPasses))
      .Method("DrawMesh", &CommandBuffer::DrawMesh, Defaults(0, kAllPasses))
      .Method("Execute", &CommandBuffer::Execute);
}

}  // namespace quorvel
