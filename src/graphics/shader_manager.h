#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/scene/routine.h"

namespace quorvel {

class AnyAsset;
class Loader;
class Material;
class Renderer;
class RequestBase;
class SceneObject;
class Shader;

/// Loads the game's shaders at start-up and keeps them, so that code can find them by name.
class ShaderManager final : public Singleton<ShaderManager> {
 public:
  /// Below the game data: one resource name to a line.
  static constexpr std::string_view kListFile = "asset/shaders.txt";

  /// Ends once every listed shader has loaded; there is no time-out.
  Routine LoadShaders();
  /// The loaded shader when the device supports it, else whatever the engine knows by that name.
  Ref<Shader> Find(std::string_view name) const;
  /// Leaves the handles to the resource manager's own release.
  void Release();

  /// Binds materials to the shaders that the engine finds under their shaders' names.
  void _ReplaceShader(const Handle<SceneObject>& object);
  void _ReplaceShader(const Handle<Renderer>& renderer);
  void _ReplaceShader(const Ref<Material>& material);

 private:
  static std::vector<Ref<RequestBase>> RequestListed(const Ref<Loader>& assetLoader);
  void Keep(const Ref<RequestBase>& request);

  StringMap<Ref<Shader>> _shaders;
  std::vector<Ref<AnyAsset>> _assets;
  /// Failed look-ups are kept too.
  StringMap<Ref<Shader>> _resourcesShaderCache;
  bool _inited = false;
};

}  // namespace quorvel
