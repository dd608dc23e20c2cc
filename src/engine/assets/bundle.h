#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/base/lifetime/event.h"

namespace quorvel {

class AssetLoad;
class BundleLoad;
struct BundleContents;
template <class Result>
class BackgroundWork;

/// An open file of packed assets (docs/formats/bundle.md). It stays open until `Unload`, whoever holds it.
///
/// An asset is asked for by its path, by "Assets/" and its path, or by its bare file name, in any letter case.
class Bundle final : public AssetStore {
 public:
  /// What the bundles tell the game; filled at start-up.
  struct HookTable {
    /// A bundle file that is there failed a check as it was read: it is no bundle, a size is impossible, or an
    /// entry's bytes do not match their checksum. `what` says which. Main thread. Unset, the failure is only logged.
    Callback<void(std::string_view file, std::string_view what)> damaged;
  };
  static HookTable& Hooks();

  /// `file` is where the contents were read, or empty.
  explicit Bundle(std::shared_ptr<const BundleContents> contents, std::string file = {});

  /// None, and a logged error, when the file is missing or damaged.
  static Ref<Bundle> Open(std::string_view file);
  static Ref<BundleLoad> OpenAsync(std::string_view file);
  /// Throws when the bytes are no bundle.
  static Ref<Bundle> FromBytes(std::vector<uint8_t> bytes);
  /// The open bundles, oldest first.
  static std::vector<Ref<Bundle>> AllOpen();

  /// The name that it was written with, such as "prefab/stage/weather".
  const std::string& Name() const;
  /// Positive, and never given to another bundle.
  int32_t InstanceId() const { return _instanceId; }
  /// The paths of its files, sorted.
  std::vector<std::string> Paths() const;
  Ref<AssetLoad> LoadAsync(std::string_view path);

  /// Closes the bundle, which then tests false. What was loaded from it is destroyed, or left with its holders.
  void Unload(bool destroyAssets);

 private:
  friend class AssetLoad;

  std::optional<std::string> Locate(std::string_view file) const override;
  bool Serves(std::string_view file, std::string_view lowerFile) const override;
  std::vector<uint8_t> Read(const std::string& file) override;

  std::shared_ptr<const BundleContents> _contents;
  std::string _file;
  int32_t _instanceId = 0;
  /// A file that a worker has unpacked, while its import runs.
  std::map<std::string, std::vector<uint8_t>> _unpacked;
};

/// A load whose reading runs on a worker. Poll it: it is done in the next frame at the earliest, and on a driven clock
/// exactly then, so that such runs repeat.
class AsyncLoad : public Object {
 public:
  bool IsDone();
  /// From 0 to 1.
  float Progress() { return IsDone() ? 1.0f : 0.0f; }
  /// Waits for the worker and completes the load now.
  void Finish();

 protected:
  AsyncLoad();
  virtual bool IsWorkerDone() const = 0;
  /// The main thread's share; a failure is logged and leaves the load done without a result.
  virtual void Complete() = 0;

 private:
  int64_t _startFrame;
  bool _done = false;
};

class BundleLoad final : public AsyncLoad {
 public:
  explicit BundleLoad(std::string file);
  ~BundleLoad() override;

  /// None until it is done, and when the file is missing or damaged.
  Ref<Bundle> Result() { return IsDone() ? _bundle : nullptr; }
  /// Gives up the load: an open bundle is unloaded with its assets, and no other will be opened.
  void Abandon();

 private:
  bool IsWorkerDone() const override;
  void Complete() override;

  std::string _file;
  std::unique_ptr<BackgroundWork<std::shared_ptr<const BundleContents>>> _reading;
  Ref<Bundle> _bundle;
};

class AssetLoad final : public AsyncLoad {
 public:
  AssetLoad(Bundle& bundle, std::string_view path);
  ~AssetLoad() override;

  /// None until it is done, when the bundle lacks the asset, and when the bundle was unloaded meanwhile.
  Ref<Asset> Result() { return IsDone() ? _asset : nullptr; }

 private:
  bool IsWorkerDone() const override;
  void Complete() override;

  Weak<Bundle> _bundle;
  std::string _path;
  std::string _file;
  std::unique_ptr<BackgroundWork<std::vector<uint8_t>>> _unpacking;
  Ref<Asset> _asset;
};

/// Makes a bundle's bytes; the same files give the same bytes, in whatever order they were added.
class BundleWriter {
 public:
  explicit BundleWriter(std::string name) : _name(std::move(name)) {}

  /// `path` is the resource name, without "Assets/". Throws when it was added before, in any letter case.
  void Add(std::string_view path, std::span<const uint8_t> bytes);
  void Add(std::string_view path, std::string_view text);

  std::vector<uint8_t> ToBytes() const;
  /// Makes the file's folder when it is missing; throws when the file cannot be written.
  void Save(std::string_view file) const;

 private:
  struct File {
    std::string path;
    std::vector<uint8_t> bytes;
  };

  std::string _name;
  std::map<std::string, File> _files;
};

}  // namespace quorvel
