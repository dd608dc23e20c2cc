#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/scene/routine.h"
#include "foundation/singleton.h"

namespace quorvel {

class AnyAsset;
class Loader;
class ResourceRequest2;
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
  /// Shaders of assets in the editor are left as they are.
  void ReplaceShaderForEditor(const Ref<Object>& asset);

  /// Holds one loaded shader and its resource.
  class ShaderStub final : public Object {
   public:
    Ref<Shader> GetShader() const { return _shader; }
    void OnLoaded(ResourceRequest2& request);
    void Release();

   private:
    Ref<AnyAsset> _aa;
    Ref<Shader> _shader;
  };

 private:
  static std::vector<Ref<RequestBase>> RequestListed(const Ref<Loader>& assetLoader);
  void Keep(const Ref<RequestBase>& request);

  StringMap<Ref<Shader>> _shaders;
  std::vector<Ref<AnyAsset>> _assets;
  /// By the hash of the shader's name, so names that share a hash share one look-up; failed look-ups are kept too.
  std::unordered_map<int32_t, Ref<Shader>> _resourcesShaderCache;
  bool _inited = false;
};

}  // namespace quorvel
