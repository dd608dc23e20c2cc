#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/asset_store.h"
#include "engine/base/bytes.h"
#include "engine/base/math/color.h"

namespace quorvel {

class ImageTexture;
class SceneObject;
class Shader;

namespace sample {

/// The source folder that the steps fill (docs/packing.md). An asset's name is its path below "assets".
class Content {
 public:
  explicit Content(std::string folder);

  /// `name` starts with one of the source's folders: "data/configs/Weather.json".
  std::string Path(std::string_view name) const;
  void Write(std::string_view name, ByteView bytes) const;
  void Write(std::string_view name, std::string_view text) const { Write(name, AsBytes(text)); }

  /// Gives `asset` that name, so that what is saved later refers to it.
  void Save(Asset& asset, std::string_view name) const;
  /// Saves `root` with everything below it as a template, and destroys it.
  void SaveTemplate(Handle<SceneObject> root, std::string_view name) const;
  /// Saves a PNG whose pixels `paint(x, y)` gives, from the lower left.
  Ref<ImageTexture> Paint(std::string_view name, int width, int height,
                          const std::function<Color(int, int)>& paint) const;

  /// An asset that an earlier step has written, or one of sample/shaders as "shaders/..."; throws when it is missing.
  template <class T>
  Ref<T> Load(std::string_view name) const {
    return LoadAsset(name).Cast<T>();
  }

 private:
  Ref<Asset> LoadAsset(std::string_view name) const;

  std::string _folder;
  Ref<FolderStore> _assets;
};

}  // namespace sample
}  // namespace quorvel
