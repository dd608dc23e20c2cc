#pragma once

#include <map>
#include <string>

#include "resources/resource_manager.h"
#include "support/core_test.h"

namespace quorvel {
class Asset;
}

namespace quorvel::test {

/// A working `ResourceManager2` over a few files, without scripts or a client. Link `quorvel_resource_test_support`.
///
///     AddAsset("materials/wall.mat", *material);
///     AddTemplate("props/wall.prefab", *wall);
///     AddRawFile("config/walls.json", "{}");
///     StartResources();
///     const Handle<SceneObject> spawned = Load("props/wall.prefab")->SpawnInstance();
class ResourceTest : public CoreTest {
 public:
  explicit ResourceTest(const ScreenOptions& screen = {});

  /// Each file goes into the bundle that is named, or else into one of its own.
  void AddAssetFile(const std::string& name, std::string_view bytes, std::string_view bundle = {});
  /// Also gives `asset` that path, so that what is added later refers to it.
  void AddAsset(const std::string& name, Asset& asset, std::string_view bundle = {});
  void AddTemplate(const std::string& name, const SceneObject& root, std::string_view bundle = {});
  /// A script or a data file, for `ReadBytes`.
  void AddRawFile(const std::string& name, std::string_view bytes) { _rawFiles[name] = bytes; }

  /// Writes all that was added into the downloaded game data and starts a fresh manager whose loaders already run.
  ResourceManager2& StartResources();
  /// Loads asynchronously and steps frames until the load has finished; none when it gives nothing.
  Ref<AnyAsset> Load(std::string_view name);
  /// The file of a bundle, for tests that damage it.
  static std::string BundlePath(std::string_view bundle);

 private:
  struct AssetFile {
    std::string bytes;
    std::string bundle;
  };

  void WriteBundles() const;
  void WriteRawPack() const;

  std::map<std::string, AssetFile> _assets;
  std::map<std::string, std::string> _rawFiles;
};

}  // namespace quorvel::test
