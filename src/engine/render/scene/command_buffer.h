#pragma once

#include <string>
#include <vector>

#include "engine/reflect/forward.h"
#include "engine/render/draw.h"

namespace quorvel {

class Renderer;

/// Drawing that is recorded once and run, in order, at a stage of a camera. No target means the camera's own.
/// A command whose renderer, mesh or texture has been destroyed is skipped.
class CommandBuffer : public Object {
 public:
  explicit CommandBuffer(std::string bufferName = {});
  ~CommandBuffer() override;

  void Clear();
  int CommandCount() const;

  void SetGlobalFloat(PropertyId id, float value);
  void SetGlobalVector(PropertyId id, Vec4 value);
  void SetGlobalColor(PropertyId id, Color value) { SetGlobalVector(id, value.ToVec4()); }
  void SetGlobalTexture(PropertyId id, Ref<Texture> texture);
  void SetTarget(Ref<RenderTexture> target);
  void ClearTarget(std::optional<Color> color, bool depth);
  /// As `Draw::Blit`; no `source` means the camera's picture so far.
  void Blit(Ref<Texture> source, Ref<RenderTexture> destination, Ref<Material> material = nullptr,
            int pass = kAllPasses);
  /// Copies the camera's picture so far.
  void CopyTarget(Ref<RenderTexture> destination) { Blit(nullptr, std::move(destination)); }
  /// Draws it whether or not it is enabled or in view.
  void DrawRenderer(Renderer& renderer, Ref<Material> material, int part = 0, int pass = kAllPasses);
  void DrawMesh(Ref<Mesh> mesh, const Mat4& toWorld, Ref<Material> material, int part = 0, int pass = kAllPasses);

  /// Runs the commands now; the active target stands for the camera's, and is active again afterwards.
  void Execute() const;

  std::string name;

 private:
  struct Command;
  std::vector<Command> _commands;
};

void DescribeCommandBuffer(reflect::Registry& types);

}  // namespace quorvel
