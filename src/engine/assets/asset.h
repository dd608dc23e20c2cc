#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/forward.h"
#include "engine/scene/engine_object.h"

namespace quorvel {

class AssetStore;

/// Content that many objects share: a mesh, a texture, a material, a clip, a template, a table. Held by `Ref`.
class Asset : public EngineObject {
 public:
  /// What a saved file calls this asset: "tex/wall.tga", "hero.glb#walk" or "builtin:meshes/cube".
  /// Empty for one made at run time, which is saved inside each file that refers to it.
  const std::string& Path() const { return _path; }
  void SetPath(std::string path) { _path = std::move(path); }

  /// Runs after the stored fields were read from a file or copied by `Instantiate`, with every reference in place.
  virtual void OnLoaded() {}
  /// Lets `Instantiate` copy what is no stored field, such as pixels or vertices. `original` is of the same class.
  virtual void CopyUnstored(const Asset& /*original*/) {}

 private:
  friend class AssetStore;
  friend Ref<EngineObject> InstantiateObject(const EngineObject& original);

  std::string _path;
  /// Where it was loaded from, and what that store calls its file.
  Weak<AssetStore> _store;
  std::string _file;
  /// What the file referred to. A field may hold only a handle, as on a template's root, and that owns nothing.
  std::vector<Ref<Asset>> _needs;
};

/// An asset that is nothing but its described fields; stored as ".asset".
class DataAsset : public Asset {};

/// The bytes of a file as they are: ".txt", ".bytes", ".json", ".csv", ".xml".
class TextAsset : public Asset {
 public:
  TextAsset() = default;
  explicit TextAsset(std::string bytes) : _bytes(std::move(bytes)) {}

  /// Without a leading byte order mark.
  std::string_view Text() const;
  std::span<const uint8_t> Bytes() const { return {reinterpret_cast<const uint8_t*>(_bytes.data()), _bytes.size()}; }
  void CopyUnstored(const Asset& original) override;

 private:
  std::string _bytes;
};

/// An empty `T` that is saved as a reference to `path`. For code that writes content:
///
///     renderer->SetMesh(AssetAt<Mesh>("models/hero.glb#body"));
template <class T, class... Args>
Ref<T> AssetAt(std::string path, Args&&... args) {
  Ref<T> marker = MakeRef<T>(std::forward<Args>(args)...);
  marker->SetPath(std::move(path));
  return marker;
}

void DescribeAssetKinds(reflect::Registry& types);

}  // namespace quorvel
