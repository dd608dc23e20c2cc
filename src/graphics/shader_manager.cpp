/*
 * Loads the listed shaders through the asset loader and indexes them by name, and separately
 * rebinds materials to the shaders the engine finds by name. `LoadShaders` creates the requests,
 * pumps the loader once a frame until they are all loaded, then has `Keep` store each result for
 * `Find`. The `_ReplaceShader` overloads narrow from object to renderer to material, and the last
 * does the work with a look-up cache of its own. `Release` empties both stores and allows another
 * load.
 */
#include "graphics/shader_manager.h"

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "foundation/string_hash.h"
#include "graphics/graphics_hooks.h"
#include "resources/agents/request_agent.h"
#include "resources/any_asset.h"
#include "resources/bundles/new_asset_loader.h"
#include "resources/resource_manager.h"
#include "world/nodes/node_manifest.h"

namespace quorvel {

Routine ShaderManager::LoadShaders() {
  if (_inited) {
    Console::Error::WriteLine("ShaderManager init twice.");
    co_return;
  }
  Release();
  const Ref<Loader> assetLoader = ResourceManager2::Instance().GetLoader(LoaderType::Asset).As<NewAssetLoader>();
  const std::vector<Ref<RequestBase>> requests = RequestListed(assetLoader);
  // With no loader or an empty list there are no requests, `all_of` holds at once, and the routine
  // finishes without waiting a frame.
  while (true) {
    if (assetLoader) assetLoader->Update();
    if (std::ranges::all_of(requests, [](const Ref<RequestBase>& request) { return request->IsLoaded(); })) break;
    co_await NextFrame{};
  }
  for (const Ref<RequestBase>& request : requests) Keep(request);
  // Set after the wait, so the shader loading above still runs under the previous maximum.
  AssetBundleCreateRequestAgentManager::Instance().SetMax(1);
  _inited = true;
}

std::vector<Ref<RequestBase>> ShaderManager::RequestListed(const Ref<Loader>& assetLoader) {
  std::vector<Ref<RequestBase>> requests;
  // The vector lives outside the guarded block, so requests made before a failure in it are still
  // returned.
  Guarded([&] {
    const std::string path =
        ResourceManager2::GetRealFileFullPath(PathTools::Combine(PathTools::GameDataPath(), kListFile, true));
    for (const std::string& name : text::Lines(files::ReadText(path))) {
      if (!assetLoader) {
        Console::Error::WriteLine("assetLoader == null");
      } else if (Ref<RequestBase> request = assetLoader->CreateRequest(name)) {
        requests.push_back(std::move(request));
      }
    }
  });
  return requests;
}

void ShaderManager::Keep(const Ref<RequestBase>& request) {
  const auto handle = MakeRef<ResourceRequest2>(request);
  // The asset is taken from the handle before the handle is disposed of. It is stored even if it
  // holds no shader, and may be null.
  const Ref<AnyAsset> asset = handle->ToAnyAsset();
  handle->Dispose();
  _assets.push_back(asset);
  if (const Ref<Shader> shader = asset ? asset->shader() : nullptr) _shaders.Set(shader->Name(), shader);
}

Ref<Shader> ShaderManager::Find(std::string_view name) const {
  const Ref<Shader> loaded = _shaders.GetOr(name);
  // An unsupported loaded shader is passed over in favour of the engine's own look-up, which
  // covers unlisted names as well.
  return loaded && loaded->IsSupported() ? loaded : Shader::Find(name);
}

void ShaderManager::Release() {
  _assets.clear();
  _resourcesShaderCache.clear();
  _shaders.Clear();
  _inited = false;
}

void ShaderManager::_ReplaceShader(const Handle<SceneObject>& object) {
  if (!object) return;
  // A manifest already lists the renderers and emitters, which spares the search through the
  // children. Objects without one are searched.
  const Handle<NodeManifest> manifest = NodeManifest::Get(object);
  for (const auto& renderer : manifest ? manifest->renderers : object->GetComponentsInChildren<Renderer>()) {
    _ReplaceShader(renderer);
  }
  for (const auto& emitter :
       manifest ? manifest->particleSystems : object->GetComponentsInChildren<ParticleEmitter>()) {
    if (!emitter) continue;
    // A particle emitter's shape can refer to renderers of its own, whose materials are handled
    // here too.
    _ReplaceShader(Handle<Renderer>(emitter->shape.meshRenderer));
    _ReplaceShader(Handle<Renderer>(emitter->shape.skinnedRenderer));
  }
  if (const auto& dayTimeMaterials = GraphicsHooks::Instance().dayTimeMaterials) {
    for (const Ref<Material>& material : dayTimeMaterials(object)) _ReplaceShader(material);
  }
}

void ShaderManager::_ReplaceShader(const Handle<Renderer>& renderer) {
  if (!renderer) return;
  for (const Ref<Material>& material : renderer->SharedMaterials()) _ReplaceShader(material);
}

void ShaderManager::_ReplaceShader(const Ref<Material>& material) {
  if (!material || !material->GetShader()) return;
  const std::string name = material->GetShader()->Name();
  // A null result stays cached, so a name that was not found is not looked up again until
  // `Release`. Such a material keeps its present shader.
  auto cached = _resourcesShaderCache.find(StringHash(name));
  if (cached == _resourcesShaderCache.end())
    cached = _resourcesShaderCache.emplace(StringHash(name), Shader::Find(name)).first;
  if (const Ref<Shader>& shader = cached->second) {
    // Setting a shader can change the material's render queue, so the queue is read first and put
    // back if it moved.
    const int queue = material->Queue();
    material->SetShader(shader);
    if (material->Queue() != queue) material->SetQueue(queue);
  } else if (Engine::IsEditor()) {
    Log::Warning("ShaderManager::_ReplaceShader faild can not find Shader {}", name);
  }
}

void ShaderManager::ReplaceShaderForEditor(const Ref<Object>&) {}

void ShaderManager::ShaderStub::OnLoaded(ResourceRequest2& request) {
  _aa = request.ToAnyAsset();
  _shader = _aa ? _aa->shader() : nullptr;
}

// Tolerates a stub that never loaded and a repeated call, because the asset is tested and then
// cleared.
void ShaderManager::ShaderStub::Release() {
  _shader = nullptr;
  if (_aa) _aa->Release();
  _aa = nullptr;
}

}  // namespace quorvel
